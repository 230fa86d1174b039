// The users node's console sheets of users: one per user, run by a sheet controller that the
// user's cache entry keeps, and the row brought up to date after a save.
#include "users/userfolder.h"

#include "console/pbxserver.h"
#include "console/usercacheentry.h"
#include "console/util/stringhelpers.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "users/userconsolesheet.h"
#include "users/userdata.h"
#include "users/userlisttexts.h"
#include "users/usersheetdef.h"

#include <algorithm>

namespace {
// Pages of a user's console sheet.
constexpr int kUserSheetPages = 5;
// Longest number and forwarding lists a row keeps after a change.
constexpr int kRowListLength = 100;
} // namespace

// ---- the user's console sheet ----

UserConsoleSheet* CUserFolder::OpenSheetOf(const UserCacheEntry* entry)
{
    auto* sheet = entry ? dynamic_cast<UserConsoleSheet*>(entry->sheet) : nullptr;
    return sheet && sheet->controller && sheet->controller->IsOpen() ? sheet : nullptr;
}

int CUserFolder::GetResultPageCount(LPARAM item)
{
    return ItemOf(item) ? kUserSheetPages : 0;
}

BOOL CUserFolder::CreateResultPage(LPARAM item, int index, LPARAM, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (page)
        *page = nullptr;
    UserItem* it = ItemOf(item);
    if (!it || !it->entry || !it->entry->row || !Access())
        return FALSE;
    UserCacheEntry* entry = it->entry;
    auto* sheet = dynamic_cast<UserConsoleSheet*>(entry->sheet);
    if (index == 0) {
        // One sheet per user, whichever list opened it: a second request brings it forward.
        if (UserConsoleSheet* open = OpenSheetOf(entry)) {
            open->controller->Activate();
            return FALSE;
        }
        delete entry->sheet;
        sheet = new UserConsoleSheet;
        entry->sheet = sheet;
        sheet->folder = this;
        sheet->block.owner = this;
        sheet->block.value = reinterpret_cast<LPARAM>(entry);
        sheet->block.itemId = it->itemId;
        sheet->controller = std::make_unique<CSheetController>(this, MakeUserSheetDef(this, entry));
        if (std::find(m_sheetUsers.begin(), m_sheetUsers.end(), it->userId) == m_sheetUsers.end())
            m_sheetUsers.push_back(it->userId);
    }
    if (!sheet || sheet->folder != this)
        return FALSE;
    const BOOL made = sheet->controller->CreatePage(index, reinterpret_cast<LPARAM>(&sheet->block), notifyHandle, page);
    if (index == 0)
        sheet->firstPage = made ? sheet->controller->PageAt(0) : nullptr;
    return made;
}

UserCacheEntry* CUserFolder::SheetEntryOf(LPARAM param) const
{
    // The console hands back the block's value: a cache entry whose sheet this node opened.
    CPBXServer* server = GetServer();
    if (!server)
        return nullptr;
    for (int userId : m_sheetUsers) {
        UserCacheEntry* entry = server->FindCachedUser(userId);
        if (entry && reinterpret_cast<LPARAM>(entry) == param)
            return entry;
    }
    return nullptr;
}

UINT CUserFolder::OnPropertyChange(LPARAM param)
{
    UserCacheEntry* entry = SheetEntryOf(param);
    auto* sheet = entry ? dynamic_cast<UserConsoleSheet*>(entry->sheet) : nullptr;
    return sheet && sheet->folder == this && sheet->controller ? sheet->controller->TakeRefresh() : 0;
}

void CUserFolder::SetResultItemId(LPARAM item, LONG_PTR itemId)
{
    // Only a sheet this node opened keeps the item's id; without one no row is looked at.
    if (m_sheetUsers.empty())
        return;
    UserItem* it = ItemOf(item);
    if (!it)
        return;
    auto* sheet = it->entry ? dynamic_cast<UserConsoleSheet*>(it->entry->sheet) : nullptr;
    if (sheet && sheet->folder == this)
        sheet->block.itemId = itemId;
}

void CUserFolder::CloseOwnSheets()
{
    CPBXServer* server = GetServer();
    for (int userId : m_sheetUsers) {
        UserCacheEntry* entry = server ? server->FindCachedUser(userId) : nullptr;
        auto* sheet = entry ? dynamic_cast<UserConsoleSheet*>(entry->sheet) : nullptr;
        if (!sheet || sheet->folder != this)
            continue;
        sheet->controller->Close();
        delete sheet;
        entry->sheet = nullptr;
    }
    m_sheetUsers.clear();
}

