/*
 * Maps server names to entries in the registry, those of the current user before those of the
 * machine. A name is part of the key path, so Find, Put and Remove check it with IsValidName
 * before they act on an entry; Put and Remove change only the current user's branch. The helpers
 * turn registry failures into an empty text, false or no entry, and nothing is cached between
 * calls.
 */
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/win/registry.h"
#include <QStandardPaths>
#include <QDir>

namespace ZConfigStore {
namespace {

constexpr int MaxNameLength = 255;
constexpr DWORD MaxValueBytes = 8192;

std::wstring Wide(const QString& s)
{
    return s.toStdWString();
}

// Empty for a missing value, one of another type or one larger than the buffer; callers cannot
// tell these from a stored empty text.
QString ReadString(HKEY key, const wchar_t* name)
{
    wchar_t buffer[MaxValueBytes / sizeof(wchar_t)] = {};
    DWORD type = 0, size = sizeof buffer;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // Registry text need not end with a null, so the last unit is forced to one.
    buffer[std::size(buffer) - 1] = L'\0';
    return QString::fromWCharArray(buffer);
}

bool WriteString(HKEY key, const wchar_t* name, const QString& value)
{
    const std::wstring w = Wide(value);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                          static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::optional<CMServerDirectory::Entry> ReadEntry(HKEY root, const QString& name, bool machineWide)
{
    HKEY key = nullptr;
    const std::wstring path = std::wstring(CMServerDirectory::KeyPath) + L"\\" + Wide(name);
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    CMServerDirectory::Entry e;
    e.name = name;
    e.store = ReadString(key, L"Store");
    e.keyFile = ReadString(key, L"KeyFile");
    e.machineWide = machineWide;
    RegCloseKey(key);
    return e;
}

QStringList SubKeys(HKEY root)
{
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, CMServerDirectory::KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[MaxNameLength + 1];
    for (DWORD i = 0;; ++i) {
        // Reset on every round: the call takes the room including the terminator and gives back
        // the length without it.
        DWORD cch = MaxNameLength + 1;
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names << QString::fromWCharArray(name, static_cast<int>(cch));
    }
    RegCloseKey(key);
    return names;
}

} // namespace

const wchar_t* const CMServerDirectory::KeyPath = L"Software\\Quadrel\\StoreDirectory";

// A backslash would lead to a nested key. Outer blanks are refused rather than cut, so " main" is
// invalid and not read as "main".
bool CMServerDirectory::IsValidName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.size() > MaxNameLength || name != name.trimmed())
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || c == u'\\' || c == u'/' || c == u'[' || c == u']')
            return false;
    return true;
}

std::optional<CMServerDirectory::Entry> CMServerDirectory::Find(const QString& name)
{
    if (!IsValidName(name))
        return std::nullopt;
    if (auto e = ReadEntry(HKEY_CURRENT_USER, name, false))
        return e;
    return ReadEntry(HKEY_LOCAL_MACHINE, name, true);
}

bool CMServerDirectory::Put(const Entry& entry)
{
    if (!IsValidName(entry.name))
        return false;
    HKEY key = nullptr;
    const std::wstring path = std::wstring(KeyPath) + L"\\" + Wide(entry.name);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = WriteString(key, L"Store", entry.store) && WriteString(key, L"KeyFile", entry.keyFile);
    RegCloseKey(key);
    return ok;
}

bool CMServerDirectory::Remove(const QString& name)
{
    // Only the user's branch is read, so a name that exists just machine-wide is answered with
    // false and stays.
    const auto entry = ReadEntry(HKEY_CURRENT_USER, name, false);
    if (!IsValidName(name) || !entry)
        return false;
    const std::wstring path = std::wstring(KeyPath) + L"\\" + Wide(entry->name);
    return RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

QList<CMServerDirectory::Entry> CMServerDirectory::List()
{
    QList<Entry> out;
    QStringList seen;
    for (const QString& name : SubKeys(HKEY_CURRENT_USER))
        if (auto e = ReadEntry(HKEY_CURRENT_USER, name, false)) {
            out << *e;
            // Lower case, so that a user's "Main" hides a machine-wide "MAIN", just as Find would
            // choose the user's.
            seen << name.toLower();
        }
    for (const QString& name : SubKeys(HKEY_LOCAL_MACHINE))
        if (!seen.contains(name.toLower()))
            if (auto e = ReadEntry(HKEY_LOCAL_MACHINE, name, true))
                out << *e;
    return out;
}

QString CMServerDirectory::DefaultStoreFolder()
{
    // An empty variable counts as unset. The folder is only named here, not created.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quadrel/stores");
}

} // namespace ZConfigStore
