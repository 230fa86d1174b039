/*
 * Console node of one administrator profile, whose result pane lists its members: users and
 * administrator accounts. ReloadMembers builds the rows from the store, and the address of a row
 * serves as its item value, which RowOf checks when it comes back. A member that leaves has its
 * row marked as not live instead of erased, so the address stays valid. Deleting moves a user to
 * the default profile but removes an account for good; pasting assigns a user to this profile and
 * takes its row out of the other profile nodes. m_loaded tells Paste whether the rows must be read
 * again first.
 */
#include "directory/scopepaneadminprofile.h"

#include "console/pbxserver.h"
#include "console/userclip.h"
#include "directory/adminprofilesheetdef.h"
#include "directory/directoryids.h"
#include "directory/profilenodedeletion.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"

#include <cstdlib>

namespace {
constexpr UINT AdminProfileHelpId = 1046;
} // namespace

const CNodeKind& CScopePaneAdminProfile::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("3473dc54-811b-449a-9336-5d61e9890b69"),
                                .nameId = IDS_ADMIN_PROFILES,
                                .closedImage = IMG_ADMIN_PROFILE_CLOSED,
                                .openImage = IMG_ADMIN_PROFILE_OPEN,
                                .rowImage = IMG_ADMIN_PROFILE_ROW,
                                .helpId = AdminProfileHelpId,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_MEMBER_KIND, 150}}};
    return kind;
}

CScopePaneAdminProfile::CScopePaneAdminProfile(SnapinRootState* root, CPBXServer* server, const AdminProfileListItem& record)
    : CServerChildFolder(root, server, Kind()), m_record(record)
{
    m_canHaveChildren = FALSE;
    m_displayName = record.DisplayName.IsEmpty() ? record.Name : record.DisplayName;
    m_kindTexts[0].LoadString(IDS_MEMBER_KIND_USER);
    m_kindTexts[1].LoadString(IDS_MEMBER_KIND_ACCOUNT);
    // Until the first listing starts, the cursor stands at the end, so a call that continues a
    // listing finds nothing.
    m_cursor = m_rows.end();
}

CScopePaneAdminProfile::~CScopePaneAdminProfile() = default;

CAccessCDS* CScopePaneAdminProfile::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CScopePaneAdminProfile::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_ADMIN_PROFILES);
}

bool CScopePaneAdminProfile::IsDefault() const
{
    CAccessCDS* access = Access();
    return access && m_record.AdminProfileID == access->GetDefaultAdminProfileID();
}

void CScopePaneAdminProfile::GetDisplayName(LPCWSTR* out)
{
    if (out)
        *out = m_displayName.GetString();
}

BOOL CScopePaneAdminProfile::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    // The pointer handed out leads into m_text, which the next call here or in GetResultText
    // overwrites; the caller has to use it before then.
    m_text = column == 0 ? m_displayName : column == 1 ? m_record.Description : CString();
    *text = m_text.GetString();
    return TRUE;
}

void CScopePaneAdminProfile::ReloadMembers()
{
    // Splicing moves the old rows without changing their addresses. Pointers handed out earlier
    // still lead to existing memory, while RowOf, which searches only m_rows, no longer accepts
    // them.
    m_previous.splice(m_previous.end(), m_rows);
    CAccessCDS* access = Access();
    std::list<AdminProfileMemberRecord*> members;
    if (access && access->GetAdministrators(m_record.AdminProfileID, &m_record.Name, &members)) {
        for (const AdminProfileMemberRecord* m : members) {
            AdminMemberRow& row = m_rows.emplace_back();
            row.owner = this;
            // The list never moves its elements, so the address can serve as the item value for as
            // long as the row exists.
            row.value = reinterpret_cast<LPARAM>(&row);
            row.memberId = m->ID;
            row.name = m->Name;
            row.kind = m->AdministratorEntry ? 1 : 0;
            row.asRead = m->AsRead;
        }
    }
    // The records belong to this method and are freed whether or not the read succeeded.
    for (AdminProfileMemberRecord* m : members)
        delete m;
    m_loaded = true;
}

