/*
 * Asks, for each of the two users, where the key for the other goes and which number it dials.
 * Every activation describes both users' first keys and refills both number lists, since the
 * records may have changed. OnWizardNext copies the controls into members, which the wizard reads
 * at Finish when it writes the keys. SetRecords supplies the users beforehand; a null user is
 * shown with an empty name and no numbers.
 */
#include "users/mgrsecretarynamekeys.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/mgrsecretarywizard.h"
#include "users/userdata.h"
#include "users/userids.h"

CMgrSecretaryNameKeys::CMgrSecretaryNameKeys()
    : CPropertyPage(IDD_MSW_NAME_KEYS, 0, IDS_MSW_NAME_KEYS_TITLE, IDS_MSW_NAME_KEYS_SUBTITLE)
{
}

void CMgrSecretaryNameKeys::SetRecords(CUserData* manager, CUserData* secretary)
{
    m_manager = manager;
    m_secretary = secretary;
}

void CMgrSecretaryNameKeys::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MSW_MANAGER_NUMBERS, m_managerNumbers);
    DDX_Control(pDX, IDC_MSW_SECRETARY_NUMBERS, m_secretaryNumbers);
}

BOOL CMgrSecretaryNameKeys::DescribeFirstNameKey(const CUserData* user, int radioId, BOOL managerSide)
{
    CString text;
    // A user without name keys has no first key to describe (or to replace).
    if (user && user->NameKeyCount > 0 && !user->NameKeys.empty()) {
        const CNameKeySetting& key = *user->NameKeys.front();
        // A key whose title, number and image are all empty leaves the text empty too, and is
        // treated below like an absent key.
        text = !key.Title.IsEmpty() ? key.Title : !key.DialNumber.IsEmpty() ? key.DialNumber : key.UserBitmap;
    }
    CWnd* radio = GetDlgItem(radioId);
    if (text.IsEmpty()) {
        SetDlgItemText(radioId, LoadText(IDS_MSW_NO_FIRST_KEY).GetString());
        if (radio)
            radio->EnableWindow(FALSE);
        return FALSE;
    }
    CString caption;
    caption.FormatMessage(managerSide ? IDS_MSW_REPLACE_MANAGER_KEY : IDS_MSW_REPLACE_SECRETARY_KEY, text.GetString());
    SetDlgItemText(radioId, caption.GetString());
    if (radio)
        radio->EnableWindow(TRUE);
    return TRUE;
}

void CMgrSecretaryNameKeys::FillNumberCombo(const CUserData* user, CComboBox& combo)
{
    // The page is filled at each activation; without the reset the numbers would pile up.
    combo.ResetContent();
    if (user)
        for (const QString& number : user->OwnNumbers)
            combo.AddString(CString(number).GetString());
    // The first number is selected again at each refill, so a number picked before going back is
    // not kept.
    if (combo.GetCount() > 0)
        combo.SetCurSel(0);
    combo.EnableWindow(combo.GetCount() > 0);
}

BOOL CMgrSecretaryNameKeys::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Insert is the starting choice on both sides. It is set once here and not at activation, so
    // that a later choice survives moving between the pages.
    CheckRadioButton(IDC_MSW_MANAGER_REPLACE, IDC_MSW_MANAGER_INSERT, IDC_MSW_MANAGER_INSERT);
    CheckRadioButton(IDC_MSW_SECRETARY_REPLACE, IDC_MSW_SECRETARY_INSERT, IDC_MSW_SECRETARY_INSERT);
    return TRUE;
}

BOOL CMgrSecretaryNameKeys::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    // Both sides on every activation: going back may have chosen another user. Each user's
    // numbers are the ones the other's key may dial.
    const struct {
        CUserData* user;
        int replace, insert, label;
        UINT labelId;
        CComboBox* numbers;
        BOOL managerSide;
    } sides[] = {
        {m_manager, IDC_MSW_MANAGER_REPLACE, IDC_MSW_MANAGER_INSERT, IDC_MSW_MANAGER_NUMBERS_LABEL, IDS_MSW_MANAGER_NUMBERS_LABEL,
         &m_managerNumbers, TRUE},
        {m_secretary, IDC_MSW_SECRETARY_REPLACE, IDC_MSW_SECRETARY_INSERT, IDC_MSW_SECRETARY_NUMBERS_LABEL,
         IDS_MSW_SECRETARY_NUMBERS_LABEL, &m_secretaryNumbers, FALSE},
    };
    for (const auto& side : sides) {
        // Replace has just been disabled, but it may still be checked from an earlier user; insert
        // takes its place.
        if (!DescribeFirstNameKey(side.user, side.replace, side.managerSide))
            CheckRadioButton(side.replace, side.insert, side.insert);
        FillNumberCombo(side.user, *side.numbers);
        CString label;
        label.FormatMessage(side.labelId, side.user ? side.user->Name.GetString() : L"");
        SetDlgItemText(side.label, label.GetString());
    }
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return shown;
}

// Gives an empty string when nothing is selected, as with a user who has no numbers.
CString CMgrSecretaryNameKeys::SelectedText(CComboBox& combo)
{
    CString text;
    if (const int index = combo.GetCurSel(); index >= 0)
        combo.GetLBText(index, text);
    return text;
}

LRESULT CMgrSecretaryNameKeys::OnWizardNext()
{
    m_managerReplaces = IsDlgButtonChecked(IDC_MSW_MANAGER_REPLACE) ? TRUE : FALSE;
    m_secretaryReplaces = IsDlgButtonChecked(IDC_MSW_SECRETARY_REPLACE) ? TRUE : FALSE;
    // The numbers cross over in the wizard: the manager's number goes into the secretary's key,
    // and the secretary's into the manager's.
    m_managerNumber = SelectedText(m_managerNumbers);
    m_secretaryNumber = SelectedText(m_secretaryNumbers);
    return m_wizard ? m_wizard->NextPage(IDD_MSW_NAME_KEYS) : IDD_MSW_NAME_KEYS;
}

LRESULT CMgrSecretaryNameKeys::OnWizardBack()
{
    return m_wizard ? m_wizard->PreviousPage(IDD_MSW_NAME_KEYS) : IDD_MSW_NAME_KEYS;
}
