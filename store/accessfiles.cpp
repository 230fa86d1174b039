// The server's file store through the files facade: the list with user names, uploads and
// local copies, attribute changes, copies, deletions and the total size.
#include "store/accesscds.h"
#include "platform/storeclient/cmsession.h"

#include <QFileInfo>

using namespace ZConfigStore;
using namespace ZConfigStore::ZFiles;

namespace {

// The date a file without a last change reads as.
COleDateTime NoFileDate()
{
    return COleDateTime(1980, 12, 6, 10, 0, 0);
}

// Copies the parts as they are, without a change of time zone; the caller decides whether it
// passes the local or the UTC value.
COleDateTime FileDate(const CMZDateTime& d)
{
    return COleDateTime(d.get_Year(), d.get_Month(), d.get_Day(), d.get_Hour(), d.get_Minute(), d.get_Second());
}

// The store value of a category key, compared without regard to case; -1 for none.
int FileCategoryValue(const CString& key)
{
    // The values run from 0 up to the last category, so a category added behind that one is not
    // found until the bound is moved. A value without a key is skipped.
    for (int value = 0; value <= CMFileCategoryFaxLetterhead; ++value) {
        const wchar_t* k = CMFilesFacade::CategoryKey(value);
        if (k && key.CompareNoCase(k) == 0)
            return value;
    }
    return -1;
}

// For one call: one second per full 262144 bytes of the file, when that is longer than the
// facade's time-out; the time-out is put back when the call ends, also after a failure.
class LengthenedFileTimeout {
public:
    // The old time-out is saved in the initializer list, before the body can change it. The object
    // must live as a named local across the facade call, since its destructor ends the longer
    // time-out.
    LengthenedFileTimeout(CMFilesFacade& facade, int fileSize) : m_facade(facade), m_saved(facade.get_Timeout())
    {
        // The shift counts full blocks of 262144 bytes: 104857600 bytes give 400 blocks and 400000
        // ms, while 262143 bytes give 0 and leave the time-out alone. The largest int gives 8191
        // blocks, so the product still fits an int.
        const int t = fileSize != 0 ? (fileSize >> 18) * 1000 : 0;
        m_changed = t > m_saved;
        if (m_changed)
            m_facade.set_Timeout(t);
    }
    ~LengthenedFileTimeout()
    {
        // Written back only if this object raised it.
        if (m_changed)
            m_facade.set_Timeout(m_saved);
    }

private:
    CMFilesFacade& m_facade;
    int m_saved;
    bool m_changed = false;
};

// Builds the entry that DownloadFile and GetFileBuffer hand to the facade. Only the ID, the name
// and the UTC change time come from the record; everything else keeps its default, so other edits
// in the record have no effect on these calls.
CMFileListEntry EntryOf(const FileRecord* record)
{
    CMFileListEntry entry;
    entry.SetDefaultValues();
    entry.set_FileID(record->FileID);
    entry.set_Name(record->Name.GetString());
    if (record->LastModificationUTC.GetStatus() != COleDateTime::invalid)
        entry.set_LastModificationUTC(CMZDateTime(record->LastModificationUTC.GetYear(), record->LastModificationUTC.GetMonth(),
                                                  record->LastModificationUTC.GetDay(), record->LastModificationUTC.GetHour(),
                                                  record->LastModificationUTC.GetMinute(), record->LastModificationUTC.GetSecond(), 0));
    return entry;
}

const wchar_t* const TenBlanks = L"          ";

} // namespace

