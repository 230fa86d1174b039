#pragma once
// CForwardingNameMap: who owns an internal number, so that a forwarding target shows as the
// owner's name. Built once per reload of a list from every user's and group's numbers text, then
// looked up per forwarding in constant time.
#include "platform/mfc/cstring.h"

#include <QHash>
#include <QString>
#include <unordered_map>
#include <vector>

class CForwardingNameMap {
public:
    void Clear();
    void Reserve(size_t owners);
    // Enters the numbers of a numbers text ("100, 101") as owned by `name`; an owner entered
    // earlier keeps a number (users are entered before groups, in list order).
    void Add(const wchar_t* numbers, const wchar_t* name);
    // The owner of `number`, or null. An all-digit number matches a whole digit run of an owner's
    // numbers (so 12 is not found in 112 or 120); any other number matches a whole entry.
    const CString* Resolve(const wchar_t* number) const;

private:
    // A digit run of up to this many digits is kept as its value and length.
    static constexpr size_t ShortRun = 17;
    static bool RunKey(const wchar_t* digits, size_t length, unsigned long long* key);
    void AddRun(const wchar_t* digits, size_t length, int owner);

    std::vector<CString> m_owners;
    std::unordered_map<unsigned long long, int> m_shortRuns;
    QHash<QString, int> m_longRuns;
    QHash<QString, int> m_entries; // entries that are not all digits
};
