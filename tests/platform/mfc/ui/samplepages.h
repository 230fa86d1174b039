/*
 * Supplies the pages, wizard pages and dialog that the sheet tests put into property sheets. Data
 * starts in public members, DoDataExchange carries it to the controls and back, and the members
 * keep the result after the window is gone. The handlers count their calls, so a test can check
 * not only the values but how often an event arrived. CGeneralPage and CNetworkPage only declare
 * message maps, so the program using them has to define the maps.
 */
#pragma once
// Sample pages, wizard pages and a dialog over the forms of the sample resource library.
#include "platform/mfc/ui/checklistbox.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/propertypage.h"
#include "platform/mfc/ui/propertysheet.h"

constexpr UINT IDD_SAMPLE_GENERAL = 101;
constexpr UINT IDD_SAMPLE_NETWORK = 102;
constexpr UINT IDD_SAMPLE_WELCOME = 201;
constexpr UINT IDD_SAMPLE_DETAILS = 202;
constexpr UINT IDD_SAMPLE_DONE = 203;
constexpr UINT IDD_SAMPLE_DETAIL_DIALOG = 301;
// The same dialog from a form whose top widget is a QDialog, as Designer makes a dialog.
constexpr UINT IDD_SAMPLE_DIALOG_FORM = 302;
constexpr int IDC_NAME = 1001;
constexpr int IDC_ACTIVE = 1002;
constexpr int IDC_KIND = 1003;
constexpr int IDC_NOTE = 1004;
constexpr int IDC_PORT = 1010;
constexpr int IDC_MODE_A = 1011;
constexpr int IDC_MODE_B = 1012;
constexpr int IDC_LIST = 1014;
constexpr int IDC_ADDRESS = 1015;
constexpr int IDC_OPEN_DETAILS = 1016;
constexpr int IDC_WIZ_NAME = 2001;
constexpr int IDC_WIZ_LEVEL = 2002;
constexpr int IDC_WIZ_TRUNK = 2003;
constexpr int IDC_DONE_TEXT = 1030;
constexpr int IDC_DETAIL = 3001;
constexpr UINT IDS_SAMPLE_CAPTION = 5001;
constexpr UINT IDS_DETAILS_TITLE = 5002;
constexpr UINT IDS_DETAILS_SUBTITLE = 5003;
constexpr UINT IDS_WIZARD_CAPTION = 5004;
// First of three consecutive strings, 5005 to 5007, which CGeneralPage loads in a loop; the ids
// must stay in a row.
constexpr UINT IDS_LEVEL_LOW = 5005;
constexpr UINT IDS_CREATE_NOW = 5008;

class CDetailDialog : public CDialog {
public:
    explicit CDetailDialog(CWnd* parent) : CDialog(IDD_SAMPLE_DETAIL_DIALOG, parent) {}
    // The caller sets m_text before DoModal and reads it after IDOK.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_DETAIL, m_text); }
    CString m_text;
};

class CGeneralPage : public CPropertyPage {
public:
    CGeneralPage() : CPropertyPage(IDD_SAMPLE_GENERAL) {}
    BOOL OnInitDialog() override
    {
        // Must come first: the base call runs the exchange that attaches m_combo to its control,
        // and AddString needs that control.
        CPropertyPage::OnInitDialog();
        for (UINT id = IDS_LEVEL_LOW; id < IDS_LEVEL_LOW + 3; ++id) {
            CString s;
            s.LoadString(id);
            m_combo.AddString(s);
        }
        // The exchange set the index while the list was still empty, so the choice is made again
        // now that the strings are there.
        m_combo.SetCurSel(m_kind);
        SetDlgItemText(IDC_NOTE, m_note);
        // Set last, so that change events raised while the fields are filled are not counted as
        // edits.
        m_ready = true;
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_KIND, m_combo);
        DDX_Text(pDX, IDC_NAME, m_name);
        // Has to follow the DDX_Text of the same field, because a DDV check reports on the control
        // exchanged just before it.
        DDV_MaxChars(pDX, m_name, 20);
        DDX_Check(pDX, IDC_ACTIVE, m_active);
        DDX_CBIndex(pDX, IDC_KIND, m_kind);
    }
    BOOL OnKillActive() override
    {
        ++m_killCount;
        // The base call moves the controls into the members and fails if a check fails, so m_name
        // is current only after it succeeds.
        if (!CPropertyPage::OnKillActive())
            return FALSE;
        if (m_name.IsEmpty()) {
            MessageBoxW(GetSafeHwnd(), L"A name is needed.", L"Sample", MB_ICONERROR);
            GetDlgItem(IDC_NAME)->SetFocus();
            // FALSE keeps this page active, which stops both a tab change and OK.
            return FALSE;
        }
        return TRUE;
    }
    BOOL OnApply() override
    {
        ++m_applyCount;
        return CPropertyPage::OnApply();
    }
    void OnNameChange()
    {
        // Setting the fields at start-up changes nothing the user did.
        if (!m_ready)
            return;
        ++m_nameChanges;
        SetModified();
    }
    void OnKindChange() { ++m_kindChanges; }
    void OnActiveClicked() { ++m_activeClicks; }

    CComboBox m_combo;
    CString m_name = L"Start";
    CString m_note;
    int m_active = 0;
    int m_kind = 0;
    int m_applyCount = 0;
    int m_killCount = 0;
    int m_nameChanges = 0;
    int m_kindChanges = 0;
    int m_activeClicks = 0;
    bool m_ready = false;
    DECLARE_MESSAGE_MAP()
};