UINT CUserFolder::UserSaved(UserCacheEntry* entry, CUserData& user)
{
    UpdateRowFromUserData(entry, user);
    // Lists by location or profile take the user in or let it go.
    MoveUserAfterChange(&user);
    return m_walkFlag ? FolderFlags::ItemDelete : FolderFlags::ItemUpdateSort;
}

void CUserFolder::UpdateRowFromUserData(UserCacheEntry* entry, CUserData& user)
{
    UserListRecord* row = entry ? entry->row : nullptr;
    if (!row || row->Self != row)
        return;
    const CClientConfig& c = user.ClientConfig;
    // Forwardings as the client record holds them: a target number unless it is the voicemail.
    struct Forwarding {
        int toVoicemail = 0;
        CString number;
    } always, busy, noAnswer;
    if (user.DefaultFwd) {
        if (c.ClientItem8) {
            always.toVoicemail = c.ClientItem10;
            if (!always.toVoicemail) always.number = c.ClientItem9.Get();
        } else if (c.ClientItem11) {
            always.toVoicemail = c.ClientItem13;
            if (!always.toVoicemail) always.number = c.ClientItem12.Get();
        }
    }
    if (c.ClientItem18) {
        busy.toVoicemail = c.ClientItem20;
        if (!busy.toVoicemail) busy.number = c.ClientItem19.Get();
    }
    if (c.ClientItem14) {
        noAnswer.toVoicemail = c.ClientItem17;
        if (!noAnswer.toVoicemail) noAnswer.number = c.ClientItem16.Get();
    }
    row->DefaultFwdToVoicemail = always.toVoicemail;
    row->BusyFwdToVoicemail = busy.toVoicemail;
    row->NoAnswerFwdToVoicemail = noAnswer.toVoicemail;

    QStringList substituted;
    for (const _SubstitutedNumberDef& n : user.SubstitutedNumbers)
        if (!(n.State & NUMBER_STATE_REMOVED))
            substituted << n.InternalNumber.q();
    QStringList forwardings;
    for (const _FaxForwardingDef& f : user.FaxForwardings)
        forwardings << (f.Type == 0 ? QStringLiteral("Fax Client") : QStringLiteral("%1/%2").arg(f.Address.q(), f.Data.q()));
    CString internal = user.GetInternalNumbersText(TRUE, FALSE);
    CString internalFax = user.GetInternalNumbersText(FALSE, TRUE);
    CString publicFax = user.GetPublicNumbersText(FALSE, TRUE);
    CString faxForwarding(forwardings.join(QStringLiteral(", ")));
    for (CString* text : {&internal, &internalFax, &publicFax, &faxForwarding})
        TruncateListWithEllipsis(*text, kRowListLength);
    CString accounts;
    if (CAccessCDS* access = Access())
        access->GetUserNTAccountsText(&accounts, user.UserID);

    UserListTexts texts;
    texts.name = &user.Name;
    texts.comment = &user.Comment;
    texts.internalNumbers = &internal;
    const CString publicNumbers = user.GetPublicNumbersText(TRUE, FALSE);
    texts.publicNumbers = &publicNumbers;
    texts.defaultFwd = &always.number;
    texts.busyFwd = &busy.number;
    texts.noAnswerFwd = &noAnswer.number;
    texts.h323Alias = &user.H323Alias;
    texts.location = &user.LocationName;
    texts.sipUserId = &user.SIPUserID;
    texts.ntAccounts = &accounts;
    texts.rightsProfile = &user.ProfileName;
    texts.featureProfile = &user.FeatureProfileName;
    const CString substitutedText(substituted.join(QStringLiteral(", ")));
    texts.substitutedNumbers = &substitutedText;
    texts.internalFaxNumbers = &internalFax;
    texts.publicFaxNumbers = &publicFax;
    texts.faxForwarding = &faxForwarding;
    UpdateUserListRecord(row, texts, user.FaxType);
    row->Locked = user.Locked;
    row->LocationID = user.LocationID;
    row->ProfileID = user.ProfileID;
    row->FeatureProfileID = user.FeatureProfileID;
    // The list's own view of the row (forwarding owners, sort keys) follows.
    if (UserItem* item = FindUserItemById(user.UserID))
        TakeRow(item);
}