BOOL CScopePaneAdminProfile::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    // Every listing starts from the members as the store holds them now.
    if (*cursor == 0) {
        // Frees the rows replaced earlier, before ReloadMembers puts the present ones there; those
        // then last until the next listing starts.
        m_previous.clear();
        ReloadMembers();
        m_cursor = m_rows.begin();
    }
    while (m_cursor != m_rows.end() && !m_cursor->live)
        ++m_cursor;
    if (m_cursor == m_rows.end())
        return FALSE;
    *record = &*m_cursor;
    if (image)
        *image = IMG_ADMIN_MEMBER;
    // The position is kept in m_cursor; the caller's cursor only has to be nonzero to mean
    // "continue". The node therefore has one listing at a time, and a new one starts the shared
    // position over.
    ++m_cursor;
    ++*cursor;
    return TRUE;
}

AdminMemberRow* CScopePaneAdminProfile::RowOf(LPARAM item) const
{
    // The value is only compared with the addresses of the present rows and not followed until it
    // matches, so an outdated item gives null.
    auto* row = reinterpret_cast<AdminMemberRow*>(item);
    for (const AdminMemberRow& r : m_rows)
        if (&r == row)
            return r.live ? row : nullptr;
    return nullptr;
}

BOOL CScopePaneAdminProfile::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    const AdminMemberRow* row = RowOf(item);
    m_text = !row ? CString() : column == 0 ? row->name : column == 1 ? m_kindTexts[row->kind ? 1 : 0] : CString();
    *text = m_text.GetString();
    return TRUE;
}

int CScopePaneAdminProfile::GetResultImage(LPARAM)
{
    return IMG_ADMIN_MEMBER;
}

DWORD CScopePaneAdminProfile::GetScopeVerbs()
{
    using namespace FolderFlags;
    return VerbProperties | VerbRefresh | DefaultProperties | (CanWrite() ? VerbPaste : 0);
}

DWORD CScopePaneAdminProfile::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    if (!CanWrite())
        return VerbRefresh | DefaultRefresh;
    // A multiple selection has no single row to check, so Delete is offered for the default
    // profile too; OnDelete then passes over its users.
    if (item == MultiSelection)
        return VerbDelete | VerbRefresh | VerbCopy | DefaultRefresh;
    const AdminMemberRow* row = RowOf(item);
    // An account gets no Copy verb, as CopyItem refuses it.
    if (row && row->kind == 1)
        return VerbDelete | VerbRefresh | DefaultRefresh;
    // The users of the default profile have nowhere to fall back to.
    if (IsDefault())
        return VerbRefresh | VerbCopy | DefaultRefresh;
    return VerbDelete | VerbRefresh | VerbCopy | DefaultRefresh;
}

