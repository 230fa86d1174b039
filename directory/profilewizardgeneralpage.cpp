/*
 * Collects the name, description and default choice of a new profile and lets the wizard go on
 * only with a usable name. UpdateButtons follows each edit and each activation for blank names,
 * while OnWizardNext asks the form's refusal callback about the trimmed name.
 */
#include "directory/profilewizardgeneralpage.h"

#include "console/consoleids.h"
#include "directory/pagerefusal.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"

#include <utility>

CProfileWizardGeneralPage::CProfileWizardGeneralPage(const ProfileWizardGeneralForm& form)
    : CPropertyPage(form.templateId, 0, form.titleId, form.subtitleId), m_form(form)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CProfileWizardGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, m_form.nameId, m_name);
    // The limit applies to the text as typed, blanks included; trimming happens only in Name().
    DDV_MaxChars(pDX, m_name, m_form.nameChars);
    DDX_Text(pDX, m_form.descriptionId, m_description);
    DDV_MaxChars(pDX, m_description, DescriptionChars);
    DDX_Check(pDX, DefaultId, m_default);
}

BOOL CProfileWizardGeneralPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Limits typing to the same lengths that DoDataExchange checks.
    for (const auto& [id, limit] : {std::pair{m_form.nameId, m_form.nameChars}, std::pair{m_form.descriptionId, DescriptionChars}})
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_LIMITTEXT, limit, 0);
    return TRUE;
}

BOOL CProfileWizardGeneralPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    // The buttons belong to the sheet and may stand as another page left them, so they are set
    // again on each activation.
    UpdateButtons();
    return result;
}

BOOL CProfileWizardGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == m_form.nameId && HIWORD(wParam) == EN_CHANGE)
        UpdateButtons();
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CProfileWizardGeneralPage::OnWizardNext()
{
    CString name;
    // Read from the control, since m_name is only as recent as the last data exchange.
    GetDlgItemText(m_form.nameId, name);
    name.Trim();
    // A name another profile has is said here, before the pages that follow are filled in.
    const CString refusal = m_form.refusal && !name.IsEmpty() ? m_form.refusal(name) : CString();
    if (!refusal.IsEmpty()) {
        ShowPageRefusal(this, m_form.nameId, IDS_INPUT_ERROR, refusal);
        // -1 keeps the wizard on this page.
        return -1;
    }
    return CPropertyPage::OnWizardNext();
}

CString CProfileWizardGeneralPage::Name() const
{
    CString name = m_name;
    name.Trim();
    return name;
}

void CProfileWizardGeneralPage::UpdateButtons()
{
    CString name;
    GetDlgItemText(m_form.nameId, name);
    name.Trim();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(name.IsEmpty() ? 0 : PSWIZB_NEXT);
}
