/*
 * Shows the users paired with the page's user in two lists, one for each kind of special relation,
 * and runs the wizards that pair or unpair them. The lists come from the record's
 * SpecialRelations, with names from the selection source; without a record or a source they stay
 * empty. Each button passes MayStartWizard before RunSetup or RunRemoval holds the busy mark
 * around its wizard. Afterwards the lists are filled again from the record: Refresh reloads it
 * first, ShowStoredRelations takes it as it is.
 */
#include "users/userpropertiesmgrsecretary.h"

#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/usereditpage.h"
#include "users/userdata.h"
#include "users/userfolder.h"
#include "users/userids.h"
#include "users/mgrsecretarywizard.h"
#include "users/removemgrsecretarywizard.h"

#include <QAbstractButton>

BEGIN_MESSAGE_MAP(CUserPropertiesMgrSecretary, CUserPropertyPage)
ON_BN_CLICKED(IDC_MGR_ADD_SECRETARY, &CUserPropertiesMgrSecretary::OnAddSecretary)
ON_BN_CLICKED(IDC_MGR_ADD_MANAGER, &CUserPropertiesMgrSecretary::OnAddManager)
ON_BN_CLICKED(IDC_MGR_REMOVE_SECRETARY, &CUserPropertiesMgrSecretary::OnRemoveSecretary)
ON_BN_CLICKED(IDC_MGR_REMOVE_MANAGER, &CUserPropertiesMgrSecretary::OnRemoveManager)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MGR_MANAGERS, &CUserPropertiesMgrSecretary::OnManagersChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MGR_SECRETARIES, &CUserPropertiesMgrSecretary::OnSecretariesChanged)
END_MESSAGE_MAP()

namespace {
constexpr int kPartyImage = 4;
constexpr int kPageColumnMargin = 4;
constexpr int kRightChangeUser = 1;
} // namespace

CUserPropertiesMgrSecretary::CUserPropertiesMgrSecretary() : CUserPropertyPage(IDD_USER_MGR_SECRETARY)
{
    // The pairing wizards save both users themselves: the page has nothing for Apply.
    DeclareDialogButtons({IDC_MGR_ADD_MANAGER, IDC_MGR_ADD_SECRETARY, IDC_MGR_REMOVE_MANAGER, IDC_MGR_REMOVE_SECRETARY});
}

// Only the record is required. A null access object is accepted, and the button states then treat
// the right to change users as given.
BOOL CUserPropertiesMgrSecretary::SetData(CUserData* user, CAccessServer* access)
{
    if (!user)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    return TRUE;
}

void CUserPropertiesMgrSecretary::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MGR_MANAGERS, m_ctlManagers);
    DDX_Control(pDX, IDC_MGR_SECRETARIES, m_ctlSecretaries);
}

BOOL CUserPropertiesMgrSecretary::OnInitDialog()
{
    // The base call comes first because its data exchange attaches the two list controls used
    // below.
    CUserPropertyPage::OnInitDialog();
    const CString name = m_pUser ? m_pUser->Name : CString();
    CString text;
    text.FormatMessage(IDS_MGR_MANAGERS_OF, name.GetString());
    SetDlgItemText(IDC_MGR_MANAGERS_LABEL, text.GetString());
    text.FormatMessage(IDS_MGR_SECRETARIES_OF, name.GetString());
    SetDlgItemText(IDC_MGR_SECRETARIES_LABEL, text.GetString());
    m_images.Create(IDB_MGR_IMAGES, 16, 20, RGB(0, 255, 0));
    // Both lists take their column width from the managers list: a list 200 wide gets a column of
    // 196.
    RECT r{};
    m_ctlManagers.GetWindowRect(&r);
    for (CListCtrl* list : {&m_ctlManagers, &m_ctlSecretaries}) {
        list->SetImageList(&m_images, LVSIL_SMALL);
        list->InsertColumn(0, LoadText(IDS_COLUMN_NAME).GetString(), LVCFMT_LEFT, r.right - r.left - kPageColumnMargin);
    }
    Fill(m_ctlManagers, ManagerKind);
    Fill(m_ctlSecretaries, SecretaryKind);
    // The states depend on the row counts, so this has to follow both fills.
    SetButtonStates();
    // SetButtonStates checks the right itself for three of the buttons on each later refill. The
    // add-manager button is the one it does not touch, so without the right that button stays off
    // because of this loop.
    if (m_pAccess && !m_pAccess->HasRight(kRightChangeUser))
        for (int id : {IDC_MGR_ADD_MANAGER, IDC_MGR_REMOVE_MANAGER, IDC_MGR_REMOVE_SECRETARY, IDC_MGR_ADD_SECRETARY})
            EnableControl(id, FALSE);
    return TRUE;
}