// The filter must not be null and the facade must be ready; GetFileList sees to both. TRUE means
// only that nothing failed, since an unknown category also returns TRUE without touching the
// collection.
BOOL CAccessCDS::QueryFiles(CMFileListPrimaryCollection& out, const FileListFilter* filter)
{
    return CaptureStandard([&] {
        if (filter->NamePattern.IsEmpty() && filter->Category.IsEmpty() && filter->UserID == 0) {
            out = m_filesFacade.GetAllFiles();
            return;
        }
        // Reached when at least one condition is set, so a missing name pattern has to become one
        // that matches every name. A filter with only user 7 asks for "%" with scope 3.
        const CString pattern = filter->NamePattern.IsEmpty() ? CString(L"%") : filter->NamePattern;
        const int scope = filter->UserID != 0 ? 3 : 192;
        if (filter->Category.IsEmpty()) {
            out = m_filesFacade.GetFileList(pattern.GetString(), scope, filter->UserID, true);
            return;
        }
        const int category = FileCategoryValue(filter->Category);
        // For a key outside the table no query is made. GetFileList recognizes this by the
        // collection's invalid proxy and shows an empty list.
        if (category >= 0)
            out = m_filesFacade.GetFileList(pattern.GetString(), scope, category, filter->UserID, true);
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetFileList(std::list<FileRecord>* out, const FileListFilter* filter)
{
    if (!out || !filter)
        return FALSE;
    out->clear();
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureFilesFacade();
        ValueListMap users;
        CMFileListPrimaryCollection files;
        // QueryFiles captures its own failure, so no exception arrives here. Leaving early keeps
        // the result FALSE, which is why the result is a separate variable and not the outcome of
        // the outer capture.
        if (!QueryFiles(files, filter))
            return;
        // A category outside the table asked the store nothing: no files.
        const int count = files.get_ProxyValid() ? files.get_Count() : 0;
        // The user names are loaded once for all rows, and not at all for an empty list.
        if (count > 0)
            GetValueListMap(&users, 0);
        for (int i = 0; i < count; ++i) {
            const CMFileListEntry e = files.get_Item(i);
            FileRecord r;
            if (!e.get_IsFileIDNull())
                r.FileID = e.get_FileID();
            r.Name = StoreText(e.get_NamePTR());
            r.Category = StoreText(e.get_CategoryPTR());
            r.Culture = StoreText(e.get_CulturePTR());
            r.Description = StoreText(e.get_DescriptionPTR());
            r.Reserved = 0;
            r.UserID = e.get_IsUserIDNull() ? 0 : e.get_UserID();
            GetNameById(&r.UserName, r.UserID, &users);
            r.Private = !e.get_IsPrivateNull() && e.get_Private() ? 1 : 0;
            r.SystemFile = !e.get_IsSystemFileNull() && e.get_SystemFile() ? 1 : 0;
            r.Hidden = !e.get_IsHiddenNull() && e.get_Hidden() ? 1 : 0;
            // The record's size is an int, so a larger file is held at INT_MAX: a file of 5 GB
            // shows as 2147483647 instead of a wrapped, possibly negative number.
            r.FileSize = e.get_IsFileSizeNull() ? 0 : static_cast<int>(std::min<LONGLONG>(e.get_FileSize(), INT_MAX));
            if (e.get_IsLastModificationNull()) {
                r.LastModificationLocal = r.LastModificationUTC = NoFileDate();
            } else {
                r.LastModificationLocal = FileDate(e.get_LastModificationLocal());
                r.LastModificationUTC = FileDate(e.get_LastModificationUTC());
            }
            r.Scope = e.get_IsScopeNull() ? 64 : e.get_Scope();
            // The values and version as read stay with the row: DeleteFile passes both on, and
            // ModifyFileAttributes demands the values of its read record.
            r.AsRead = e.Values();
            r.Version = e.get_RecordVersion();
            out->push_back(r);
        }
        // Set only after the last row. A failure in the loop therefore returns FALSE, with the
        // rows read before it still in the list.
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::UploadFile(FileRecord* record, BOOL overwrite)
{
    if (!record)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureFilesFacade();
        // Works from the size the caller put into the record, so that must be filled in before the
        // upload; a size of 0 keeps the normal time-out.
        LengthenedFileTimeout timeout(m_filesFacade, record->FileSize);
        const CMFileListEntry e = m_filesFacade.AddQuadrelFile(
            record->Name.GetString(), record->Scope, record->Category.GetString(), record->UserID, record->Hidden != 0,
            record->Private != 0, record->Description.GetString(), record->SystemFile != 0, false, TenBlanks,
            record->LocalPath.GetString(), overwrite != 0);
        // From here on the record takes over what the store returned, so that it can be changed or
        // deleted next without listing the files again.
        if (!e.get_IsFileIDNull())
            record->FileID = e.get_FileID();
        record->AsRead = e.Values();
        record->Version = e.get_RecordVersion();
        record->FileSize = e.get_IsFileSizeNull() ? 0 : static_cast<int>(e.get_FileSize());
        if (e.get_IsLastModificationNull()) {
            record->LastModificationLocal = record->LastModificationUTC = NoFileDate();
        } else {
            record->LastModificationLocal = FileDate(e.get_LastModificationLocal());
            record->LastModificationUTC = FileDate(e.get_LastModificationUTC());
        }
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::DownloadFile(FileRecord* record)
{
    if (!record)
        return FALSE;
    return CaptureStandard([&] {
        EnsureFilesFacade();
        // LocalPath is an output here: the path the facade returns replaces what the record held.
        ConvertStoreString(&record->LocalPath, m_filesFacade.GetQuadrelFilePTR(EntryOf(record)));
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetFileBuffer(const FileRecord* record, std::vector<BYTE>* out)
{
    if (!record || !out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureFilesFacade();
        LengthenedFileTimeout timeout(m_filesFacade, record->FileSize);
        CMByteVector* bytes = m_filesFacade.GetQuadrelFileBuffer(EntryOf(record));
        // The bytes are copied because the vector belongs to the facade's side and is given back
        // on the next line. Earlier content of the output is replaced, not extended.
        out->assign(bytes->begin(), bytes->end());
        CMObject::ReleaseVector(bytes);
        result = TRUE;
    });
    return result;
}

BOOL CAccessCDS::ModifyFileAttributes(FileRecord* record, const FileRecord* read)
{
    if (!record)
        return FALSE;
    // The results go to locals first, so a failed save leaves the record's values and version as
    // they were.
    QVariantList stored;
    qint64 version = 0;
    const bool done = CaptureStandard([&] {
        // The read must hold one value per field of the file list. A record that was never read
        // has an empty list and is refused before the store is asked. Throwing inside the capture
        // reports this in the same way as a failure of the store.
        if (!read || read->AsRead.size() != static_cast<qsizetype>(CMFileListEntry::Definition().fields.size()))
            throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("The file's attributes are written only against their read; read them again."));
        EnsureFilesFacade();
        stored = m_filesFacade.ModifyQuadrelFileAttributes(record->FileID, record->Name.GetString(), record->Scope,
                                                           record->Category.GetString(), record->Hidden != 0, record->Private != 0,
                                                           record->Description.GetString(), record->SystemFile != 0,
                                                           record->Culture.GetString(), false, &read->AsRead, &version);
    });
    // The next save goes on from what this one wrote.
    if (done) {
        record->AsRead = std::move(stored);
        record->Version = version;
    }
    return done ? TRUE : FALSE;
}

// Only the ID is taken from the source. Name, scope, owner, category, flags and description all
// come from the target, so the caller must fill in those that should stay the same.
BOOL CAccessCDS::CopyFile(const FileRecord* source, const FileRecord* target, BOOL overwrite)
{
    if (!source || !target)
        return FALSE;
    return CaptureStandard([&] {
        EnsureFilesFacade();
        m_filesFacade.CopyQuadrelFile(source->FileID, target->Name.GetString(), target->Scope, target->UserID,
                                      target->Category.GetString(), target->Hidden != 0, target->Private != 0,
                                      target->Description.GetString(), target->SystemFile != 0, TenBlanks, false, overwrite != 0);
    }) ? TRUE : FALSE;
}

bool CAccessCDS::RunStepThatMayFail(const std::function<bool()>& step)
{
    const std::shared_ptr<CMSession> session = m_libManager.Session();
    // Without an open transaction there is nothing to set a savepoint in, so the step runs
    // directly and an exception it throws reaches the caller.
    if (!session || session->TransactionDepth() == 0)
        return step();
    bool done = false;
    try {
        // The step records its own failure; throwing it rolls the savepoint back.
        session->RunInSavepoint([&] {
            // A step reports failure by returning false, which alone would not undo its writes.
            // The exception makes the savepoint roll back and is caught below, so the surrounding
            // transaction can go on.
            if (!step())
                throw CMException(QStringLiteral("InvalidOperationException"), LastErrorText.q());
            done = true;
        });
    } catch (const CMException&) {
    }
    return done;
}

bool CAccessCDS::CopyFilesAlone(const FileListFilter& filter, const std::function<FileRecord(const FileRecord&)>& copyOf)
{
    std::list<FileRecord> files;
    // The list is complete before the first copy is made, so files created by the loop are not
    // copied again.
    if (!RunStepThatMayFail([&] { return GetFileList(&files, &filter) != FALSE; }))
        return false;
    bool all = true;
    for (const FileRecord& source : files) {
        const FileRecord copy = copyOf(source);
        // Each file is its own step: if the third of five fails, the other four are still copied
        // and the result is false. An empty list counts as success. Existing targets are
        // overwritten.
        if (!RunStepThatMayFail([&] { return CopyFile(&source, &copy, TRUE) != FALSE; }))
            all = false;
    }
    return all;
}

// The record should come from a list or an upload, because its values and version as read are
// handed over together with the ID.
BOOL CAccessCDS::DeleteFile(const FileRecord* record)
{
    if (!record)
        return FALSE;
    return CaptureStandard([&] {
        EnsureFilesFacade();
        m_filesFacade.DeleteQuadrelFile(record->FileID, record->AsRead, record->Version);
    }) ? TRUE : FALSE;
}

// The total is a 64-bit number and, unlike the size in a file's record, is not cut at INT_MAX. On
// failure the output is not assigned.
BOOL CAccessCDS::GetTotalFileSize(LONGLONG* out)
{
    if (!out)
        return FALSE;
    return CaptureStandard([&] {
        EnsureFilesFacade();
        *out = m_filesFacade.GetTotalFileSize();
    }) ? TRUE : FALSE;
}
