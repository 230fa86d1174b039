/*
 * Keeps files as rows of the table stored_files, content and attributes side by side, and moves
 * them between the store, memory and a local folder. Listings and look-ups go through CMZSqlMapper
 * and carry attributes; the bytes are fetched apart, by ReadContent. Uploading and copying both
 * end in StoreFile, which decides between replacing a row and inserting one. A write opens its
 * CMTransactionScope first and its FileCallTimeout second, and appends to the change log before
 * Complete, so that the row and its log entry belong to one transaction. Rows travel as
 * QVariantLists indexed by field number, which lets old, new and caller-read values be compared
 * position by position.
 */
#include "platform/storeclient/cmfilesfacade.h"
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

namespace ZConfigStore::ZFiles {
namespace {

// SQLite's busy time-out outside file calls (as the connection is opened).
constexpr int SqliteDefaultBusyTimeout = 10000;
// The longest extension a local copy keeps.
constexpr int MaxCopyExtension = 16;

struct CategoryKeyItem {
    int value;
    const wchar_t* key;
};

// The store keeps the key text, not the number, so changing a text here would part the category
// from the files already stored under it.
constexpr CategoryKeyItem CategoryKeys[] = {
    {CMFileCategoryRingTones, L"RingTones"},
    {CMFileCategoryCallRoutingScripts, L"CallRoutingScripts"},
    {CMFileCategoryBitmaps, L"Bitmaps"},
    {CMFileCategoryAnnouncements, L"Announcements"},
    {CMFileCategoryHoldMusic, L"HoldMusic"},
    {CMFileCategorySystemAnnouncements, L"SystemAnnouncements"},
    {CMFileCategorySampleAnnouncements, L"SampleAnnouncements"},
    {CMFileCategorySkins, L"Skins"},
    {CMFileCategorySampleScripts, L"SampleScripts"},
    {CMFileCategoryFaxCoverPages, L"FaxCoverPages"},
    {CMFileCategoryFaxCoverGraphics, L"FaxCoverGraphics"},
    {CMFileCategoryFaxLetterhead, L"FaxLetterhead"},
};

// The attributes of a file as written.
struct FileAttributes {
    QString name, description, category, culture;
    int scope = CMFileScopeServer;
    int userId = 0;
    bool isPrivate = false, systemFile = false, hidden = false;
};

// hidden comes before isPrivate, as in the facade's public methods; both are bool, so a swapped
// pair would compile and store the wrong flags.
FileAttributes MakeFileAttributes(const wchar_t* name, int scope, const wchar_t* category, int userId, bool hidden, bool isPrivate,
                                  const wchar_t* description, bool systemFile, const wchar_t* culture)
{
    FileAttributes a;
    a.name = CMObject::FromWide(name);
    a.description = CMObject::FromWide(description);
    a.category = CMObject::FromWide(category);
    a.culture = CMObject::FromWide(culture);
    a.scope = scope;
    a.userId = userId;
    a.isPrivate = isPrivate;
    a.systemFile = systemFile;
    a.hidden = hidden;
    return a;
}

// The facade's time-out for one file call: PostgreSQL's statement time-out for the call's
// transaction, SQLite's busy time-out until the call ends.
class FileCallTimeout {
public:
    // Must be made after the call's transaction scope: on PostgreSQL the setting is tied to the
    // open transaction, and without one nothing is set.
    FileCallTimeout(const std::shared_ptr<CMSession>& s, int ms) : m_session(s)
    {
        // A time-out of 0 would mean no limit to PostgreSQL and no waiting at all to SQLite, so 0
        // and negative values become 1 ms.
        const int t = std::max(ms, 1);
        CMZExternalTraceSource::GetSource(L"Files", L"CMFilesFacade")
            .Trace(L"Timeout", QStringLiteral("%1 ms").arg(t).toStdWString().c_str());
        if (s->Dialect() == CMStoreSchema::PostgreSQL) {
            // SET LOCAL lasts until the transaction ends, so the destructor has nothing to restore
            // on PostgreSQL.
            if (s->TransactionDepth() > 0)
                s->Exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(t)).finish();
        } else {
            s->Exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(t)).finish();
        }
    }
    ~FileCallTimeout()
    {
        // Run on a plain QSqlQuery, whose exec answers false on failure instead of throwing; an
        // exception leaving a destructor during unwinding would end the program. It sets the fixed
        // default, not the value found before, so two of these objects should not be nested on one
        // session.
        if (m_session->Dialect() == CMStoreSchema::SQLite && m_session->IsOpen())
            QSqlQuery(m_session->Db()).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(SqliteDefaultBusyTimeout));
    }

