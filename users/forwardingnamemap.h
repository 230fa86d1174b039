#pragma once
// CForwardingNameMap: who owns an internal number, so that a forwarding target shows as the
// owner's name. Built once per reload of a list from every user's and group's numbers text, then
// looked up per forwarding in constant time.
#include "platform/mfc/cstring.h"

#include <QHash>
#include <QString>

class CForwardingNameMap {
public:
    void Clear();
    // Enters the numbers of a numbers text ("100, 101") as owned by `name`; an owner entered
    // earlier keeps a number (users are entered before groups, in list order).
    void Add(const wchar_t* numbers, const wchar_t* name);
    // The owner of `number`, or null. An all-digit number matches a whole digit run of an owner's
    // numbers (so 12 is not found in 112 or 120); any other number matches a whole entry.
    const CString* Resolve(const wchar_t* number) const;
    bool IsEmpty() const { return m_digitRuns.isEmpty() && m_entries.isEmpty(); }

private:
    QHash<QString, CString> m_digitRuns;
    QHash<QString, CString> m_entries;
};
