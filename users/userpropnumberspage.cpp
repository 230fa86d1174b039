/*
 * Keeps a working copy of internal numbers, either a user's fax or non-fax numbers or a group's,
 * and shows it in two lists: the internal numbers, and the public numbers mapped to them. LoadData
 * fills the copy, and the handlers change records in it by index. Removal only marks a record, so
 * the indexes kept in the list rows stay valid. Check boxes are the exception: they reach the copy
 * in OnKillActive, so that must run before SaveData hands the copy back. After a save,
 * OnSheetSaved loads the copy again.
 */
#include "users/userpropnumberspage.h"

#include "platform/mfc/ui/listcolumnfit.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/usernumberswizardhook.h"

#include <climits>

// Clicks and item changes of both lists share one handler, because the remove buttons depend on
// the selection in either list.
BEGIN_MESSAGE_MAP(CUserPropNumbersPage, CUserPropertyPage)
ON_BN_CLICKED(IDC_NUMBERS_ADD, &CUserPropNumbersPage::OnAddNumber)
ON_BN_CLICKED(IDC_NUMBERS_ADD_RANGE, &CUserPropNumbersPage::OnAddRange)
ON_BN_CLICKED(IDC_NUMBERS_ADD_PUBLIC, &CUserPropNumbersPage::OnAddPublicNumber)
ON_BN_CLICKED(IDC_NUMBERS_REMOVE, &CUserPropNumbersPage::OnRemoveNumbers)
ON_BN_CLICKED(IDC_NUMBERS_REMOVE_PUBLIC, &CUserPropNumbersPage::OnRemovePublicNumbers)
ON_NOTIFY(NM_CLICK, IDC_NUMBERS_INTERNAL, &CUserPropNumbersPage::OnListChanged)
ON_NOTIFY(NM_RCLICK, IDC_NUMBERS_INTERNAL, &CUserPropNumbersPage::OnListChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_NUMBERS_INTERNAL, &CUserPropNumbersPage::OnListChanged)
ON_NOTIFY(NM_CLICK, IDC_NUMBERS_PUBLIC, &CUserPropNumbersPage::OnListChanged)
ON_NOTIFY(NM_RCLICK, IDC_NUMBERS_PUBLIC, &CUserPropNumbersPage::OnListChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_NUMBERS_PUBLIC, &CUserPropNumbersPage::OnListChanged)
END_MESSAGE_MAP()

namespace {
// The first width is for the visibility column, the second for the number column. The fax page has
// no visibility column and uses only the second.
constexpr int kInternalColumnWidths[] = {75, 150};
constexpr int kPublicColumnWidth = 175;
// A public number's row names its record and its place among the record's public numbers.
DWORD_PTR PublicRowData(std::size_t record, std::size_t item)
{
    // The record index sits above the low 16 bits and the public number's index within them:
    // record 2, item 3 gives 131072 + 3 = 131075. The item index must stay below 65536 to keep the
    // two parts apart.
    return static_cast<DWORD_PTR>((record << 16) | item);
}
} // namespace

CUserPropNumbersPage::CUserPropNumbersPage(UINT templateId, BOOL faxNumbers)
    : CUserPropertyPage(templateId), m_bFax(faxNumbers)
{
    DeclareDialogButtons({IDC_NUMBERS_ADD, IDC_NUMBERS_ADD_RANGE, IDC_NUMBERS_ADD_PUBLIC});
}

// Both sides are reduced to true or false before they are compared, so any nonzero fax flag
// matches a fax page.
bool CUserPropNumbersPage::Shown(const _InternalNumberDef& n) const
{
    return !(n.State & NUMBER_STATE_REMOVED) && (n.IsFaxNumber != 0) == (m_bFax != FALSE);
}

// Without a group list to fall back on, a null user makes this return FALSE.
BOOL CUserPropNumbersPage::SetData(CUserData* user, CAccessServer* access)
{
    return LoadData(user, access, nullptr);
}

BOOL CUserPropNumbersPage::SaveToUserData(CUserData* user)
{
    return SaveData(user, nullptr);
}

BOOL CUserPropNumbersPage::LoadData(CUserData* user, CAccessServer* access, const std::vector<_InternalNumberDef>* groupNumbers)
{
    if (!user) {
        if (!groupNumbers || !access)
            return FALSE;
        // A group has no conference rooms: its user ID and conference flag stay 0.
        m_pAccess = access;
        // The pointer is kept beside the copy because OnSheetSaved reads through it again, so the
        // group's list must outlive the page's use of it.
        m_groupNumbers = groupNumbers;
        m_numbers = *groupNumbers;
        return TRUE;
    }
    m_pUser = user;
    m_pAccess = access;
    // The same choice between fax and other numbers is made again in OnSheetSaved; the two must
    // agree, or a save would swap the page's contents.
    if (m_bFax)
        user->GetFaxInternalNumbers(&m_numbers);
    else
        user->GetNonFaxInternalNumbers(&m_numbers);
    m_nUserId = user->UserID;
    m_bConference = user->ConferenceUser;
    return TRUE;
}