private:
    std::shared_ptr<CMSession> m_session;
};

// Empty text is bound as a typed NULL, so an empty description or category is stored as NULL. With
// keepEmpty only a null string becomes NULL and "" is stored as it is; FileColumns asks for this
// for the culture, where the two stay distinct.
QVariant FileText(const QString& text, bool keepEmpty = false)
{
    return text.isNull() || (!keepEmpty && text.isEmpty()) ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The server's files have no owner: 0 or less is stored as NULL, which FileUserCondition finds
// with IS NULL and StoreFile compares as 0.
QVariant FileUser(int userId)
{
    return userId > 0 ? QVariant(userId) : QVariant(QMetaType::fromType<int>());
}

// The name pattern: "%" matches any text, every other character only itself.
QString FileNamePattern(const QString& pattern)
{
    // Splitting first keeps the wildcards out of the escaping: "a_b%c" gives "a_b" and "c", the
    // underscore is escaped in the first part, and joining puts the "%" back. An empty pattern has
    // one empty part and matches just an empty name, so a caller who wants every file passes "%".
    QStringList parts = pattern.split(u'%');
    for (QString& p : parts)
        p = CMZSqlMapper::EscapeLike(p);
    return parts.join(u'%');
}

// The rights a file's owner and kind ask for.
void RequireFileRoles(CMSession& s, int userId, bool systemFile)
{
    s.RequireRole(userId > 0 ? CMRoleUsersChange : CMRoleServerProperties);
    if (systemFile)
        s.RequireRole(CMRoleFileStore);
}

// Answers null for an unknown key and leaves the error to the caller. The entry carries attributes
// and record version, not the content.
std::shared_ptr<CMZEntryData> FindFile(const std::shared_ptr<CMSession>& s, const GUID& id)
{
    auto found = CMZSqlMapper::Select(s, CMFileListEntry::Definition(), QStringLiteral("\"FileID\" = ?"),
                                      {QString::fromStdWString(GuidToString(id))});
    return found->items.empty() ? nullptr : found->items.front();
}

[[noreturn]] void ThrowFileTooLarge(const QString& name)
{
    throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("The file \"%1\" is larger than %2 MiB, the most the file store keeps.")
                                                               .arg(name)
                                                               .arg(CMFilesFacade::MaxFileSize / (1024 * 1024)));
}

[[noreturn]] void ThrowFileGone()
{
    throw CMZSqlMapper::RecordGone(QStringLiteral("file"));
}

QString FileItem(const QString& name)
{
    return QStringLiteral("File: %1").arg(name);
}

// A row's columns (as bound) by field of the description.
QVariantList FileColumns(const QString& id, const FileAttributes& a, qint64 size, const QVariant& modified)
{
    // The position of each value is its field number, and callers rely on it: StoreFile binds
    // now_[7] to the column Private, and ModifyQuadrelFileAttributes compares this list with
    // EntryColumns index by index. A new field must take the same place here and in the
    // definition.
    return {id, a.name, FileText(a.description), a.scope, FileText(a.category), FileText(a.culture, true), FileUser(a.userId),
            a.isPrivate ? 1 : 0, a.systemFile ? 1 : 0, a.hidden ? 1 : 0, size, modified};
}

// Gives a stored row in the same form and order as FileColumns, so that the two can be compared
// and described together.
QVariantList EntryColumns(const CMZEntryData& e)
{
    QVariantList out;
    for (int f = 0; f < static_cast<int>(e.FieldCount()); ++f)
        out << e.Column(f);
    return out;
}

