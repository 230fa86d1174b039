/*
 * Compares the skins of the two users and, where they differ, lets radio buttons pick whose skin
 * the other one takes. The comparison is made anew at each activation, because going back may have
 * brought another user into the pair. OnWizardNext keeps the direction in m_managerToSecretary
 * before it asks the wizard for the next page, and the wizard copies that and m_skinsEqual to the
 * summary. SetRecords has to come before the activation: while a user is absent, Next stays
 * disabled.
 */
#include "users/mgrsecretaryalignskin.h"

#include "platform/mfc/ui/propertysheet.h"
#include "store/storeids.h"
#include "users/mgrsecretarywizard.h"
#include "users/userdata.h"
#include "users/userids.h"

CMgrSecretaryAlignSkin::CMgrSecretaryAlignSkin() : CPropertyPage(IDD_MSW_SKIN, 0, IDS_MSW_SKIN_TITLE, IDS_MSW_SKIN_SUBTITLE) {}

void CMgrSecretaryAlignSkin::SetRecords(CUserData* manager, CUserData* secretary)
{
    m_manager = manager;
    m_secretary = secretary;
}

namespace {
// A user without a skin of their own has the server's default, as with the marker.
CString SkinOf(const CUserData* user)
{
    // An empty stored name is turned into the marker, so a user with no skin and one with the
    // marker compare as equal. A null user gives an empty name instead.
    const CString stored = user ? user->ClientConfig.ClientItem28.Get() : CString();
    return user && stored.IsEmpty() ? CString(ACCESS_SERVER_DEFAULT_SKIN) : stored;
}
} // namespace

void CMgrSecretaryAlignSkin::ShowSkinOf(const CUserData* user)
{
    m_skinName = SkinOf(user);
    CString shown = m_skinName;
    // The server-default marker in words, with the skin it stands for now.
    if (user && m_skinName == ACCESS_SERVER_DEFAULT_SKIN) {
        // An empty result means that the current default could not be resolved; the text then
        // names no skin.
        const CString skin = user->ResolveSkinName(m_skinName);
        if (skin.IsEmpty())
            shown = LoadText(IDS_MSW_SKIN_SERVER_DEFAULT_UNKNOWN);
        else
            shown.FormatMessage(LoadText(IDS_MSW_SKIN_SERVER_DEFAULT).GetString(), skin.GetString());
    }
    SetDlgItemText(IDC_MSW_SKIN_NAME, shown.GetString());
}

BOOL CMgrSecretaryAlignSkin::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    const CString manager = m_manager ? m_manager->Name : CString();
    const CString secretary = m_secretary ? m_secretary->Name : CString();
    CString caption;
    caption.FormatMessage(IDS_MSW_SKIN_TO_SECRETARY, manager.GetString(), secretary.GetString());
    SetDlgItemText(IDC_MSW_SKIN_TO_SECRETARY, caption.GetString());
    caption.FormatMessage(IDS_MSW_SKIN_TO_MANAGER, secretary.GetString(), manager.GetString());
    SetDlgItemText(IDC_MSW_SKIN_TO_MANAGER, caption.GetString());
    m_skinsEqual = m_manager && m_secretary && SkinOf(m_manager) == SkinOf(m_secretary);
    for (int id : {IDC_MSW_SKIN_TO_SECRETARY, IDC_MSW_SKIN_TO_MANAGER})
        if (CWnd* radio = GetDlgItem(id))
            radio->EnableWindow(!m_skinsEqual);
    // Neither direction would change anything, so both radios are cleared as well as disabled, and
    // the manager's skin stands for both.
    if (m_skinsEqual) {
        CheckDlgButton(IDC_MSW_SKIN_TO_SECRETARY, BST_UNCHECKED);
        CheckDlgButton(IDC_MSW_SKIN_TO_MANAGER, BST_UNCHECKED);
        ShowSkinOf(m_manager);
    } else if (IsDlgButtonChecked(IDC_MSW_SKIN_TO_MANAGER)) {
        // A direction picked earlier survives leaving the page and coming back.
        ShowSkinOf(m_secretary);
    } else {
        // The first activation ends up here, and so does one after equal skins had cleared both
        // radios.
        CheckRadioButton(IDC_MSW_SKIN_TO_SECRETARY, IDC_MSW_SKIN_TO_MANAGER, IDC_MSW_SKIN_TO_SECRETARY);
        ShowSkinOf(m_manager);
    }
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(m_manager && m_secretary ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    return shown;
}

BOOL CMgrSecretaryAlignSkin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_MSW_SKIN_TO_SECRETARY || id == IDC_MSW_SKIN_TO_MANAGER)) {
        ShowSkinOf(id == IDC_MSW_SKIN_TO_SECRETARY ? m_manager : m_secretary);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CMgrSecretaryAlignSkin::OnWizardNext()
{
    // With equal skins both radios are clear, and reading them would turn the direction to FALSE
    // without a choice; the former value stays.
    if (!m_skinsEqual)
        m_managerToSecretary = IsDlgButtonChecked(IDC_MSW_SKIN_TO_SECRETARY) ? TRUE : FALSE;
    return m_wizard ? m_wizard->NextPage(IDD_MSW_SKIN) : IDD_MSW_SKIN;
}

LRESULT CMgrSecretaryAlignSkin::OnWizardBack()
{
    return m_wizard ? m_wizard->PreviousPage(IDD_MSW_SKIN) : IDD_MSW_SKIN;
}
