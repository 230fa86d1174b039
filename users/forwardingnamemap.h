#pragma once
// CForwardingNameMap: who owns an internal number, so that a forwarding target shows as the
// owner's name. Built once per reload of a list from every user's and group's numbers text, then
// looked up per forwarding without a walk over the owners.
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

class CForwardingNameMap {
public:
    // Forgets every owner; the storage stays for the next reload, which enters about as many.
    void Clear();
    void Reserve(size_t owners);
    // Enters the numbers of a numbers text ("100, 101") as owned by `name`; an owner entered
    // earlier keeps a number (users are entered before groups, in list order).
    void Add(const wchar_t* numbers, const wchar_t* name);
    // The owner's name of `number`, or null; valid until the next Add or Clear. An all-digit
    // number matches a whole digit run of an owner's numbers (so 12 is not found in 112 or 120);
    // any other number matches a whole entry.
    const wchar_t* Resolve(const wchar_t* number) const;

private:
    // A digit run of up to this many digits is kept as its value and length.
    static constexpr size_t ShortRun = 17;
    static bool RunKey(const wchar_t* digits, size_t length, unsigned long long* key);
    void AddRun(const wchar_t* digits, size_t length, qsizetype owner);
    // A number's owner: its name's offset; none until one is entered.
    struct Owner {
        qsizetype offset = -1;
    };
    // Enters `owner` unless the number has one (one look-up).
    template <typename Map, typename Key>
    static void Enter(Map& map, const Key& key, qsizetype owner)
    {
        Owner& slot = map[key];
        if (slot.offset < 0)
            slot.offset = owner;
    }

    // The owners' names one after the other, each ending in a zero; an owner is its name's offset.
    // One buffer instead of a string per owner: a reload enters every user.
    std::vector<wchar_t> m_names;
    // Short runs by key, in the order entered; sorted (stably: the first owner of a key leads) by
    // the first look-up after entries that came out of order. Users enter their numbers mostly in
    // ascending order, so a reload appends without searching.
    using Run = std::pair<unsigned long long, qsizetype>;
    void SortRuns() const;
    mutable std::vector<Run> m_shortRuns;
    mutable size_t m_sortedRuns = 0; // how many of the first runs are in order
    QHash<QString, Owner> m_longRuns;
    QHash<QString, Owner> m_entries; // entries that are not all digits
};
