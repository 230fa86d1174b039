/*
 * Lets one user be picked as the owner of new numbers and checks the conference room limit before
 * the wizard ends. OnInitDialog fills the list with the store's users and keeps each ID as item
 * data, from which SelectedUser reads the choice. A change in the list sets the Finish button
 * anew, and m_userId is taken when the page is left or finished.
 */
#include "directory/addnumbermappingwizarduserselectionpage.h"

#include "console/msgbox.h"
#include "directory/addnumbermappingwizard.h"
#include "console/consoleids.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"

#include <climits>

CAddNumberMappingWizardUserSelectionPage::CAddNumberMappingWizardUserSelectionPage(CAddNumberMappingWizard* wizard)
    : CPropertyPage(IDD_NUMBER_MAPPING_USER, 0, IDS_NM_USER_TITLE, IDS_NM_USER_SUBTITLE), m_wizard(wizard)
{
}

void CAddNumberMappingWizardUserSelectionPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NM_USER_LIST, m_users);
}

BOOL CAddNumberMappingWizardUserSelectionPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_users.SetExtendedStyle(m_users.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_users.ModifyStyle(0, LVS_SHOWSELALWAYS);
    RECT rect{};
    m_users.GetClientRect(&rect);
    // The two columns share the client width, 200 each for 400; a list that has no width yet gets
    // 150 each.
    const int width = rect.right - rect.left > 0 ? (rect.right - rect.left) / 2 : 150;
    m_users.InsertColumn(0, LoadText(IDS_NM_USER_COLUMN_NAME).GetString(), LVCFMT_LEFT, width);
    m_users.InsertColumn(1, LoadText(IDS_NM_USER_COLUMN_DESCRIPTION).GetString(), LVCFMT_LEFT, width);
    ValueListMap users;
    if (m_wizard->m_access && m_wizard->m_access->GetValueListMap(&users, 0)) {
        int row = 0;
        for (const auto& [id, item] : users) {
            const int index = m_users.InsertItem(row++, item.Text.GetString());
            m_users.SetItemText(index, 1, item.Description.GetString());
            m_users.SetItemData(index, static_cast<DWORD_PTR>(id));
        }
    }
    // This sets only where a range selection starts and selects no row, so Finish stays disabled
    // until a user is picked.
    m_users.SetSelectionMark(0);
    return TRUE;
}

// 0 stands for no selection, and UpdateButtons and OnWizardFinish test the ID as a flag.
int CAddNumberMappingWizardUserSelectionPage::SelectedUser() const
{
    const int index = m_users.GetNextItem(-1, LVNI_SELECTED);
    return index < 0 ? 0 : static_cast<int>(m_users.GetItemData(index));
}

void CAddNumberMappingWizardUserSelectionPage::UpdateButtons()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(SelectedUser() ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
}

BOOL CAddNumberMappingWizardUserSelectionPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    UpdateButtons();
    return result;
}

BOOL CAddNumberMappingWizardUserSelectionPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_NM_USER_LIST && header->code == LVN_ITEMCHANGED)
        UpdateButtons();
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL CAddNumberMappingWizardUserSelectionPage::OnKillActive()
{
    m_userId = SelectedUser();
    return CPropertyPage::OnKillActive();
}

BOOL CAddNumberMappingWizardUserSelectionPage::OnWizardFinish()
{
    m_userId = SelectedUser();
    CAccessCDS* access = m_wizard->m_access;
    // INT_MAX stands for no limit, in which case the user's record is not fetched.
    int maximum = INT_MAX;
    if (m_userId && access && access->GetMaximumNumberOfConferenceRooms(&maximum) && maximum != INT_MAX) {
        UserListRecord* user = nullptr;
        if (access->GetUser(m_userId, &user) && user) {
            const bool conference = user->ConferenceUser != 0;
            // The flag is copied first, as the record must not be read after it is freed.
            access->FreeUserRecord(user);
            const int rooms = access->GetNumberOfConferenceRooms();
            // A negative room count is taken as 0. With a maximum of 10 and 8 rooms in use, 2 new
            // numbers pass and 3 are refused; returning FALSE keeps the wizard open.
            if (conference && (rooms < 0 ? 0 : rooms) + m_wizard->GetRangeCount() > maximum) {
                CMsgBox(GetSafeHwnd()).ShowError(IDS_APP_TITLE, IDS_NM_CONFERENCE_ROOMS);
                return FALSE;
            }
        }
    }
    return CPropertyPage::OnWizardFinish();
}