// Counts through the enum from FileID to LastModificationUTC, so a field placed between them is
// logged too, and one placed after them is not.
std::vector<int> FileFields()
{
    std::vector<int> fields;
    for (int f = CMFileListEntry::FileID; f <= CMFileListEntry::LastModificationUTC; ++f)
        fields.push_back(f);
    return fields;
}

// Used where a file appears or disappears as a whole: NULL columns are left out, while a flag of 0
// is a value and stays in the text.
QString DescribeFile(const QVariantList& columns)
{
    std::vector<int> set;
    for (int f : FileFields())
        if (!columns.value(f).isNull())
            set.push_back(f);
    return CMZChangeLog::Describe(CMFileListEntry::Definition(), set, [&](int f) { return columns.value(f); });
}

// Adds or replaces a file with its content inside the caller's transaction; the file's key.
QString StoreFile(const std::shared_ptr<CMSession>& s, const FileAttributes& a, const QByteArray& content, bool overwrite)
{
    // Checked here as well as in AddQuadrelFile, because CopyQuadrelFile relies on this check for
    // the target's owner and kind.
    RequireFileRoles(*s, a.userId, a.systemFile);
    if (a.name.trimmed().isEmpty())
        throw CMUserDbException(CMErrNotNull, QStringLiteral("A file of the store needs a name."));
    const CMZTableDef& def = CMFileListEntry::Definition();
    // A file is the same when name, category, scope and owner agree, the two texts without regard
    // to case: "Ring.WAV" in "RingTones" meets "ring.wav" in "ringtones". COALESCE is needed
    // because FileText stores an empty category and FileUser a missing owner as NULL, and NULL
    // equals nothing in SQL.
    auto same = CMZSqlMapper::Select(s, def,
                                     QStringLiteral("LOWER(\"Name\") = LOWER(?) AND LOWER(COALESCE(\"Category\", '')) = LOWER(?) "
                                                    "AND \"Scope\" = ? AND COALESCE(\"UserID\", 0) = ?"),
                                     {a.name, a.category, a.scope, a.userId});
    // Milliseconds since the epoch, which is UTC whatever the local time zone.
    const QVariant now = QDateTime::currentMSecsSinceEpoch();
    if (!same->items.empty()) {
        const auto& old = same->items.front();
        if (!overwrite)
            throw CMUserDbException(CMErrDuplicateKey, QStringLiteral("The file store already holds a file \"%1\" of this kind.").arg(a.name));
        // The first role check saw the new attributes alone. Without this one, a system file could
        // be replaced by an ordinary file without the role for system files.
        if (old->Value(CMFileListEntry::SystemFile).toBool())
            s->RequireRole(CMRoleFileStore);
        const QString id = old->Column(CMFileListEntry::FileID).toString();
        const QVariantList was = EntryColumns(*old);
        const QVariantList now_ = FileColumns(id, a, content.size(), now);
        // UserID, now_[6], is left out: the look-up matched on the owner, so it cannot differ. The
        // key stays too, and references to the FileID keep working after a replacement.
        s->Exec(QStringLiteral("UPDATE \"stored_files\" SET \"Name\" = ?, \"Description\" = ?, \"Scope\" = ?, \"Category\" = ?, "
                               "\"Culture\" = ?, \"Private\" = ?, \"SystemFile\" = ?, \"Hidden\" = ?, \"FileSize\" = ?, "
                               "\"LastModificationUTC\" = ?, \"Content\" = ? WHERE \"FileID\" = ?"),
                {now_[1], now_[2], now_[3], now_[4], now_[5], now_[7], now_[8], now_[9], now_[10], now_[11], content, id})
            .finish();
        QString before, after;
        // The content itself is not described; a replacement shows in the log through the fields
        // that differ, such as size and modification time.
        CMZChangeLog::DescribeChange(def, FileFields(), [&](int f) { return was.value(f); }, [&](int f) { return now_.value(f); },
                                     &before, &after);
        CMZChangeLog::Append(*s, CMChangeFileStore, FileItem(a.name), before, after);
        return id;
    }
    const QString id = QString::fromStdWString(GuidToString(NewGuid()));
    const QVariantList row = FileColumns(id, a, content.size(), now);
    QVariantList binds = row;
    // Content is the last column of the INSERT, after the twelve values of FileColumns, so it is
    // appended last.
    binds << content;
    s->Exec(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Description\", \"Scope\", \"Category\", \"Culture\", "
                           "\"UserID\", \"Private\", \"SystemFile\", \"Hidden\", \"FileSize\", \"LastModificationUTC\", \"Content\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            binds)
        .finish();
    // An empty text before marks an added file; DeleteQuadrelFile logs the reverse, with an empty
    // text after.
    CMZChangeLog::Append(*s, CMChangeFileStore, FileItem(a.name), QString(), DescribeFile(row));
    return id;
}

// Throws when the row is gone, so an empty result means a stored file of zero bytes or a NULL
// content.
QByteArray ReadContent(const std::shared_ptr<CMSession>& s, const QString& id)
{
    QSqlQuery q = s->Exec(QStringLiteral("SELECT \"Content\" FROM \"stored_files\" WHERE \"FileID\" = ?"), {id});
    if (!q.next())
        ThrowFileGone();
    QByteArray content = q.value(0).toByteArray();
    // Ends the SELECT before the caller goes on to write or commit; SQLite keeps a read lock for
    // as long as a statement is still active.
    q.finish();
    return content;
}

// A local copy's extension: letters and digits of the stored name's last suffix, nothing else.
QString CopyExtension(const QString& name)
{
    // The last dot counts: "song.tar.gz" gives "gz". A name without a dot, or ending in one, gives
    // no extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    QString ext;
    // isLetterOrNumber also accepts letters beyond ASCII, hence the second test. Separators,
    // colons and blanks drop out, so "x.w:a v" gives "wav" and the result cannot change the path.
    for (QChar c : QStringView(name).mid(dot + 1))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            ext += c;
    return ext.left(MaxCopyExtension);
}

// An empty condition lists the whole table. The placeholders in the condition and the binds must
// agree in number and order.
CMFileListPrimaryCollection Listed(const std::shared_ptr<CMSession>& s, const QString& where, const QVariantList& binds)
{
    CMOrderByList order;
    order.Add(L"Name", true);
    return CMFileListPrimaryCollection(CMZSqlMapper::Select(s, CMFileListEntry::Definition(), where, binds, order));
}

// Appends its bind as well as its text, so it must be called when the binds for all earlier
// placeholders are already in the list. For the server's files it adds no bind, since "= NULL"
// would never match and IS NULL takes no value.
QString FileUserCondition(int userId, QVariantList& binds)
{
    if (userId > 0) {
        binds << userId;
        return QStringLiteral(" AND \"UserID\" = ?");
    }
    return QStringLiteral(" AND \"UserID\" IS NULL");
}

} // namespace

