/*
 * Finds the name that was added with a number. Add stores the name in m_names and files its offset
 * under the list's entries and digit runs; Resolve looks up an all-digit number among the runs and
 * other text among the entries. Offsets are used because m_names can move as it grows, so a
 * pointer from Resolve holds only until the next Add or Clear. Short runs are packed into integers
 * and sorted at the first lookup that needs them.
 */
#include "users/forwardingnamemap.h"

#include <algorithm>
#include <cwchar>

namespace {
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}
} // namespace

void CForwardingNameMap::Clear()
{
    m_names.clear();
    m_shortRuns.clear();
    m_sortedRuns = 0;
    m_longRuns.clear();
    m_entries.clear();
}

void CForwardingNameMap::Reserve(size_t owners)
{
    // A user's name with its few numbers; about one digit run each.
    m_names.reserve(owners * 16);
    m_shortRuns.reserve(owners);
}

// Packs a run into one integer: "12" gives 12 * 32 + 2 = 386 and "012" gives 12 * 32 + 3 = 387.
// ShortRun must not exceed 17, since an 18-digit value times 32 can overflow 64 bits. A longer run
// returns false and belongs in m_longRuns.
bool CForwardingNameMap::RunKey(const wchar_t* digits, size_t length, unsigned long long* key)
{
    if (length == 0 || length > ShortRun)
        return false;
    unsigned long long value = 0;
    for (size_t i = 0; i < length; ++i)
        value = value * 10 + static_cast<unsigned long long>(digits[i] - L'0');
    // The length keeps "012" apart from "12".
    *key = value * 32 + length;
    return true;
}

void CForwardingNameMap::AddRun(const wchar_t* digits, size_t length, qsizetype owner)
{
    unsigned long long key = 0;
    if (RunKey(digits, length, &key)) {
        // m_sortedRuns counts the sorted front part. Keys 386 and 387 raise it to 2; a following
        // key 34 leaves it at 2, and later keys wait behind it for SortRuns.
        const bool inOrder = m_sortedRuns == m_shortRuns.size() && (m_shortRuns.empty() || m_shortRuns.back().first <= key);
        m_shortRuns.emplace_back(key, owner);
        if (inOrder)
            m_sortedRuns = m_shortRuns.size();
        return;
    }
    Enter(m_longRuns, QString::fromWCharArray(digits, static_cast<qsizetype>(length)), owner);
}

void CForwardingNameMap::Add(const wchar_t* numbers, const wchar_t* name)
{
    if (!numbers || !*numbers || !name)
        return;
    // The offset where the name begins; the copy includes the terminating zero, so Resolve can
    // return a plain string.
    const auto owner = static_cast<qsizetype>(m_names.size());
    m_names.insert(m_names.end(), name, name + std::wcslen(name) + 1);
    for (const wchar_t* p = numbers; *p;) {
        // One entry of the list, without the blanks around it.
        const wchar_t* end = p;
        while (*end && *end != L',')
            ++end;
        const wchar_t* first = p;
        const wchar_t* last = end;
        while (first < last && IsBlank(*first))
            ++first;
        while (last > first && IsBlank(last[-1]))
            --last;
        bool digitsOnly = first < last;
        for (const wchar_t* q = first; q < last; ++q)
            digitsOnly = digitsOnly && IsDigit(*q);
        // All-digit entries are left to the run pass below. For "+49 30, 123" only "+49 30" is
        // entered here, while the runs are 49, 30 and 123.
        if (!digitsOnly && first < last) {
            Enter(m_entries, QString::fromWCharArray(first, last - first), owner);
        }
        p = *end ? end + 1 : end;
    }
    // Every maximal digit run: an all-digit number counts only where no digit touches it.
    for (const wchar_t* p = numbers; *p;) {
        if (!IsDigit(*p)) {
            ++p;
            continue;
        }
        const wchar_t* end = p;
        while (IsDigit(*end))
            ++end;
        AddRun(p, static_cast<size_t>(end - p), owner);
        p = end;
    }
}

void CForwardingNameMap::SortRuns() const
{
    if (m_sortedRuns == m_shortRuns.size())
        return;
    const auto byKey = [](const Run& a, const Run& b) { return a.first < b.first; };
    const auto middle = m_shortRuns.begin() + static_cast<std::ptrdiff_t>(m_sortedRuns);
    // Both steps are stable, so among equal keys the run added first stays first and lower_bound
    // in Resolve picks it. The sorting happens inside const lookups, so these must not run in
    // parallel.
    std::stable_sort(middle, m_shortRuns.end(), byKey);
    std::inplace_merge(m_shortRuns.begin(), middle, m_shortRuns.end(), byKey);
    m_sortedRuns = m_shortRuns.size();
}

const wchar_t* CForwardingNameMap::Resolve(const wchar_t* number) const
{
    if (!number || !*number)
        return nullptr;
    const size_t length = std::wcslen(number);
    bool digits = true;
    for (size_t i = 0; i < length && digits; ++i)
        digits = IsDigit(number[i]);
    qsizetype owner = -1;
    if (digits) {
        unsigned long long key = 0;
        // The same test as in AddRun, so a number is looked up in the table its run went into.
        if (RunKey(number, length, &key)) {
            SortRuns();
            const auto it = std::lower_bound(m_shortRuns.begin(), m_shortRuns.end(), key,
                                             [](const Run& run, unsigned long long k) { return run.first < k; });
            owner = it != m_shortRuns.end() && it->first == key ? it->second : -1;
        } else {
            owner = m_longRuns.value(QString::fromWCharArray(number, static_cast<qsizetype>(length))).offset;
        }
    } else {
        owner = m_entries.value(QString::fromWCharArray(number, static_cast<qsizetype>(length))).offset;
    }
    return owner < 0 ? nullptr : m_names.data() + owner;
}