BOOL CUserPropNumbersPage::SaveData(CUserData* user, std::vector<_InternalNumberDef>* groupNumbers)
{
    if (!user) {
        // For a group the whole list is replaced by the working copy, whatever kind its numbers
        // are; the fax filter below applies to a user only.
        if (!groupNumbers)
            return FALSE;
        *groupNumbers = m_numbers;
        return TRUE;
    }
    // Removed records go too, so that saving the user deletes them from the store.
    for (const _InternalNumberDef& n : m_numbers)
        if ((n.IsFaxNumber != 0) == (m_bFax != FALSE))
            user->SetInternalNumber(n);
    return TRUE;
}

BOOL CUserPropNumbersPage::OnInitDialog()
{
    // The base call comes first, since the list controls must be bound through DoDataExchange
    // before they get styles and columns.
    CUserPropertyPage::OnInitDialog();
    if (m_bFax) {
        m_ctlInternal.SetExtendedStyle(m_ctlInternal.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // Without check boxes the number itself is column 0; on the other page it is column 1.
        // FillLists follows the same layout.
        m_ctlInternal.InsertColumn(0, LoadText(IDS_NUMBERS_COLUMN_NUMBER).GetString(), LVCFMT_LEFT, kInternalColumnWidths[1]);
    } else {
        m_ctlInternal.SetExtendedStyle(m_ctlInternal.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES |
                                       LVS_EX_GRIDLINES);
        m_ctlInternal.InsertColumn(0, LoadText(IDS_NUMBERS_COLUMN_VISIBLE).GetString(), LVCFMT_LEFT, kInternalColumnWidths[0]);
        m_ctlInternal.InsertColumn(1, LoadText(IDS_NUMBERS_COLUMN_NUMBER).GetString(), LVCFMT_LEFT, kInternalColumnWidths[1]);
    }
    m_ctlPublic.SetExtendedStyle(m_ctlPublic.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_ctlPublic.InsertColumn(0, LoadText(IDS_NUMBERS_COLUMN_NUMBER).GetString(), LVCFMT_RIGHT, kPublicColumnWidth);
    m_ctlPublic.InsertColumn(1, LoadText(IDS_NUMBERS_COLUMN_PUBLIC).GetString(), LVCFMT_LEFT, kPublicColumnWidth);
    FillLists();
    EnableButtons();
    return TRUE;
}

void CUserPropNumbersPage::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NUMBERS_INTERNAL, m_ctlInternal);
    DDX_Control(pDX, IDC_NUMBERS_PUBLIC, m_ctlPublic);
}

// Rebuilds both lists from the working copy. Selections and scroll positions are not carried over,
// so callers set the buttons again afterwards.
void CUserPropNumbersPage::FillLists()
{
    // Inserting rows and setting checks raises item-changed notifications. The flag stays set
    // until the columns are fitted, so that OnListChanged does not take them for edits.
    m_bFillingLists = true;
    m_ctlInternal.DeleteAllItems();
    m_ctlPublic.DeleteAllItems();
    const CString rowText = LoadText(IDS_NUMBERS_ROW_TEXT);
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        const _InternalNumberDef& n = m_numbers[i];
        if (!Shown(n))
            continue;
        const int row = m_ctlInternal.InsertItem(m_ctlInternal.GetItemCount(), (m_bFax ? n.Number : rowText).GetString());
        // Rows and records do not line up once a record is skipped: if record 0 is removed, row 0
        // shows record 1. Handlers therefore go through the item data, never the row number.
        m_ctlInternal.SetItemData(row, static_cast<DWORD_PTR>(i));
        if (!m_bFax) {
            m_ctlInternal.SetItemText(row, 1, n.Number.GetString());
            m_ctlInternal.SetCheck(row, n.Hide == 0);
        }
    }
    // The public list has one row per public number: an internal number with three of them repeats
    // in three rows, and one with none has no row here.
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        const _InternalNumberDef& n = m_numbers[i];
        if (!Shown(n))
            continue;
        for (std::size_t k = 0; k < n.PublicNumbers.size(); ++k) {
            if (n.PublicNumbers[k].State & NUMBER_STATE_REMOVED)
                continue;
            const int row = m_ctlPublic.InsertItem(m_ctlPublic.GetItemCount(), n.Number.GetString());
            m_ctlPublic.SetItemText(row, 1, n.PublicNumbers[k].Number.GetString());
            m_ctlPublic.SetItemData(row, PublicRowData(i, k));
        }
    }
    // The visibility column's text is longer than its heading.
    FitListColumnsToContents(m_ctlInternal);
    FitListColumnsToContents(m_ctlPublic);
    m_bFillingLists = false;
}

