/*
 * Collects a new profile's name, description and default choice on a wizard page. The data
 * exchange moves them between the controls and the public members, with length limits.
 * UpdateButtons runs on each activation and each change of the name, so the Next button follows
 * what is typed.
 */
#include "directory/featuresprofilewizardgeneralpage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"

#include <utility>

BEGIN_MESSAGE_MAP(CFeaturesProfileWizardGeneralPage, CPropertyPage)
ON_EN_CHANGE(IDC_PROFILE_NAME, &CFeaturesProfileWizardGeneralPage::OnNameChange)
END_MESSAGE_MAP()

CFeaturesProfileWizardGeneralPage::CFeaturesProfileWizardGeneralPage()
    : CPropertyPage(IDD_FEATURE_WIZARD_GENERAL, 0, IDS_FEATURE_WIZARD_GENERAL_TITLE, IDS_FEATURE_WIZARD_GENERAL_SUBTITLE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CFeaturesProfileWizardGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROFILE_NAME, m_name);
    // Each length check directly follows the exchange of its own control, because a failed check
    // puts the focus on the control exchanged last.
    DDV_MaxChars(pDX, m_name, NameChars);
    DDX_Text(pDX, IDC_PROFILE_DESCRIPTION, m_description);
    DDV_MaxChars(pDX, m_description, DescriptionChars);
    DDX_Check(pDX, IDC_PROFILE_DEFAULT, m_default);
}

BOOL CFeaturesProfileWizardGeneralPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Stops typing at the same lengths that the data exchange validates, 50 and 256, so the user
    // rarely meets the validation message.
    for (const auto& [id, limit] : {std::pair{IDC_PROFILE_NAME, NameChars}, std::pair{IDC_PROFILE_DESCRIPTION, DescriptionChars}})
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_LIMITTEXT, limit, 0);
    return TRUE;
}

BOOL CFeaturesProfileWizardGeneralPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    UpdateButtons();
    return result;
}

void CFeaturesProfileWizardGeneralPage::OnNameChange()
{
    UpdateButtons();
}

void CFeaturesProfileWizardGeneralPage::UpdateButtons()
{
    CString name;
    // Reads the control itself, since m_name changes only at a data exchange and would lag behind
    // the typing. A name of blanks trims to empty and leaves Next disabled.
    GetDlgItemText(IDC_PROFILE_NAME, name);
    name.Trim();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(name.IsEmpty() ? 0 : PSWIZB_NEXT);
}
