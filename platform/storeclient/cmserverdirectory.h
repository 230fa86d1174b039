#pragma once
// The server directory: which store a server name stands for. Kept in the registry under
// HKEY_CURRENT_USER\Software\Quadrel\StoreDirectory\<server name> (looked up there first) and
// HKEY_LOCAL_MACHINE\Software\Quadrel\StoreDirectory\<server name> (entries an administrator of
// the machine set up for everyone), with the values "Store" (the location, CMStoreLocation) and
// "KeyFile" (the secrets key file of that store). Server names compare without regard to case.
#include <optional>
#include <QList>
#include <QString>

namespace ZConfigStore {

class CMServerDirectory {
public:
    struct Entry {
        QString name;
        QString store;
        QString keyFile;
        bool machineWide = false;
    };
    static const wchar_t* const KeyPath;

    // Whether the text can be a server name at all (not empty, no path separators or control
    // characters, not too long).
    static bool IsValidName(const QString& name);
    static std::optional<Entry> Find(const QString& name);
    // Writes the entry for the current user.
    static bool Put(const Entry& entry);
    static QList<Entry> List();
    // Removes the current user's entry of the name; false when there is none.
    static bool Remove(const QString& name);
    // Where the files of a new SQLite store go: $XDG_DATA_HOME/quadrel/stores/.
    static QString DefaultStoreFolder();
};

} // namespace ZConfigStore