// Decides both whether the add buttons are enabled and whether RunAddWizard starts, so an override
// in a derived page governs both.
BOOL CUserPropNumbersPage::MayAdd() const
{
    return CUserNumbersWizardHook::IsSet() ? TRUE : FALSE;
}

void CUserPropNumbersPage::EnableButtons()
{
    const BOOL mayAdd = MayAdd();
    for (int id : {IDC_NUMBERS_ADD, IDC_NUMBERS_ADD_RANGE, IDC_NUMBERS_ADD_PUBLIC})
        EnableControl(id, mayAdd);
    EnableControl(IDC_NUMBERS_REMOVE, m_ctlInternal.GetSelectedCount() > 0);
    EnableControl(IDC_NUMBERS_REMOVE_PUBLIC, m_ctlPublic.GetSelectedCount() > 0);
}

void CUserPropNumbersPage::OnListChanged(NMHDR* header, LRESULT* result)
{
    // A number ticked or cleared for the phonebooks is an edit.
    if (header && header->code == LVN_ITEMCHANGED && header->idFrom == IDC_NUMBERS_INTERNAL && !m_bFillingLists) {
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
        // The check box is held in the state image bits. A mere selection change leaves these bits
        // equal, the XOR masks to 0, and the page is not marked as modified. The cast above relies
        // on the test for LVN_ITEMCHANGED.
        if ((item->uOldState ^ item->uNewState) & LVIS_STATEIMAGEMASK)
            SetModified();
    }
    EnableButtons();
    if (result)
        *result = 0;
}

BOOL CUserPropNumbersPage::RunAddWizard(int mode, UINT titleId)
{
    if (!MayAdd())
        return FALSE;
    UserNumbersWizardRun run;
    run.mode = mode;
    run.titleId = titleId;
    run.access = Cds();
    // The wizard gets the working copy itself, not a duplicate. Only the single-number mode also
    // gets a separate record as its target, which is appended below after Finish.
    run.numbers = &m_numbers;
    run.fax = m_bFax;
    // A new number is kept apart until Finish: a cancelled wizard leaves the copy as it was.
    _InternalNumberDef added;
    if (mode == UserNumbersWizardRun::NewNumber)
        run.target = &added;
    if (!CUserNumbersWizardHook::Run(this, run))
        return FALSE;
    if (mode == UserNumbersWizardRun::NewNumber) {
        added.Number = run.number;
        // The wizard answers in terms of visible while the record stores hidden, so the value is
        // inverted.
        added.Hide = run.visible ? 0 : 1;
        added.State = NUMBER_STATE_NEW;
        added.IsFaxNumber = m_bFax ? 1 : 0;
        m_numbers.push_back(added);
    }
    FillLists();
    EnableButtons();
    SetModified();
    return TRUE;
}

void CUserPropNumbersPage::OnAddNumber() { RunAddWizard(UserNumbersWizardRun::NewNumber, IDS_NUMBERS_ADD_TITLE); }
void CUserPropNumbersPage::OnAddRange() { RunAddWizard(UserNumbersWizardRun::NewRange, IDS_NUMBERS_ADD_RANGE_TITLE); }
void CUserPropNumbersPage::OnAddPublicNumber()
{
    RunAddWizard(UserNumbersWizardRun::NewPublicNumber, IDS_NUMBERS_ADD_PUBLIC_TITLE);
}

// Only numbers with a nonzero ID count as stored; if none of the rows has one, or there is no
// store, removal needs no question. With three rows selected, one of them new, two IDs are checked
// but the question still speaks of three numbers.
bool CUserPropNumbersPage::MayRemove(const std::vector<int>& rows)
{
    CAccessCDS* cds = Cds();
    std::vector<int> stored;
    for (int row : rows)
        if (const int id = m_numbers[m_ctlInternal.GetItemData(row)].InternalNumberID; id != 0)
            stored.push_back(id);
    if (!cds || stored.empty())
        return true;
    CString question;
    if (rows.size() == 1)
        question.FormatMessage(IDS_NUMBERS_REMOVE_ONE, m_numbers[m_ctlInternal.GetItemData(rows.front())].Number.GetString());
    else
        question.FormatMessage(IDS_NUMBERS_REMOVE_MANY, static_cast<int>(rows.size()));
    // A setting elsewhere that the removal clears is named before the administrator decides, as
    // the users' and groups' deletions name it; a removal that clears none asks nothing.
    const CString plain = question;
    // The call may extend the question. The copy taken before it shows whether it did: equal texts
    // mean nothing else is cleared. If the call fails, the error is shown and nothing is removed.
    if (!cds->AddDeletionClears("internal_numbers", stored, &question)) {
        SheetBox().ShowErrorIdText(IDS_NUMBERS_REMOVE_CAPTION, cds->GetLastErrorText());
        return false;
    }
    return question == plain || SheetBox().AskYesNoIdText(IDS_NUMBERS_REMOVE_CAPTION, question, TRUE);
}

