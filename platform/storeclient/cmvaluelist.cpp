/*
 * Reads a value list by position: 0 to count minus 1 returns a copy of the item, any other index
 * throws.
 */
#include "platform/storeclient/cmvaluelist.h"

namespace ZConfigStore {

CMValueItem CMValueList::get_Item(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw CMException(QStringLiteral("ArgumentOutOfRangeException"),
                          QStringLiteral("The index %1 is outside the value list of %2 items.").arg(index).arg(m_items.size()));
    return m_items.at(index);
}

} // namespace ZConfigStore