UINT CScopePaneAdminProfile::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || count <= 0 || !items || !CanWrite())
        return 0;
    std::vector<AdminMemberRow*> rows;
    // A null for an outdated item is kept, so that rows[i] and items[i] go on meaning the same
    // member.
    for (int i = 0; i < count; ++i)
        rows.push_back(RowOf(items[i]));
    CString question;
    if (count == 1)
        question.FormatMessage(IDS_ADMIN_MEMBER_REMOVE_CONFIRM, rows[0] ? rows[0]->name.GetString() : L"");
    else
        question.FormatMessage(IDS_ADMIN_MEMBERS_REMOVE_CONFIRM_MANY, count);
    // items also carries the answer back: an entry that keeps its value was removed, a 0 means the
    // member stays. Declining sets them all to 0.
    if (!AskYesNoIdText(IDS_ADMIN_MEMBER_REMOVE_CAPTION, question, TRUE)) {
        for (int i = 0; i < count; ++i)
            items[i] = 0;
        return 0;
    }
    const int fallback = access->GetDefaultAdminProfileID();
    bool report = true, cancelled = false, removed = false;
    for (int i = 0; i < count; ++i) {
        AdminMemberRow* row = rows[static_cast<size_t>(i)];
        const LPARAM slot = items[i];
        items[i] = 0;
        if (cancelled || !row)
            continue;
        // A user of the default profile stays where it is.
        if (row->kind == 0 && IsDefault())
            continue;
        // Without a default to fall back to, a user cannot leave: said, not tried.
        const bool noFallback = row->kind == 0 && fallback <= 0;
        BeginWaitCursor();
        // An account is deleted with its record as read; a user is only assigned to the default
        // profile, and its own record remains.
        const BOOL ok = noFallback ? FALSE
                        : row->kind == 1 ? access->DeleteAdminUser(row->memberId, row->asRead)
                                         : access->SetUserAdminProfile(row->memberId, fallback);
        EndWaitCursor();
        if (ok) {
            // Not erased, because the console may still hold the row's address.
            row->live = false;
            items[i] = slot;
            removed = true;
            continue;
        }
        // After IDNO the remaining members are still tried but failures are no longer shown;
        // IDCANCEL ends the work. If the second of three fails and is answered with IDCANCEL, the
        // third gets 0 untried, and DeleteItems is still returned for the first if that one was
        // removed.
        if (!report)
            continue;
        CString text;
        text.FormatMessage(IDS_ADMIN_MEMBER_REMOVE_FAILED, row->name.GetString());
        text += L"\n" + (noFallback       ? LoadText(IDS_ADMIN_MEMBER_NO_DEFAULT)
                         : row->kind == 1 ? access->RemovalFailureText("admin_users", row->name)
                                          : access->GetLastErrorText());
        const int answer = ReportFailedDeletion(this, IDS_ADMIN_MEMBER_REMOVE_CAPTION, text, count > 1);
        cancelled = answer == IDCANCEL;
        report = answer != IDNO;
    }
    return removed ? FolderFlags::DeleteItems : 0;
}

BOOL CScopePaneAdminProfile::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!Access())
        return FALSE;
    // Made for the first page and used again for later ones, so IsSheetOpen, ActivateSheet and
    // OnPropertyChange deal with the same sheet.
    if (!m_sheet)
        m_sheet = std::make_unique<CSheetController>(this, MakeAdminProfileSheetDef(this));
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

BOOL CScopePaneAdminProfile::IsSheetOpen()
{
    return m_sheet && m_sheet->IsOpen() ? TRUE : FALSE;
}

void CScopePaneAdminProfile::ActivateSheet()
{
    if (m_sheet)
        m_sheet->Activate();
}

UINT CScopePaneAdminProfile::OnPropertyChange(LPARAM param)
{
    // The notification carries the address of the node it is meant for; one for another node is
    // ignored.
    if (param != reinterpret_cast<LPARAM>(this))
        return 0;
    return m_sheet ? m_sheet->TakeRefresh() : 0;
}

void CScopePaneAdminProfile::MembersChanged()
{
    m_loaded = false;
}

AdminMemberRow* CScopePaneAdminProfile::FindMember(int userId)
{
    // Only rows of kind 0 count, so an account with the same number is not taken for the user.
    for (AdminMemberRow& r : m_rows)
        if (r.live && r.kind == 0 && r.memberId == userId)
            return &r;
    return nullptr;
}

LONG_PTR CScopePaneAdminProfile::RemoveMemberEntry(int memberId, int kind)
{
    for (AdminMemberRow& r : m_rows)
        if (r.live && r.kind == kind && r.memberId == memberId) {
            r.live = false;
            // The row goes in either case, but an item ID is returned only while the result pane
            // is shown; 0 tells the caller that there is nothing to take out of a view.
            return m_resultPaneShown ? r.itemId : 0;
        }
    return 0;
}

int CScopePaneAdminProfile::MemberCount() const
{
    int n = 0;
    for (const AdminMemberRow& r : m_rows)
        n += r.live ? 1 : 0;
    return n;
}

