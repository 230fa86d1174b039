#pragma once
// The value lists an enumerator hands out, by name ("UserID", "GroupID", ...).
#include <QList>
#include "platform/storeclient/cmvaluelist.h"

namespace ZConfigStore {

class CMValueListCollection {
public:
    int get_Count() const { return static_cast<int>(m_lists.size()); }
    CMValueList get_Item(int index) const;
    // Throws a CMException ("KeyNotFoundException") when there is no list of that name.
    CMValueList get_Item(const wchar_t* name) const;
    BOOL Contains(const wchar_t* name) const;
    void Add(const CMValueList& list) { m_lists.append(list); }

private:
    QList<CMValueList> m_lists;
};

} // namespace ZConfigStore
