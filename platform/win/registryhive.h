#pragma once
// One hive (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE) backed by its text file. The file is read
// again whenever it changed on disk; changes are made under an exclusive lock on a lock file
// beside it, on freshly read content, and written by replacing the file atomically, so processes
// sharing the file never lose each other's changes.
#include "platform/win/registry.h"
#include "platform/win/registryfile.h"
#include "platform/win/registrykey.h"

#include <QString>
#include <functional>

struct stat;

class RegistryHive {
public:
    RegistryHive(const QString& rootName, const QString& fileName);

    const QString& rootName() const { return m_rootName; }
    // The content, read again first when the file changed since it was last read.
    RegistryKey& current();
    // Runs change on the current content while holding the file lock; when it succeeds and sets
    // *changed, writes the file. A failed write answers ERROR_CANTWRITE and drops the change; a
    // damaged file (see damage) is never written over: ERROR_BADDB.
    LSTATUS modify(const std::function<LSTATUS(RegistryKey& root, bool* changed)>& change);
    // Forgets what is held in memory; the next access reads the file.
    void discard();
    // Why the file cannot be written back (it cannot be read, or is no registry export), naming
    // it; empty when it is sound or missing.
    QString damage();
    // Moves a damaged file aside as NAME.damaged-<time> and starts with an empty hive; *keptAs
    // receives the new name. Nothing happens to a sound file.
    LSTATUS startAfresh(QString* keptAs);

    // The folder of the hive files: $QUADREL_REGISTRY_DIR, else $XDG_CONFIG_HOME/quadrel.
    static QString directory();

private:
    struct Signature {
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 size = 0, mtime = 0, ctime = 0;
        bool operator==(const Signature&) const = default;
    };
    static Signature fromStat(const struct stat& st);
    static Signature signatureOf(int fd);
    static Signature signatureOf(const QString& path);
    void followPath();
    void reload();

    QString m_rootName;
    QString m_fileName;
    QString m_path;
    bool m_loaded = false;
    Signature m_signature;
    RegistryKey m_root;
    RegistryFile::Kept m_kept;
    QString m_damage;
};