const wchar_t* CMFilesFacade::CategoryKey(int category)
{
    for (const CategoryKeyItem& item : CategoryKeys)
        if (item.value == category)
            return item.key;
    return nullptr;
}

CMFileListPrimaryCollection CMFilesFacade::GetAllFiles() const
{
    return Listed(SessionOrThrow(), QString(), {});
}

CMFileListPrimaryCollection CMFilesFacade::GetFileList(const wchar_t* pattern, int scopeMask, int userId, bool) const
{
    QVariantList binds{FileNamePattern(FromWide(pattern)), scopeMask};
    // The scope is tested by bits: a mask of 192 (64 + 128) finds server and shared server files,
    // and a mask of 0 finds nothing.
    QString where = QStringLiteral("LOWER(\"Name\") LIKE LOWER(?) ESCAPE '\\' AND (\"Scope\" & ?) <> 0");
    where += FileUserCondition(userId, binds);
    return Listed(SessionOrThrow(), where, binds);
}

CMFileListPrimaryCollection CMFilesFacade::GetFileList(const wchar_t* pattern, int scopeMask, int category, int userId, bool) const
{
    // The number is turned into its key text because rows hold the text. A value without a key,
    // such as 7, is refused rather than answered with an empty list.
    const wchar_t* key = CategoryKey(category);
    if (!key)
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("%1 is not a category of the file store.").arg(category));
    QVariantList binds{FileNamePattern(FromWide(pattern)), scopeMask, FromWide(key)};
    QString where = QStringLiteral("LOWER(\"Name\") LIKE LOWER(?) ESCAPE '\\' AND (\"Scope\" & ?) <> 0 AND LOWER(\"Category\") = LOWER(?)");
    where += FileUserCondition(userId, binds);
    return Listed(SessionOrThrow(), where, binds);
}