// Walks the relations in record order and inserts each match at row 0, which reverses them:
// relations to users 5, 8 and 9 show as 9, 8, 5. A null existing set means that no relation is
// dropped for being absent from the store.
void CUserPropertiesMgrSecretary::Fill(CListCtrl& list, int kind, const std::unordered_set<int>* existing)
{
    // Returns before the list is emptied, so without a record or a source the rows stay as they
    // are.
    if (!m_pUser || !m_selection)
        return;
    std::vector<UserSelectionEntry> entries;
    m_selection(&entries);
    list.DeleteAllItems();
    const auto& relations = m_pUser->SpecialRelations;
    for (std::size_t i = 0; i < relations.size(); ++i) {
        if (relations[i].Kind != kind)
            continue;
        // The last relation ends up first; a relation to a user who is gone shows no row.
        if (existing && !existing->count(relations[i].UserID))
            continue;
        for (const UserSelectionEntry& e : entries) {
            if (e.userId != relations[i].UserID)
                continue;
            const UINT state = i == 0 ? LVIS_FOCUSED : 0;
            // The user id travels as the row's item data; RunRemoval reads it back to know whom to
            // load.
            list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, 0, e.name.GetString(), state, state,
                            kPartyImage, static_cast<LPARAM>(e.userId));
        }
    }
}

// Selects the first row of each list that has one, so that a remove button switched on here has a
// row to work on. With two managers and no secretary, removing a manager and adding a secretary
// are possible, removing a secretary is not.
void CUserPropertiesMgrSecretary::SetButtonStates()
{
    const BOOL mayChange = !m_pAccess || m_pAccess->HasRight(kRightChangeUser);
    const int secretaries = m_ctlSecretaries.GetItemCount();
    if (secretaries > 0)
        m_ctlSecretaries.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EnableControl(IDC_MGR_REMOVE_SECRETARY, mayChange && secretaries > 0);
    // A user has at most one secretary here.
    EnableControl(IDC_MGR_ADD_SECRETARY, mayChange && secretaries == 0);
    const int managers = m_ctlManagers.GetItemCount();
    if (managers > 0)
        m_ctlManagers.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EnableControl(IDC_MGR_REMOVE_MANAGER, mayChange && managers > 0);
}

// Once the selection moves, the button follows the selected rows instead of the row count, so
// clearing the selection switches it off.
void CUserPropertiesMgrSecretary::OnManagersChanged(NMHDR*, LRESULT* result)
{
    const BOOL mayChange = !m_pAccess || m_pAccess->HasRight(kRightChangeUser);
    EnableControl(IDC_MGR_REMOVE_MANAGER, mayChange && m_ctlManagers.GetSelectedCount() > 0);
    if (result)
        *result = 0;
}

void CUserPropertiesMgrSecretary::OnSecretariesChanged(NMHDR*, LRESULT* result)
{
    const BOOL mayChange = !m_pAccess || m_pAccess->HasRight(kRightChangeUser);
    EnableControl(IDC_MGR_REMOVE_SECRETARY, mayChange && m_ctlSecretaries.GetSelectedCount() > 0);
    if (result)
        *result = 0;
}

// An enabled Apply button is taken as the sign of pending changes. Without a sheet or such a
// button there are none.
BOOL CUserPropertiesMgrSecretary::SheetHasUnappliedChanges() const
{
    CPropertySheet* sheet = GetSheet();
    QAbstractButton* apply = sheet ? sheet->GetButton(PSBTN_APPLYNOW) : nullptr;
    return apply && apply->isEnabled();
}

BOOL CUserPropertiesMgrSecretary::MayStartWizard()
{
    // The pairing wizards save both users' records: changes of the other pages would be lost (a
    // removal reloads the record) or saved unasked (a pairing saves it).
    if (SheetHasUnappliedChanges()) {
        SheetBox().ShowInfo(IDS_APP_TITLE, IDS_MGR_APPLY_FIRST);
        return FALSE;
    }
    // Without a record or a store connection the wizard does not start, and no message is shown.
    return m_pUser && Cds() ? TRUE : FALSE;
}

void CUserPropertiesMgrSecretary::OnAddManager() { RunSetup(TRUE); }
void CUserPropertiesMgrSecretary::OnAddSecretary() { RunSetup(FALSE); }
void CUserPropertiesMgrSecretary::OnRemoveManager() { RunRemoval(TRUE); }
void CUserPropertiesMgrSecretary::OnRemoveSecretary() { RunRemoval(FALSE); }

