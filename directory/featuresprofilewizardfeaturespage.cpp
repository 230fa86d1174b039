/*
 * Lets the user check the features of a new profile and finish the wizard. The list is bound in
 * the data exchange, filled at initialisation and read once on Finish. The result stays in
 * m_chosen, which RunNewFeaturesProfileWizard reads after the dialog has closed.
 */
#include "directory/featuresprofilewizardfeaturespage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

BEGIN_MESSAGE_MAP(CFeaturesProfileWizardFeaturesPage, CPropertyPage)
ON_LBN_SELCHANGE(IDC_FEATURE_LIST, &CFeaturesProfileWizardFeaturesPage::OnSelectionChange)
END_MESSAGE_MAP()

CFeaturesProfileWizardFeaturesPage::CFeaturesProfileWizardFeaturesPage(CAccessCDS* access)
    : CPropertyPage(IDD_FEATURE_WIZARD_FEATURES, 0, IDS_FEATURE_WIZARD_FEATURES_TITLE, IDS_FEATURE_WIZARD_FEATURES_SUBTITLE),
      m_access(access)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CFeaturesProfileWizardFeaturesPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    m_list.Bind(pDX);
}

BOOL CFeaturesProfileWizardFeaturesPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list.Fill(this, m_access, {});
    return TRUE;
}

BOOL CFeaturesProfileWizardFeaturesPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    // The buttons belong to the sheet and keep the state the previous page set, so this page sets
    // its own on each activation.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

BOOL CFeaturesProfileWizardFeaturesPage::OnWizardFinish()
{
    // Copies the checks while the list's window still exists; unless Finish is pressed, m_chosen
    // stays empty.
    m_chosen = m_list.Checked();
    return CPropertyPage::OnWizardFinish();
}

void CFeaturesProfileWizardFeaturesPage::OnSelectionChange()
{
    m_list.ShowDescription(this);
}
