#pragma once
// The server's file store: files kept in the store with their attributes, listed, uploaded from a
// local file, fetched into memory or into a private local copy, re-described, copied and deleted.
// Server files are written with role 38, a user's own files with the users role; a system file
// also needs role 26 to be made, changed or deleted. Every write logs its change.
#include <memory>
#include "platform/storeclient/cmfilelistentry.h"
#include "platform/storeclient/cmzfacade.h"

class QTemporaryDir;

namespace ZConfigStore::ZFiles {

// Predefined categories (the store keeps their key texts); 7 and 10 have no key.
enum CMPreDefinedFileCategory {
    CMFileCategoryRingTones = 0,
    CMFileCategoryCallRoutingScripts = 1,
    CMFileCategoryBitmaps = 2,
    CMFileCategoryAnnouncements = 3,
    CMFileCategoryHoldMusic = 4,
    CMFileCategorySystemAnnouncements = 5,
    CMFileCategorySampleAnnouncements = 6,
    CMFileCategorySkins = 8,
    CMFileCategorySampleScripts = 9,
    CMFileCategoryFaxCoverPages = 11,
    CMFileCategoryFaxCoverGraphics = 12,
    CMFileCategoryFaxLetterhead = 13,
};

// Scopes: 1 and 2 belong to a user, 64 and 128 to the server.
enum CMFileScope { CMFileScopeUser = 1, CMFileScopeUserShared = 2, CMFileScopeServer = 64, CMFileScopeServerShared = 128 };

class CMFilesFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    // The largest file the store keeps.
    static constexpr qint64 MaxFileSize = 64LL * 1024 * 1024;
    // The key text of a category value; null for a value without one.
    static const wchar_t* CategoryKey(int category);

    // Time-out of file operations in milliseconds: each file call runs with it as its statement
    // time-out (PostgreSQL) or busy time-out (SQLite).
    int get_Timeout() const { return m_timeout; }
    void set_Timeout(int ms) { m_timeout = ms; }

    // Every file of every scope and user, by name.
    CMFileListPrimaryCollection GetAllFiles() const;
    // Files whose name matches the pattern ("%" matches any text; every other character only
    // itself, without regard to case), whose scope has a bit of the mask, of the user (0: the
    // server's files); the second form also of one category.
    CMFileListPrimaryCollection GetFileList(const wchar_t* pattern, int scopeMask, int userId, bool withoutContent) const;
    CMFileListPrimaryCollection GetFileList(const wchar_t* pattern, int scopeMask, int category, int userId,
                                            bool withoutContent) const;
    // Reads the local file into the store in one transaction. With overwrite, a file of the same
    // name, category, scope and user is replaced and keeps its FileID; without, such a file is a
    // duplicate. Files above MaxFileSize are refused before they are read.
    CMFileListEntry AddQuadrelFile(const wchar_t* name, int scope, const wchar_t* category, int userId, bool hidden,
                                   bool isPrivate, const wchar_t* description, bool systemFile, bool reserved,
                                   const wchar_t* culture, const wchar_t* localPath, bool overwrite);
    // The path of a local copy in this connection's private folder (mode 0700), named by the
    // FileID and a cleaned extension; the folder goes with RemoveLocalCopies.
    wchar_t* GetQuadrelFilePTR(const CMFileListEntry& entry);
    // The content; give it back with CMObject::ReleaseVector.
    CMByteVector* GetQuadrelFileBuffer(const CMFileListEntry& entry) const;
    // Name, scope, category, flags, description and culture; the owner never changes. With `read`
    // (the file's fields in field order as the caller read them, CMZEntry::Values), an attribute put
    // as it was read keeps what the store holds, whatever its stored form, and one another connection
    // changed since is refused, naming it. Answers the file's fields as stored after the write, and
    // in `version` the record's version then.
    QVariantList ModifyQuadrelFileAttributes(const GUID& fileId, const wchar_t* name, int scope, const wchar_t* category, bool hidden,
                                     bool isPrivate, const wchar_t* description, bool systemFile, const wchar_t* culture,
                                     bool reserved, const QVariantList* read = nullptr, qint64* version = nullptr);
    CMFileListEntry CopyQuadrelFile(const GUID& sourceId, const wchar_t* name, int scope, int userId, const wchar_t* category,
                                    bool hidden, bool isPrivate, const wchar_t* description, bool systemFile,
                                    const wchar_t* culture, bool reserved, bool overwrite);
    // Removes the file only as the caller read it: `read` its fields in field order (CMZEntry::Values)
    // and `version` the record's version read with them (get_RecordVersion); a field another
    // connection changed since is named, any other change refuses as the record's.
    void DeleteQuadrelFile(const GUID& fileId, const QVariantList& read, qint64 version);
    // The size in bytes of every file in the store.
    LONGLONG GetTotalFileSize() const;
    // Removes the private folder of local copies (at disconnect).
    void RemoveLocalCopies();

private:
    int m_timeout = 30000;
    std::shared_ptr<QTemporaryDir> m_copies;
};

} // namespace ZConfigStore::ZFiles
