#include "users/userfolder.h"

#include "console/pbxserver.h"
#include "console/usercacheentry.h"
#include "store/userrecords.h"
#include "users/userids.h"
#include "platform/com/unknwn.h"

namespace {
// Result pane columns of this list.
enum Column { ColumnName, ColumnNumbers, ColumnComment };
} // namespace

const CNodeKind& CUserFolder::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("a36892b0-ecca-437f-9fc4-4c1b0e91eae5"),
                                .nameId = IDS_USERS,
                                .closedImage = 8,
                                .openImage = 9,
                                .rowImage = 8,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_NUMBERS, 120}, {IDS_COLUMN_DESCRIPTION, 200}},
                                .serverSlot = CPBXServer::SlotUsers,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    return new CUserFolder(root, server, 0, -1);
                                }};
    return kind;
}

CUserFolder::CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId)
    : CServerChildFolder(root, server, Kind()), m_folderKind(folderKind), m_folderId(folderId)
{
}

CUserFolder::~CUserFolder()
{
    ReleaseRows();
}

void CUserFolder::ReleaseRows()
{
    if (CPBXServer* server = GetServer())
        for (int userId : m_userIds)
            server->ReleaseUserRef(userId);
    m_userIds.clear();
    m_rows.clear();
    m_records.clear();
}

void CUserFolder::ReadRows()
{
    ReleaseRows();
    CPBXServer* server = GetServer();
    if (!server)
        return;
    UserCacheEntry* entry = nullptr;
    for (BOOL more = server->ReadFirstUser(&entry, static_cast<int>(m_folderKind), m_folderId); more && entry;
         more = server->ReadNextUser(&entry)) {
        server->AddUserRef(entry->row->UserID);
        auto record = std::make_unique<FolderResultRecord>();
        record->owner = this;
        record->value = static_cast<LPARAM>(m_rows.size());
        m_rows.push_back(entry);
        m_userIds.push_back(entry->row->UserID);
        m_records.push_back(std::move(record));
    }
}

BOOL CUserFolder::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    if (*cursor == 0)
        ReadRows();
    if (*cursor >= m_records.size())
        return FALSE;
    *record = m_records[*cursor].get();
    if (image)
        *image = Kind().rowImage;
    ++*cursor;
    return TRUE;
}

BOOL CUserFolder::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text || item < 0 || static_cast<size_t>(item) >= m_rows.size() || !m_rows[static_cast<size_t>(item)]->row)
        return FALSE;
    const UserListRecord* row = m_rows[static_cast<size_t>(item)]->row;
    switch (column) {
    case ColumnName: *text = row->Name; break;
    case ColumnNumbers: *text = row->InternalNumbers; break;
    case ColumnComment: *text = row->Comment; break;
    default: return FALSE;
    }
    if (!*text)
        *text = L"";
    return TRUE;
}

void CUserFolder::ReleaseData()
{
    ReleaseRows();
    CServerChildFolder::ReleaseData();
}
