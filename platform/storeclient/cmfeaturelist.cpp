/*
 * Keeps features in a map for lookup by ID and in a vector for the order of adding; Add fills both
 * together.
 */
#include "platform/storeclient/cmfeaturelist.h"
#include "platform/storeclient/cmexception.h"
#include <cstring>

namespace ZConfigStore {

GUID CMFeatureListBase::get_ZClFeatureCallRouting()
{
    // The store's seed row of this feature carries the same ID.
    static const GUID id = [] {
        GUID g{};
        GuidFromString("{74E700C6-8B2D-4B54-98A6-B30798DF32DF}", &g);
        return g;
    }();
    return id;
}

bool CMFeatureList::Less::operator()(const GUID& a, const GUID& b) const
{
    // The raw bytes are compared, which on a little-endian machine is not the order of the printed
    // IDs; the map needs only a consistent order.
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

void CMFeatureList::Add(const GUID& id, const CMFeature& feature)
{
    // emplace leaves an existing feature as it is, and the ID is appended only after a real
    // insert: adding A, B, A gives the order A, B and keeps A's first feature.
    if (m_items.emplace(id, feature).second)
        m_order.push_back(id);
}

CMFeature& CMFeatureList::get_Item(const GUID& id)
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        throw CMException(QStringLiteral("KeyNotFoundException"),
                          QStringLiteral("The feature %1 is not in the list.").arg(QString::fromStdWString(GuidToString(id))));
    // Points into the map, whose nodes do not move, so the reference outlives later calls of Add.
    return it->second;
}

const CMFeature& CMFeatureList::get_Item(const GUID& id) const
{
    // The cast holds because the other overload only searches; it must not start to change the
    // list.
    return const_cast<CMFeatureList*>(this)->get_Item(id);
}

} // namespace ZConfigStore
