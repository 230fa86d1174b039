/*
 * Builds the wizard's server list and keeps the recent servers in a multi-string registry value
 * under the current user. The constructor merges Recent() with the server directory into m_names,
 * which stays as it was read. AddRecent rewrites the whole stored value, so a list built earlier
 * does not show the new name.
 */
#include "platform/components/serverlistsource.h"

#include "platform/storeclient/cmserverdirectory.h"
#include "platform/win/registry.h"

#include <vector>

namespace {
constexpr wchar_t kRecentKey[] = L"Software\\Quadrel\\Console";
constexpr wchar_t kRecentValue[] = L"RecentServers";

void AppendUnique(QStringList& list, const QString& name)
{
    if (name.isEmpty()) return;
    for (const QString& n : list)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return;
    list.append(name);
}
} // namespace

CServerListSource::CServerListSource()
{
    // Recent names go in first, so they lead the list and their spelling wins over a directory
    // entry that differs in case.
    for (const QString& name : Recent()) AppendUnique(m_names, name);
    for (const auto& entry : ZConfigStore::CMServerDirectory::List()) AppendUnique(m_names, entry.name);
}

QString CServerListSource::GetItem(int index) const
{
    return index >= 1 && index <= m_names.size() ? m_names.at(index - 1) : QString();
}

QStringList CServerListSource::Recent()
{
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRecentKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    DWORD type = 0, size = 0;
    // The first query fetches type and size; a value of another type, or of 64 KB or more, counts
    // as no list.
    if (RegQueryValueExW(key, kRecentValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ &&
        size > 0 && size < 64 * 1024) {
        // The two extra zero elements end the list even if the stored data lacks its terminators:
        // 10 stored characters get 12 elements.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, 0);
        if (RegQueryValueExW(key, kRecentValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
            const wchar_t* p = data.data();
            while (*p) {
                const QString name = QString::fromWCharArray(p);
                if (ZConfigStore::CMServerDirectory::IsValidName(name)) AppendUnique(names, name);
                p += name.size() + 1;
            }
        }
    }
    RegCloseKey(key);
    return names;
}

void CServerListSource::AddRecent(const QString& name)
{
    if (!ZConfigStore::CMServerDirectory::IsValidName(name)) return;
    QStringList names{name};
    // The old copy of the name is dropped as a duplicate: adding "b" to a, b, c gives b, a, c.
    for (const QString& n : Recent()) AppendUnique(names, n);
    while (names.size() > kMaxRecent) names.removeLast();
    std::wstring data;
    for (const QString& n : names) {
        data += n.toStdWString();
        data.push_back(L'\0');
    }
    // An empty string closes the list; Recent() stops at it.
    data.push_back(L'\0');
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRecentKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, kRecentValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    RegCloseKey(key);
}
