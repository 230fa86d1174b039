/*
 * Provides the Win32 registry functions over two hives, one for the user and one for the machine.
 * A key handle stands for a hive and a path of names, and calls find the node again from the
 * hive's root, so no handle holds a pointer into the tree. Reads use the hive's current content;
 * changes run as a callback inside the hive's modify and report through its changed flag whether
 * they altered anything. Hives and the set of open handles are used under one mutex. Texts are
 * kept as QString and converted to and from terminated wchar_t data at the API's edge.
 */
#include "platform/win/registry.h"

#include "platform/win/registryfile.h"
#include "platform/win/registryhive.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

#include <cstring>

// An open key: a hive and a path in it, resolved again on every use.
struct HKEY__ {
    // Points into the Registry object, which is never destroyed, so it stays valid as long as the
    // handle.
    RegistryHive* hive;
    // The names from the root down. It is not empty in a handle made here, since a root is handed
    // back as the predefined key itself.
    QStringList path;
};

namespace {
constexpr int MaxValueName = 16383;

// The helpers below that use the hives or the handles expect the caller to hold the mutex. They
// must not lock it themselves: a QMutex is not recursive by default, and the call would wait for
// itself.
struct Registry {
    QMutex mutex;
    RegistryHive user{QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("user.reg")};
    RegistryHive machine{QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("machine.reg")};
    // Owns the open handles until RegCloseKey deletes them. Being in this set is what makes a
    // pointer a valid key.
    QSet<HKEY__*> handles;
};

Registry& registry()
{
    static Registry* r = new Registry; // lives to the very end: handles may be closed late
    return *r;
}

// A null text counts as an empty name: for a value that is the unnamed one, for a subkey the key
// itself.
QString fromWide(LPCWSTR text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

bool hasLineBreak(const QString& name)
{
    return name.contains(u'\n') || name.contains(u'\r');
}

// Opened key → hive and path; the predefined roots are always valid.
LSTATUS resolve(HKEY key, RegistryHive** hive, QStringList* path)
{
    Registry& r = registry();
    path->clear();
    if (key == HKEY_CURRENT_USER) {
        *hive = &r.user;
        return ERROR_SUCCESS;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        *hive = &r.machine;
        return ERROR_SUCCESS;
    }
    // The set is asked before the pointer is followed, so a closed or stray handle is compared but
    // not read.
    if (!key || !r.handles.contains(key)) return ERROR_INVALID_HANDLE;
    *hive = key->hive;
    *path = key->path;
    return ERROR_SUCCESS;
}

// Empty parts are dropped, so a leading, doubled or trailing backslash makes no difference and an
// empty subkey gives no parts. The depth limit counts from the root: with a baseDepth of 3, two
// more parts make 5.
LSTATUS splitSubKey(LPCWSTR subKey, qsizetype baseDepth, QStringList* parts)
{
    *parts = fromWide(subKey).split(u'\\', Qt::SkipEmptyParts);
    if (baseDepth + parts->size() > RegistryFile::MaxDepth) return ERROR_INVALID_PARAMETER;
    for (const QString& part : *parts)
        if (part.size() > RegistryFile::MaxKeyName || hasLineBreak(part)) return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

// An empty path gives the root itself. The result points into the hive's tree, so it is for use
// under the lock only.
RegistryKey* find(RegistryKey& root, const QStringList& path)
{
    RegistryKey* key = &root;
    for (const QString& name : path)
        if (!(key = key->subkey(name))) return nullptr;
    return key;
}

// Each call makes a handle of its own, even for a path that is already open, and each needs its
// own RegCloseKey.
LSTATUS newHandle(RegistryHive* hive, QStringList path, PHKEY result)
{
    auto* handle = new HKEY__{hive, std::move(path)};
    registry().handles.insert(handle);
    *result = handle;
    return ERROR_SUCCESS;
}

// Resolves key and finds its node in the hive's current content.
LSTATUS openNode(HKEY key, RegistryHive** hive, QStringList* path, RegistryKey** node)
{
    const LSTATUS status = resolve(key, hive, path);
    if (status != ERROR_SUCCESS) return status;
    *node = find((*hive)->current(), *path);
    // A handle outlives its key: once the key is deleted the path leads nowhere. If a key is
    // created at the same path again, the handle works again.
    return *node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The value's data as it crosses the API: text as wchar_t with terminators.
QByteArray apiData(const RegistryValue& value)
{
    if (!RegistryValue::isText(value.type)) return value.bytes;
    std::wstring wide;
    // The strings "a" and "bc" become a, NUL, b, c, NUL and a closing NUL: 6 characters, or 24
    // bytes with the 4-byte wchar_t of Linux. An empty list is just the closing NUL.
    if (value.type == REG_MULTI_SZ) {
        for (const QString& s : value.strings) {
            wide += s.toStdWString();
            wide += L'\0';
        }
    } else {
        // An empty list gives an empty text here, so the data is a lone terminator.
        wide = value.strings.value(0).toStdWString();
    }
    wide += L'\0';
    return QByteArray(reinterpret_cast<const char*>(wide.data()), static_cast<qsizetype>(wide.size() * sizeof(wchar_t)));
}

// The reverse of apiData, but it also takes texts without their terminators, since callers may
// leave these out of cbData.
RegistryValue fromApiData(const QString& name, DWORD type, const BYTE* data, DWORD cbData)
{
    RegistryValue value;
    value.name = name;
    value.type = type;
    if (!RegistryValue::isText(type)) {
        value.bytes = QByteArray(reinterpret_cast<const char*>(data), cbData);
        return value;
    }
    // Only whole characters count: 10 bytes give two, and the rest is dropped. The bytes are
    // copied, not read in place, because the caller's buffer need not be aligned for wchar_t.
    std::wstring wide(cbData / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
    const QString text = QString::fromStdWString(wide);
    if (type != REG_MULTI_SZ) {
        // Anything behind the first NUL is left out, so the terminator is not stored and apiData
        // can add exactly one.
        const qsizetype nul = text.indexOf(QChar(0));
        value.strings = QStringList{nul < 0 ? text : text.left(nul)};
        return value;
    }
    for (QStringView item : QStringView(text).split(QChar(0))) {
        // The characters a, NUL, b, c, NUL, NUL split into "a", "bc" and two empty items; the loop
        // stops at the first of these. An empty string therefore can't be an item of a list.
        if (item.isEmpty()) break; // an empty string ends the list
        value.strings.append(item.toString());
    }
    return value;
}

// Copies data as RegQueryValueExW does: size only, too small, or the data.
LSTATUS copyData(const QByteArray& bytes, LPBYTE data, LPDWORD cbData)
{
    const DWORD needed = static_cast<DWORD>(bytes.size());
    // cbData may be null only in this case; the callers refuse a buffer without a size before they
    // get here.
    if (!data) {
        if (cbData) *cbData = needed;
        return ERROR_SUCCESS;
    }
    // The needed size is stored even when the buffer is too small, so the caller can enlarge it
    // and ask again. The text "abc" needs 16 bytes: with room for 12 the call gives
    // ERROR_MORE_DATA, sets 16 and leaves the buffer alone.
    const DWORD room = *cbData;
    *cbData = needed;
    if (room < needed) return ERROR_MORE_DATA;
    if (needed) std::memcpy(data, bytes.constData(), needed);
    return ERROR_SUCCESS;
}

// Copies a name into a buffer of room characters with its terminator.
bool copyName(const QString& name, LPWSTR buffer, DWORD room, DWORD* length)
{
    const std::wstring wide = name.toStdWString();
    // The room includes the terminator and the length does not: a name of 5 characters needs room
    // for 6 and reports 5. On failure neither buffer nor length is touched.
    if (wide.size() + 1 > room) return false;
    std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    *length = static_cast<DWORD>(wide.size());
    return true;
}
// The hive and path of a key handle, and the parts of a subkey below it.
LSTATUS resolveSubKey(HKEY key, LPCWSTR subKey, RegistryHive** hive, QStringList* path, QStringList* parts)
{
    // Doesn't check that the key still exists; the callbacks given to modify do that on the tree
    // they receive.
    const LSTATUS status = resolve(key, hive, path);
    if (status != ERROR_SUCCESS) return status;
    return splitSubKey(subKey, path->size(), parts);
}

} // namespace

LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result)
{
    return RegOpenKeyExW(key, subKey, 0, KEY_ALL_ACCESS, result);
}

// The options and the access mask are not evaluated, so the handle is the same whichever rights
// are asked for.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    RegistryKey* node = nullptr;
    // The key's own node is looked up before the subkey, which keeps two failures apart:
    // ERROR_KEY_DELETED for the handle's key, ERROR_FILE_NOT_FOUND for the subkey.
    LSTATUS status = openNode(key, &hive, &path, &node);
    if (status != ERROR_SUCCESS) return status;
    QStringList parts;
    status = splitSubKey(subKey, path.size(), &parts);
    if (status != ERROR_SUCCESS) return status;
    if (parts.isEmpty() && path.isEmpty()) {
        *result = key; // a root opened again is the root itself
        return ERROR_SUCCESS;
    }
    if (!find(*node, parts)) return ERROR_FILE_NOT_FOUND;
    return newHandle(hive, path + parts, result);
}

LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result)
{
    return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result,
                        LPDWORD disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    QStringList parts;
    LSTATUS status = resolveSubKey(key, subKey, &hive, &path, &parts);
    if (status != ERROR_SUCCESS) return status;
    bool created = false;
    // The node is searched inside the callback, from the root that modify passes in. Without any
    // parts nothing changes, and the call merely opens the key.
    status = hive->modify([&](RegistryKey& root, bool* changed) -> LSTATUS {
        RegistryKey* node = find(root, path);
        if (!node) return ERROR_KEY_DELETED;
        for (const QString& part : parts) {
            // Missing keys are made along the whole path. The flag is joined with the earlier
            // ones, so a key created higher up still counts as a change when a later part already
            // exists.
            node = node->addSubkey(part, &created);
            *changed = *changed || created;
        }
        return ERROR_SUCCESS;
    });
    // No handle is made unless modify succeeded, so a failed call leaves nothing to close.
    if (status != ERROR_SUCCESS) return status;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (parts.isEmpty() && path.isEmpty()) {
        *result = key;
        return ERROR_SUCCESS;
    }
    return newHandle(hive, path + parts, result);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData)
{
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    RegistryKey* node = nullptr;
    const LSTATUS status = openNode(key, &hive, &path, &node);
    if (status != ERROR_SUCCESS) return status;
    const RegistryValue* value = node->value(fromWide(valueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Set before the copy, so a mere size query or a buffer that is too small still learns the
    // type.
    if (type) *type = value->type;
    return copyData(apiData(*value), data, cbData);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData)
{
    if (!data && cbData) return ERROR_INVALID_PARAMETER;
    const QString name = fromWide(valueName);
    // The limit counts UTF-16 units without a terminator. These checks need no shared state and
    // come before the lock.
    if (name.size() > MaxValueName || hasLineBreak(name)) return ERROR_INVALID_PARAMETER;
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    const LSTATUS status = resolve(key, &hive, &path);
    if (status != ERROR_SUCCESS) return status;
    RegistryValue value = fromApiData(name, type, data, cbData);
    return hive->modify([&](RegistryKey& root, bool* changed) -> LSTATUS {
        RegistryKey* node = find(root, path);
        if (!node) return ERROR_KEY_DELETED;
        node->setValue(std::move(value));
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD cchName)
{
    // Goes in as the room and comes back as the name's length, which this older form does not pass
    // on; its caller relies on the terminator.
    DWORD length = cchName;
    return RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD, LPWSTR cls,
                      LPDWORD cchClass, void* lastWrite)
{
    if (!name || !cchName) return ERROR_INVALID_PARAMETER;
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    RegistryKey* node = nullptr;
    const LSTATUS status = openNode(key, &hive, &path, &node);
    if (status != ERROR_SUCCESS) return status;
    // This is how a caller's loop over 0, 1, 2 and so on ends. Each call looks at the content
    // anew, so adding or deleting keys in between can shift the positions.
    if (index >= static_cast<DWORD>(node->subkeyCount())) return ERROR_NO_MORE_ITEMS;
    DWORD length = 0;
    if (!copyName(node->subkeyAt(index)->name(), name, *cchName, &length)) return ERROR_MORE_DATA;
    *cchName = length;
    // Key classes are not kept, so an empty one is reported.
    if (cls && cchClass && *cchClass > 0) cls[0] = L'\0';
    if (cchClass) *cchClass = 0;
    if (lastWrite) std::memset(lastWrite, 0, 8); // a FILETIME; not kept
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD cbData)
{
    if (!valueName || !cchValueName || (data && !cbData)) return ERROR_INVALID_PARAMETER;
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    RegistryKey* node = nullptr;
    const LSTATUS status = openNode(key, &hive, &path, &node);
    if (status != ERROR_SUCCESS) return status;
    if (index >= static_cast<DWORD>(node->valueCount())) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = node->valueAt(index);
    DWORD length = 0;
    // The name comes first: when it doesn't fit, type, data and both sizes stay as they were. When
    // only the data doesn't fit, the name, its length and the type have already been delivered.
    if (!copyName(value.name, valueName, *cchValueName, &length)) return ERROR_MORE_DATA;
    *cchValueName = length;
    if (type) *type = value.type;
    return copyData(apiData(value), data, cbData);
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    QStringList parts;
    LSTATUS status = resolveSubKey(key, subKey, &hive, &path, &parts);
    if (status != ERROR_SUCCESS) return status;
    // With an empty subkey this is the handle's own key, which is then the one deleted.
    const QStringList target = path + parts;
    if (target.isEmpty()) return ERROR_ACCESS_DENIED; // a hive's root stays
    return hive->modify([&](RegistryKey& root, bool* changed) -> LSTATUS {
        // Tells a handle whose key is gone from a subkey that was never there.
        if (!find(root, path)) return ERROR_KEY_DELETED;
        // Removal works through the parent, found by dropping the last name: for a key A\B and the
        // subkey C that is A\B, for an empty subkey it is A.
        RegistryKey* parent = find(root, target.mid(0, target.size() - 1));
        RegistryKey* node = parent ? parent->subkey(target.back()) : nullptr;
        if (!node) return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys can go, so a caller has to delete a tree from the leaves up.
        if (node->subkeyCount() > 0) return ERROR_ACCESS_DENIED;
        parent->removeSubkey(target.back());
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    const LSTATUS status = resolve(key, &hive, &path);
    if (status != ERROR_SUCCESS) return status;
    const QString name = fromWide(valueName);
    return hive->modify([&](RegistryKey& root, bool* changed) -> LSTATUS {
        RegistryKey* node = find(root, path);
        if (!node) return ERROR_KEY_DELETED;
        // Returns before the changed flag is set, so a value that isn't there does not count as a
        // change.
        if (!node->removeValue(name)) return ERROR_FILE_NOT_FOUND;
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // The roots are fixed values without an object behind them, so there is nothing to free and
    // they stay usable.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    QMutexLocker lock(&registry().mutex);
    // Removing the handle is also the test for it: closing it a second time finds nothing and
    // fails here, before the delete.
    if (!key || !registry().handles.remove(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

void RegDiscardCache()
{
    // Open handles are left alone: they hold names, which are looked up in whatever content the
    // hive has next.
    QMutexLocker lock(&registry().mutex);
    registry().user.discard();
    registry().machine.discard();
}

QString RegGetHiveDamage(HKEY key)
{
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    // The key only selects the hive, so a subkey's handle gives the same answer as its root. An
    // invalid handle gives an empty text.
    return resolve(key, &hive, &path) == ERROR_SUCCESS ? hive->damage() : QString();
}

LSTATUS RegStartHiveAfresh(HKEY key, QString* keptAs)
{
    QMutexLocker lock(&registry().mutex);
    RegistryHive* hive = nullptr;
    QStringList path;
    const LSTATUS status = resolve(key, &hive, &path);
    // Concerns the whole hive, however deep the key lies in it. With an invalid handle keptAs is
    // not touched.
    return status == ERROR_SUCCESS ? hive->startAfresh(keptAs) : status;
}