BOOL CScopePaneAdminProfile::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    // 0 asks for the member count, 1 for the name and kind of items[0], more for the selected
    // count next to the total. The text stays empty when the single item is no present row.
    text->Empty();
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(MemberCount());
    } else if (countOrItemFlag == 1 && items) {
        if (const AdminMemberRow* row = RowOf(items[0]))
            *text = LoadText(IDS_COLUMN_NAME) + L": " + row->name + L", " + LoadText(IDS_COLUMN_MEMBER_KIND) + L": " +
                    m_kindTexts[row->kind ? 1 : 0];
    } else if (countOrItemFlag > 1) {
        text->Format(LoadText(IDS_STATUS_SELECTED_COUNT).GetString(), countOrItemFlag, MemberCount());
    }
    return TRUE;
}

BOOL CScopePaneAdminProfile::CopyItem(LPARAM item, void** copy)
{
    const AdminMemberRow* row = RowOf(item);
    // Administrator accounts are no users: they cannot be pasted anywhere.
    if (!copy || !row || row->kind != 0)
        return FALSE;
    // Memory from malloc, so whoever takes over the copy has to release it with free and not with
    // delete.
    auto* clip = static_cast<UserClipRecord*>(std::malloc(sizeof(UserClipRecord)));
    if (!clip)
        return FALSE;
    *clip = UserClipRecord{};
    clip->userId = row->memberId;
    *copy = clip;
    return TRUE;
}

UINT CScopePaneAdminProfile::Paste(LPARAM, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove)
{
    const int userId = UserIdOfClip(copy);
    if (userId <= 0)
        return 0;
    // The test for a user who is already a member needs present rows; MembersChanged and OnPasted
    // clear m_loaded to force this read.
    if (!m_loaded)
        ReloadMembers();
    if (FindMember(userId))
        return 0;
    // A query ends here, before anything is written.
    if (queryOnly)
        return FolderFlags::PasteAccepted;
    CAccessCDS* access = Access();
    if (!access || !CanWrite())
        return 0;
    BeginWaitCursor();
    const BOOL moved = access->SetUserAdminProfile(userId, m_record.AdminProfileID);
    EndWaitCursor();
    if (!moved) {
        LPCWSTR shown = nullptr;
        GetDisplayName(&shown);
        CPBXServer* server = GetServer();
        ShowErrorIdText(IDS_APP_TITLE, PasteNothingStoredText(IDS_PASTE_ADMIN_PROFILE_NOTHING_STORED, server ? server->FindCachedUser(userId) : nullptr,
                                                              CString(shown ? shown : L""), access->GetLastErrorText()));
        return 0;
    }
    // The visitor reports through this field, so it is cleared before the walk. It stays 0 when no
    // other profile node listed the user in a shown pane, and the result then has no
    // PasteRemoveItem.
    m_removedItem = 0;
    if (CPBXServer* server = GetServer())
        VisitChildren(server, static_cast<Visitor>(&CScopePaneAdminProfile::VisitRemoveMovedUser), userId);
    UINT result = FolderFlags::PasteAccepted | (m_resultPaneShown ? FolderFlags::PasteReselect : 0);
    if (m_removedItem) {
        if (itemIdToRemove)
            *itemIdToRemove = m_removedItem;
        result |= FolderFlags::PasteRemoveItem;
    }
    return result;
}

BYTE CScopePaneAdminProfile::VisitRemoveMovedUser(CFolder* node, LPARAM userId)
{
    auto* other = dynamic_cast<CScopePaneAdminProfile*>(node);
    // This node is left out, since the user belongs to it now. The walk goes on after a hit, so
    // the last item found is the one kept.
    if (other && other != this)
        if (const LONG_PTR item = other->RemoveMemberEntry(static_cast<int>(userId), 0))
            m_removedItem = item;
    return VisitDescend | VisitNext;
}

BOOL CScopePaneAdminProfile::OnPasted(int)
{
    m_loaded = false;
    return TRUE;
}

void CScopePaneAdminProfile::ReleaseData()
{
    // The sheet's definition was built with this node, so the sheet is closed before the node's
    // data goes.
    if (m_sheet)
        m_sheet->Close();
    m_rows.clear();
    m_previous.clear();
    // Clearing the list made the old iterator invalid; the end is a valid position again.
    m_cursor = m_rows.end();
    m_loaded = false;
    CServerChildFolder::ReleaseData();
}