// Needs the selection source as well, since the wizard picks from its entries. A wizard that does
// not finish leaves record and lists alone.
void CUserPropertiesMgrSecretary::RunSetup(BOOL chooseManager)
{
    if (!MayStartWizard() || !m_selection)
        return;
    // A list of its own, so the ids can be overwritten below. A relation of either kind to user 12
    // turns the entry with id 12 into -1; the entry itself stays in the list.
    std::vector<UserSelectionEntry> entries;
    m_selection(&entries);
    // Users already paired with this one are not offered.
    for (UserSelectionEntry& e : entries)
        for (const CUserData::SpecialRelation& r : m_pUser->SpecialRelations)
            if (r.UserID == e.userId)
                e.userId = -1;
    if (m_busy)
        m_busy(true);
    MgrSecretaryWizard wizard;
    const BOOL finished = wizard.Run(this, m_pUser, Cds(), m_relations, &entries, chooseManager);
    if (m_busy)
        m_busy(false);
    if (finished)
        Refresh();
}

// The flag picks the list: when the page's user is the secretary, the other party is the row
// selected in the managers list, otherwise the one in the secretaries list.
void CUserPropertiesMgrSecretary::RunRemoval(BOOL pageUserIsSecretary)
{
    if (!MayStartWizard())
        return;
    CListCtrl& list = pageUserIsSecretary ? m_ctlManagers : m_ctlSecretaries;
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    CAccessCDS* access = Cds();
    // Lives on the stack until this method returns; the wizard works on it through a pointer.
    CUserData other;
    other.SkipLocalHotKeyTest = TRUE;
    other.AccessServer = access;
    other.UserID = static_cast<int>(list.GetItemData(row));
    BOOL read = FALSE;
    {
        CWaitCursor wait;
        // Both records are read anew before the wizard changes them. The page's user is reloaded
        // only if the other one could be read, and this reload is why unapplied changes had to be
        // ruled out first.
        read = other.Load() == 0 && m_pUser->Load() == 0;
    }
    if (!read) {
        // The row's text is read before the lists are filled again, which deletes the rows.
        SheetBox().ShowErrorIdText(IDS_APP_TITLE, CUserFolder::NameText(IDS_USER_NOT_READ, list.GetItemText(row, 0)) + L"\n\n" +
                                                      access->GetLastErrorText());
        ShowStoredRelations();
        return;
    }
    if (m_busy)
        m_busy(true);
    RemoveMgrSecretaryWizard wizard;
    // The secretary's record goes first and the manager's second in both calls; only which of them
    // is the page's user changes.
    const BOOL removed = pageUserIsSecretary ? wizard.Run(GetParent(), m_pUser, &other, access, m_relations, TRUE)
                                             : wizard.Run(GetParent(), &other, m_pUser, access, m_relations, FALSE);
    if (m_busy)
        m_busy(false);
    // A removal reloads the record, a failed save only refills the lists, and a wizard ended in
    // another way changes nothing here.
    if (removed)
        Refresh();
    else if (wizard.SaveFailed())
        ShowStoredRelations();
}

void CUserPropertiesMgrSecretary::Refresh()
{
    {
        CWaitCursor wait;
        m_pUser->SkipLocalHotKeyTest = TRUE;
        m_pUser->Load();
    }
    ShowStoredRelations();
}

void CUserPropertiesMgrSecretary::ShowStoredRelations()
{
    // The node's list may still hold a user another console deleted; without an answer from the
    // store the list is shown as the node has it.
    std::unordered_set<int> existing;
    CAccessCDS* access = Cds();
    bool asked = false;
    if (access) {
        CWaitCursor wait;
        asked = access->ExistingUsers(&existing);
    }
    // The flag tells an empty answer from no answer: an empty set that was answered hides every
    // row, while null filters nothing.
    Fill(m_ctlManagers, ManagerKind, asked ? &existing : nullptr);
    Fill(m_ctlSecretaries, SecretaryKind, asked ? &existing : nullptr);
    SetButtonStates();
}

// relationsOf is copied into the setup function, which runs after this call has returned. The page
// keeps the folder as a bare pointer, so the folder must outlive it. Without a folder the lists
// stay empty and RunSetup does nothing.
SheetPageDef CUserPropertiesMgrSecretary::PageDef(std::function<CRelationData*(UserSheetData&)> relationsOf)
{
    return UserEditPage<CUserPropertiesMgrSecretary>(IDD_USER_MGR_SECRETARY, [relationsOf](CUserPropertiesMgrSecretary& page, UserSheetData& d) {
        if (CUserFolder* folder = d.folder) {
            page.SetSelectionSource([folder](std::vector<UserSelectionEntry>* out) { folder->GetUserSelectionEntries(out); });
            page.SetBusyMark([folder](bool busy) { folder->MarkBusy(busy); });
        }
        if (relationsOf)
            page.SetRelations(relationsOf(d));
    });
}