CMFileListEntry CMFilesFacade::AddQuadrelFile(const wchar_t* name, int scope, const wchar_t* category, int userId, bool hidden,
                                              bool isPrivate, const wchar_t* description, bool systemFile, bool,
                                              const wchar_t* culture, const wchar_t* localPath, bool overwrite)
{
    auto s = SessionOrThrow();
    // Asked before the disk is touched, so that a caller without the role learns nothing about the
    // local path and no large file is read in vain.
    RequireFileRoles(*s, userId, systemFile);
    const QString path = FromWide(localPath);
    const QFileInfo info(path);
    // isFile is false for a folder as well as for a missing path, so both end here.
    if (!info.isFile())
        throw CMException(QStringLiteral("FileNotFoundException"), QStringLiteral("The file \"%1\" cannot be found.").arg(path));
    // Refused before anything is read: the store keeps files of a bounded size.
    if (info.size() > MaxFileSize)
        ThrowFileTooLarge(info.fileName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CMException(QStringLiteral("IOException"), QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // The file may have grown since its size was asked. Reading one byte past the limit, 67108865
    // at most, shows this without loading the rest: a result longer than MaxFileSize proves the
    // file too large.
    const QByteArray content = file.read(MaxFileSize + 1);
    if (content.size() > MaxFileSize)
        ThrowFileTooLarge(info.fileName());
    const FileAttributes a = MakeFileAttributes(name, scope, category, userId, hidden, isPrivate, description, systemFile, culture);
    CMTransactionScope transaction(s);
    // Declared after the transaction, which must already be open on PostgreSQL; being destroyed
    // first, it also restores SQLite's time-out before the scope closes.
    FileCallTimeout timeout(s, m_timeout);
    const QString id = StoreFile(s, a, content, overwrite);
    // Read back inside the transaction, so the entry returned holds the row as the store keeps it
    // and not another connection's later change.
    auto stored = CMZSqlMapper::Select(s, CMFileListEntry::Definition(), QStringLiteral("\"FileID\" = ?"), {id});
    transaction.Complete();
    if (stored->items.empty())
        ThrowFileGone();
    return CMFileListEntry(stored->items.front());
}

// Fetches the content before it makes a folder or file, so a missing row or an expired time-out
// leaves nothing on disk.
wchar_t* CMFilesFacade::GetQuadrelFilePTR(const CMFileListEntry& entry)
{
    const QByteArray content = [&] {
        CMByteVector* bytes = GetQuadrelFileBuffer(entry);
        QByteArray out(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
        ReleaseVector(bytes);
        return out;
    }();
    // One folder serves all copies until RemoveLocalCopies; it is made on first use and again if
    // it is no longer valid.
    if (!m_copies || !m_copies->isValid()) {
        // QTemporaryDir makes the folder for this user alone (0700).
        m_copies = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quadrel-files-XXXXXX"));
        if (!m_copies->isValid())
            throw CMException(QStringLiteral("IOException"), QStringLiteral("No folder for local copies: %1").arg(m_copies->errorString()));
    }
    // Named by the key, never by the stored name, so that no name leaves the folder.
    QString fileName = QString::fromStdWString(GuidToString(entry.get_FileID())).remove(u'{').remove(u'}');
    wchar_t* stored = entry.get_NamePTR();
    const QString ext = CopyExtension(FromWide(stored));
    ReleaseString(stored);
    if (!ext.isEmpty())
        fileName += u'.' + ext;
    const QString path = m_copies->filePath(fileName);
    // QSaveFile writes beside the target and renames on commit, so a failed write leaves an
    // earlier copy of the same file whole, and a reader never meets half of one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw CMException(QStringLiteral("IOException"), QStringLiteral("The local copy \"%1\" cannot be written: %2").arg(path, out.errorString()));
    return AllocString(path);
}

CMByteVector* CMFilesFacade::GetQuadrelFileBuffer(const CMFileListEntry& entry) const
{
    auto s = SessionOrThrow();
    const QString id = QString::fromStdWString(GuidToString(entry.get_FileID()));
    QByteArray content;
    // PostgreSQL needs a transaction even for this single SELECT, because the time-out is set with
    // SET LOCAL. SQLite's busy time-out works without one.
    if (s->Dialect() == CMStoreSchema::PostgreSQL) {
        CMTransactionScope transaction(s);
        FileCallTimeout timeout(s, m_timeout);
        content = ReadContent(s, id);
        transaction.Complete();
    } else {
        FileCallTimeout timeout(s, m_timeout);
        content = ReadContent(s, id);
    }
    return new CMByteVector(content.begin(), content.end());
}

QVariantList CMFilesFacade::ModifyQuadrelFileAttributes(const GUID& fileId, const wchar_t* name, int scope, const wchar_t* category,
                                                bool hidden, bool isPrivate, const wchar_t* description, bool systemFile,
                                                const wchar_t* culture, bool, const QVariantList* read, qint64* version)
{
    auto s = SessionOrThrow();
    CMTransactionScope transaction(s);
    FileCallTimeout timeout(s, m_timeout);
    auto old = FindFile(s, fileId);
    if (!old)
        ThrowFileGone();
    // The owner stays: its rights and those of a system file, before and after.
    const int userId = old->Value(CMFileListEntry::UserID).toInt();
    // Either state being a system file is enough to ask for the role: setting the flag and
    // clearing it both need it.
    RequireFileRoles(*s, userId, systemFile || old->Value(CMFileListEntry::SystemFile).toBool());
    // Held until the write, so that what the caller's read is compared with stays so.
    if (read && s->Dialect() == CMStoreSchema::PostgreSQL) {
        s->Exec(QStringLiteral("SELECT 1 FROM \"stored_files\" WHERE \"FileID\" = ? FOR UPDATE"),
                {QString::fromStdWString(GuidToString(fileId))}).finish();
        // The first read may be out of date: the lock can have waited for another connection's
        // commit, which may have changed or deleted the row. All comparisons below use this second
        // read.
        if (!(old = FindFile(s, fileId)))
            ThrowFileGone();
    }
    const FileAttributes a = MakeFileAttributes(name, scope, category, userId, hidden, isPrivate, description, systemFile, culture);
    if (a.name.trimmed().isEmpty())
        throw CMUserDbException(CMErrNotNull, QStringLiteral("A file of the store needs a name."));
    const QVariantList was = EntryColumns(*old);
    // Size and modification time are carried over from the stored row, so the loop finds them
    // unchanged and does not write them. LastModificationUTC therefore tells when the content was
    // last stored, not when its attributes were edited.
    QVariantList now = FileColumns(was[CMFileListEntry::FileID].toString(), a, was[CMFileListEntry::FileSize].toLongLong(),
                                   was[CMFileListEntry::LastModificationUTC]);
    // Every field of the file against the caller's read: one put as it was read stays as stored
    // (also in a stored form the read would not give back, such as a flag of 5); one this write
    // changes is refused when another connection changed it since the read; the rest is written.
    const CMZTableDef& def = CMFileListEntry::Definition();
    const CMZReading typed = CMZReading::Typed();
    QStringList sets;
    QVariantList binds;
    for (int f = 0; f < static_cast<int>(def.fields.size()); ++f) {
        const CMZFieldType type = def.fields[static_cast<size_t>(f)].type;
        if (f == CMFileListEntry::FileID || (read && typed.Same(type, read->value(f), now[f]))) {
            now[f] = was[f];
            continue;
        }
        // Already stored as wanted, so there is nothing to write and no conflict, even if another
        // connection put it there: read 64, put 128, stored 128 passes quietly.
        if (typed.Same(type, now[f], was[f]))
            continue;
        // The caller wants a change and the stored value is no longer the one read: read 64, put
        // 128, stored 1 is refused, while stored 64 is written. Without a read no such check is
        // possible and the caller's value wins.
        if (read && !typed.Same(type, read->value(f), was[f]))
            throw CMZSqlMapper::ChangedSinceRead(s, CMChangeFileStore, FileItem(was[CMFileListEntry::Name].toString()),
                                                 QLatin1String(def.fields[static_cast<size_t>(f)].name));
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(def.fields[static_cast<size_t>(f)].name));
        binds << now[f];
    }
    // Nothing differs, so neither an UPDATE nor a log entry is made, and the version answered is
    // the one read with the row.
    if (sets.isEmpty()) {
        transaction.Complete();
        if (version)
            *version = old->version;
        return was;
    }
    // The key's placeholder comes after all the SET values, so its bind must be added last.
    binds << now[CMFileListEntry::FileID];
    s->Exec(QStringLiteral("UPDATE \"stored_files\" SET %1 WHERE \"FileID\" = ?").arg(sets.join(QStringLiteral(", "))), binds).finish();
    QString before, after;
    CMZChangeLog::DescribeChange(CMFileListEntry::Definition(), FileFields(), [&](int f) { return was.value(f); },
                                 [&](int f) { return now.value(f); }, &before, &after);
    if (!before.isEmpty() || !after.isEmpty())
        CMZChangeLog::Append(*s, CMChangeFileStore, FileItem(a.name), before, after);
    // Asked after the UPDATE and before Complete, so it is the version this write left and can be
    // handed to DeleteQuadrelFile with the fields returned.
    if (version && s->HasRecordVersion("stored_files")) {
        QSqlQuery q = s->Exec(QStringLiteral("SELECT %1 FROM \"stored_files\" WHERE \"FileID\" = ?").arg(CMZSqlMapper::Quote(CMStoreRecords::VersionColumn)),
                              {now[CMFileListEntry::FileID]});
        *version = q.next() ? q.value(0).toLongLong() : 0;
    }
    transaction.Complete();
    return now;
}

// Takes just the content from the source; every attribute comes from the arguments, none is
// inherited. The roles are those of the target's owner and kind, checked in StoreFile.
CMFileListEntry CMFilesFacade::CopyQuadrelFile(const GUID& sourceId, const wchar_t* name, int scope, int userId, const wchar_t* category,
                                               bool hidden, bool isPrivate, const wchar_t* description, bool systemFile,
                                               const wchar_t* culture, bool, bool overwrite)
{
    auto s = SessionOrThrow();
    CMTransactionScope transaction(s);
    FileCallTimeout timeout(s, m_timeout);
    const FileAttributes a = MakeFileAttributes(name, scope, category, userId, hidden, isPrivate, description, systemFile, culture);
    // The content is an argument and so is read before StoreFile starts: a missing source throws
    // before anything is written. Both steps share one transaction.
    const QString id = StoreFile(s, a, ReadContent(s, QString::fromStdWString(GuidToString(sourceId))), overwrite);
    auto stored = CMZSqlMapper::Select(s, CMFileListEntry::Definition(), QStringLiteral("\"FileID\" = ?"), {id});
    transaction.Complete();
    if (stored->items.empty())
        ThrowFileGone();
    return CMFileListEntry(stored->items.front());
}

void CMFilesFacade::DeleteQuadrelFile(const GUID& fileId, const QVariantList& read, qint64 version)
{
    const CMZTableDef& def = CMFileListEntry::Definition();
    // A list of another length cannot be compared field by field, so the call is refused before
    // the store is asked.
    if (read.size() != static_cast<qsizetype>(def.fields.size()))
        throw CMZSqlMapper::NoRead(QStringLiteral("file"));
    auto s = SessionOrThrow();
    CMTransactionScope transaction(s);
    FileCallTimeout timeout(s, m_timeout);
    const auto old = FindFile(s, fileId);
    if (!old)
        ThrowFileGone();
    RequireFileRoles(*s, old->Value(CMFileListEntry::UserID).toInt(), old->Value(CMFileListEntry::SystemFile).toBool());
    // The file as the caller read it: a field another connection changed since is named.
    // (A read is a list's, in the values' form, or what an attributes' save answered, in the columns'.)
    const auto requireAsRead = [&](const CMZEntryData& now) {
        // Each value is tried in both forms a read can have, and one match is enough. The first
        // field that matches in neither is the one the error names.
        const QVariantList was = EntryColumns(now);
        for (int f = 0; f < static_cast<int>(def.fields.size()); ++f)
            if (const CMZFieldType type = def.fields[static_cast<size_t>(f)].type;
                !CMZSqlMapper::ReadAlike(type, CMZValue::FromVariant(type, read.value(f)), now.values[static_cast<size_t>(f)]) &&
                !CMZSqlMapper::ReadAlike(type, CMZValue::FromColumn(type, read.value(f)), now.values[static_cast<size_t>(f)]))
                throw CMZSqlMapper::ChangedSinceRead(s, CMChangeFileStore, FileItem(was[CMFileListEntry::Name].toString()),
                                                     QLatin1String(def.fields[static_cast<size_t>(f)].name));
    };
    requireAsRead(*old);
    const QVariantList was = EntryColumns(*old);
    // The statement states the version read: a change committed meanwhile, or one it waits for,
    // leaves the file.
    const bool stated = version != 0 && s->HasRecordVersion(def.table);
    QVariantList binds{was[CMFileListEntry::FileID]};
    if (stated)
        binds << version;
    // No row deleted means the file changed or went after it was compared. With version 7 read and
    // 8 stored, the WHERE clause matches nothing. The second look finds the reason: the row is
    // gone, a field differs and is named, or the fields agree and just the version moved, which is
    // reported as a concurrent change.
    if (s->Exec(QStringLiteral("DELETE FROM \"stored_files\" WHERE \"FileID\" = ?%1")
                    .arg(stated ? QStringLiteral(" AND %1 = ?").arg(CMZSqlMapper::Quote(CMStoreRecords::VersionColumn)) : QString()),
                binds)
            .numRowsAffected() == 0) {
        const auto now = FindFile(s, fileId);
        if (!now)
            ThrowFileGone();
        requireAsRead(*now);
        throw CMUserDbException(CMErrConcurrency,
                                CMZSqlMapper::RecordChangedText(FileItem(was[CMFileListEntry::Name].toString()), QStringLiteral("another administrator")));
    }
    // Described from the values taken before the DELETE, as the row can no longer be read.
    CMZChangeLog::Append(*s, CMChangeFileStore, FileItem(was[CMFileListEntry::Name].toString()), DescribeFile(was), QString());
    transaction.Complete();
}

LONGLONG CMFilesFacade::GetTotalFileSize() const
{
    // SUM over an empty table is NULL, which COALESCE turns into 0. The total rests on the
    // FileSize column that StoreFile writes with each content, so no content is loaded.
    QSqlQuery q = SessionOrThrow()->Exec(QStringLiteral("SELECT COALESCE(SUM(\"FileSize\"), 0) FROM \"stored_files\""));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void CMFilesFacade::RemoveLocalCopies()
{
    // Removed explicitly because the folder is held by a shared pointer, and a copy of the facade
    // could otherwise keep it on disk. Paths handed out earlier stop working; the next local copy
    // makes a new folder.
    if (m_copies)
        m_copies->remove();
    m_copies.reset();
}

} // namespace ZConfigStore::ZFiles
