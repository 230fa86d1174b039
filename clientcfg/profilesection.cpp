/*
 * Holds a section as an ordered list of key and value pairs, with a hash from each key to its
 * place in the list. The list preserves the order for writing back, and the hash makes look-ups
 * quick; both must change together. Reading from a file and setting single values both end in
 * SetString, so the same rules for empty and repeated keys apply to each.
 */
#include "clientcfg/profilesection.h"

#include "clientcfg/keyfile.h"

#include <climits>

BOOL CProfileSection::ReadSection(const CString& section, const CString& file)
{
    // Emptied before the file is touched, so a failed load leaves no entries of an earlier section
    // behind.
    RemoveAll();
    CKeyFile keys;
    QStringList lines;
    if (!keys.Load(file.q()) || !keys.GetSection(section.q(), &lines)) return FALSE;
    return Parse(lines);
}

BOOL CProfileSection::Parse(const QStringList& lines)
{
    RemoveAll();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) break;
        // Only the first "=" splits, so "a=b=c" gives the value "b=c". A repeated key overwrites:
        // A=1, B=2, A=3 ends as A=3, B=2.
        SetString(CString(line.left(eq).trimmed()), CString(line.mid(eq + 1).trimmed()));
    }
    return m_entries.isEmpty() ? FALSE : TRUE;
}

QStringList CProfileSection::Lines() const
{
    QStringList lines;
    for (const auto& [key, value] : m_entries) lines.append(key + QLatin1Char('=') + value);
    return lines;
}

BOOL CProfileSection::WriteSection(const CString& section, const CString& file, BOOL clear)
{
    CKeyFile keys;
    keys.Load(file.q());
    keys.SetSection(section.q(), Lines());
    const BOOL ok = keys.Save(file.q());
    // The entries go whether or not the save worked, so a caller that may retry has to pass FALSE.
    if (clear) RemoveAll();
    return ok;
}

BOOL CProfileSection::GetString(const CString& key, const wchar_t* defaultValue, CString& out) const
{
    const auto it = m_index.constFind(key.q());
    if (it != m_index.constEnd()) {
        out = CString(m_entries[*it].second);
        return TRUE;
    }
    out = CString(defaultValue ? defaultValue : L"");
    return defaultValue ? TRUE : FALSE;
}

int CProfileSection::GetInt(const CString& key, int defaultValue) const
{
    const auto it = m_index.constFind(key.q());
    // An empty value counts as missing, but a value without a leading number, such as "abc", gives
    // 0 and not the default.
    if (it == m_index.constEnd() || m_entries[*it].second.isEmpty()) return defaultValue;
    return ParseLeadingInt(m_entries[*it].second);
}

int CProfileSection::ParseLeadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing on long input. The
        // limit is one above INT_MAX so that -2147483648 can still be reached.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

BOOL CProfileSection::SetString(const CString& key, const wchar_t* value)
{
    if (key.IsEmpty()) return TRUE;
    if (!value) {
        remove(key.q());
        return TRUE;
    }
    const QString v = QString::fromWCharArray(value);
    const auto it = m_index.constFind(key.q());
    // An existing key keeps its place in the list, so the index stays right.
    if (it != m_index.constEnd()) m_entries[*it].second = v;
    else {
        m_index.insert(key.q(), static_cast<int>(m_entries.size()));
        m_entries.append({key.q(), v});
    }
    return TRUE;
}

BOOL CProfileSection::SetInt(const CString& key, int value)
{
    return SetString(key, CString(QString::number(value)));
}

void CProfileSection::RemoveAll()
{
    m_entries.clear();
    m_index.clear();
}

void CProfileSection::remove(const QString& key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) return;
    m_entries.removeAt(*it);
    // Removal shifts every later entry down by one, so the stored positions are rebuilt.
    m_index.clear();
    for (int i = 0; i < m_entries.size(); ++i) m_index.insert(m_entries[i].first, i);
}