void CUserPropNumbersPage::OnRemoveNumbers()
{
    std::vector<int> rows;
    for (int row = 0; row < m_ctlInternal.GetItemCount(); ++row)
        if (m_ctlInternal.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(row);
    if (rows.empty() || !MayRemove(rows))
        return;
    // From the highest row down, so that the rows still to come keep their index.
    for (int row = m_ctlInternal.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_ctlInternal.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // The flag is added to the others, and the record keeps its place in the vector, so the
        // item data of the remaining rows still fits.
        m_numbers[m_ctlInternal.GetItemData(row)].State |= NUMBER_STATE_REMOVED;
        m_ctlInternal.DeleteItem(row);
    }
    // A full refill is needed because the public numbers of a removed record must leave the other
    // list too.
    FillLists();
    EnableButtons();
    SetModified();
}

void CUserPropNumbersPage::OnRemovePublicNumbers()
{
    for (int row = m_ctlPublic.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_ctlPublic.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        const DWORD_PTR data = m_ctlPublic.GetItemData(row);
        // Takes apart what PublicRowData packed: 131075 gives record 2 and item 3. The entry is
        // marked, not erased, so the places held by the remaining rows do not shift and no refill
        // is needed.
        m_numbers[data >> 16].PublicNumbers[data & 0xFFFF].State |= NUMBER_STATE_REMOVED;
        m_ctlPublic.DeleteItem(row);
    }
    EnableButtons();
    SetModified();
}

BOOL CUserPropNumbersPage::OnKillActive()
{
    // Fax numbers have no check boxes: their hide flags stay as they are.
    for (int row = 0; !m_bFax && row < m_ctlInternal.GetItemCount(); ++row) {
        _InternalNumberDef& n = m_numbers[m_ctlInternal.GetItemData(row)];
        const BOOL visible = m_ctlInternal.GetCheck(row);
        // Compares visibility on both sides, so only a real difference marks the record as
        // changed. A record with Hide 1 and a ticked box becomes Hide 0; an untouched one keeps
        // its state.
        if ((n.Hide == 0) != (visible != FALSE)) {
            n.Hide = visible ? 0 : 1;
            n.State |= NUMBER_STATE_CHANGED;
        }
    }
    return CUserPropertyPage::OnKillActive();
}

// Applies only to a conference user with a nonzero ID and a store at hand. If the maximum cannot
// be read or is INT_MAX, or the user's stored count is negative, the check is skipped and the page
// passes.
BOOL CUserPropNumbersPage::ConferenceRoomsFit()
{
    CAccessCDS* cds = Cds();
    if (!m_bConference || m_nUserId == 0 || !cds)
        return TRUE;
    int maximum = 0;
    if (!cds->GetMaximumNumberOfConferenceRooms(&maximum) || maximum == INT_MAX)
        return TRUE;
    const int stored = cds->GetUserInternalNumberCount(m_nUserId);
    if (stored < 0)
        return TRUE;
    const int inUse = cds->GetNumberOfConferenceRooms();
    // The user's stored numbers are taken out of the total and the listed rows put in their place.
    // With a maximum of 10, 9 in use and 3 stored, 4 rows give 10 and pass, while 5 give 11 and
    // are refused.
    if (inUse - stored + m_ctlInternal.GetItemCount() > maximum) {
        SheetBox().ShowError(IDS_APP_TITLE, IDS_NUMBERS_CONFERENCE_LIMIT);
        return FALSE;
    }
    return TRUE;
}

BOOL CUserPropNumbersPage::OnApply()
{
    // The limit is checked before the base class applies anything, so a refusal leaves the page
    // open with its input.
    if (!ConferenceRoomsFit())
        return FALSE;
    return CUserPropertyPage::OnApply();
}

void CUserPropNumbersPage::OnSheetSaved()
{
    if (m_pUser && m_bFax)
        m_pUser->GetFaxInternalNumbers(&m_numbers);
    else if (m_pUser)
        m_pUser->GetNonFaxInternalNumbers(&m_numbers);
    else if (m_groupNumbers)
        m_numbers = *m_groupNumbers;
    else
        return;
    // The working copy is renewed even for a page without a window; only the lists need one.
    if (GetSafeHwnd()) {
        FillLists();
        EnableButtons();
    }
}
