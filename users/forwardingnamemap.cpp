#include "users/forwardingnamemap.h"

#include <QStringView>

void CForwardingNameMap::Clear()
{
    m_digitRuns.clear();
    m_entries.clear();
}

void CForwardingNameMap::Add(const wchar_t* numbers, const wchar_t* name)
{
    if (!numbers || !*numbers || !name)
        return;
    const QString text = QString::fromWCharArray(numbers);
    const CString owner(name);
    for (QStringView entry : QStringView(text).split(u',')) {
        const QString key = entry.trimmed().toString();
        if (!key.isEmpty() && !m_entries.contains(key))
            m_entries.insert(key, owner);
    }
    // Every maximal digit run: an all-digit number counts only where no digit touches it.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        const QString run = text.mid(i, end - i);
        if (!m_digitRuns.contains(run))
            m_digitRuns.insert(run, owner);
        i = end;
    }
}

const CString* CForwardingNameMap::Resolve(const wchar_t* number) const
{
    if (!number || !*number)
        return nullptr;
    const QString key = QString::fromWCharArray(number);
    bool digits = true;
    for (QChar c : key)
        digits = digits && c >= u'0' && c <= u'9';
    const QHash<QString, CString>& map = digits ? m_digitRuns : m_entries;
    auto it = map.constFind(key);
    return it == map.constEnd() ? nullptr : &it.value();
}