class CNetworkPage : public CPropertyPage {
public:
    CNetworkPage() : CPropertyPage(IDD_SAMPLE_NETWORK) {}
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        // Checkboxes are state images of the rows, which is why OnListChanged finds check changes
        // in the item state.
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
        m_list.InsertColumn(0, L"Trunk", LVCFMT_LEFT, 160);
        m_list.InsertColumn(1, L"Channels", LVCFMT_RIGHT, 80);
        const wchar_t* names[] = {L"North", L"South", L"East"};
        for (int i = 0; i < 3; ++i) {
            m_list.InsertItem(i, names[i]);
            // Gives 30, 60 and 90 channels.
            m_list.SetItemText(i, 1, std::to_wstring(30 * (i + 1)).c_str());
            // Row data is 100, 101 and 102, so it can't be mistaken for a row index in
            // m_selectedData.
            m_list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_PORT, m_port);
        DDV_MinMaxInt(pDX, m_port, 1, 65535);
        // Takes the first button of the group; m_mode is the index within it, 0 for IDC_MODE_A and
        // 1 for IDC_MODE_B.
        DDX_Radio(pDX, IDC_MODE_A, m_mode);
        DDX_IPAddress(pDX, IDC_ADDRESS, m_address);
    }
    void OnDetails()
    {
        CDetailDialog dlg(this);
        dlg.m_text = m_detail;
        // Any answer other than IDOK leaves m_detail as it was.
        if (dlg.DoModal() == IDOK)
            m_detail = dlg.m_text;
    }
    void OnListChanged(NMHDR* header, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
        // Only the step from unselected to selected counts; losing the selection or a mere focus
        // change keeps the stored value.
        if ((nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED))
            m_selectedData = nm->lParam;
        // The XOR leaves the bits that differ, so a change of selection alone does not count as a
        // check change.
        if ((nm->uNewState ^ nm->uOldState) & LVIS_STATEIMAGEMASK)
            ++m_checkChanges;
    }
    void OnListDoubleClick(NMHDR* header, LRESULT*) { m_doubleClicked = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem; }

    CListCtrl m_list;
    int m_port = 5060;
    int m_mode = 0;
    DWORD m_address = 0;
    CString m_detail = L"none";
    LPARAM m_selectedData = -1;
    int m_checkChanges = 0;
    // Starts at -2 because -1 is what a double click outside the rows reports.
    int m_doubleClicked = -2;
    DECLARE_MESSAGE_MAP()
};

// Wizard pages set their buttons by their place, as every wizard of the console does.
class CWizardPage : public CPropertyPage {
public:
    CWizardPage(UINT templateId, UINT titleId, UINT subTitleId, DWORD buttons)
        : CPropertyPage(templateId, 0, titleId, subTitleId), m_buttons(buttons)
    {
        // A page without a title hides the wizard's header area; the flag is set before the page
        // is added to a sheet.
        if (!titleId)
            m_psp.dwFlags |= PSP_HIDEHEADER;
    }
    BOOL OnSetActive() override
    {
        ++m_setActiveCount;
        // Posted, not sent: the buttons follow only when pending messages are handled, so a test
        // must process them before it looks at the buttons.
        GetSheet()->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_buttons));
        return CPropertyPage::OnSetActive();
    }
    DWORD m_buttons;
    int m_setActiveCount = 0;
};

class CDetailsWizardPage : public CWizardPage {
public:
    CDetailsWizardPage() : CWizardPage(IDD_SAMPLE_DETAILS, IDS_DETAILS_TITLE, IDS_DETAILS_SUBTITLE, PSWIZB_BACK | PSWIZB_NEXT) {}
    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        m_level.AddString(L"Low");
        m_level.AddString(L"High");
        m_level.SetCurSel(m_levelIndex);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_WIZ_LEVEL, m_level);
        DDX_Text(pDX, IDC_WIZ_NAME, m_name);
        DDX_CBIndex(pDX, IDC_WIZ_LEVEL, m_levelIndex);
        DDX_Check(pDX, IDC_WIZ_TRUNK, m_trunk);
    }
    LRESULT OnWizardNext() override
    {
        CString name;
        GetDlgItemText(IDC_WIZ_NAME, name);
        // Reads the edit itself, not m_name, so the check sees what is typed now. Trim changes
        // only the local copy: a name of blanks is refused, but blanks around a real name stay in
        // the field.
        if (name.Trim().IsEmpty()) {
            MessageBoxW(GetSafeHwnd(), L"Enter a name.", L"Wizard", MB_ICONERROR);
            CWnd* edit = GetDlgItem(IDC_WIZ_NAME);
            edit->SetFocus();
            // Selects the whole text, so that typing replaces it.
            edit->SendMessage(EM_SETSEL, 0, -1);
            // -1 keeps the wizard on this page; 0 lets it move on.
            return -1;
        }
        return 0;
    }
    CComboBox m_level;
    CString m_name;
    int m_levelIndex = 0;
    int m_trunk = 0;
};
