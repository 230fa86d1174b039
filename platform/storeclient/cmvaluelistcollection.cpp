/*
 * Finds value lists by position or by name and returns them as copies, so changing a result leaves
 * the collection as it was.
 */
#include "platform/storeclient/cmvaluelistcollection.h"

namespace ZConfigStore {

CMValueList CMValueListCollection::get_Item(int index) const
{
    if (index < 0 || index >= m_lists.size())
        throw CMException(QStringLiteral("ArgumentOutOfRangeException"),
                          QStringLiteral("The index %1 is outside the %2 value lists.").arg(index).arg(m_lists.size()));
    return m_lists.at(index);
}

CMValueList CMValueListCollection::get_Item(const wchar_t* name) const
{
    const QString wanted = CMObject::FromWide(name);
    // Names are compared without regard to case, so "userid" finds "UserID"; if two lists share a
    // name, the first one added wins.
    for (const CMValueList& list : m_lists)
        if (list.Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return list;
    throw CMException(QStringLiteral("KeyNotFoundException"), QStringLiteral("There is no value list \"%1\".").arg(wanted));
}

BOOL CMValueListCollection::Contains(const wchar_t* name) const
{
    const QString wanted = CMObject::FromWide(name);
    // The comparison must stay the same as in get_Item, so that a TRUE here means the look-up will
    // not throw.
    for (const CMValueList& list : m_lists)
        if (list.Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return TRUE;
    return FALSE;
}

} // namespace ZConfigStore
