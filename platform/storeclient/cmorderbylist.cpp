/*
 * Appends sort items in call order, storing a null field name as a null QString.
 */
#include "platform/storeclient/cmorderbylist.h"

namespace ZConfigStore {

void CMOrderByList::Add(const wchar_t* field, BOOL ascending)
{
    m_items.append({field ? QString::fromWCharArray(field) : QString(), ascending != FALSE});
}

} // namespace ZConfigStore
