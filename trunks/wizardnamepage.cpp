/*
 * Exchanges a name and a description, with control ids and length limits given by the wizard that
 * uses the page. Each change of the name field has the buttons worked out again.
 */
#include "trunks/wizardnamepage.h"

#include "platform/mfc/ui/dataexchange.h"

CWizardNamePage::CWizardNamePage(UINT templateId, UINT titleId, UINT subtitleId, int nameId, int descriptionId,
                                 int nameMax, int descriptionMax, const CWizardSequence* sequence, Moves moves)
    : CWizardStepPage(templateId, titleId, subtitleId, sequence, moves), m_nameId(nameId), m_descriptionId(descriptionId),
      m_nameMax(nameMax), m_descriptionMax(descriptionMax)
{
}

DWORD CWizardNamePage::Buttons()
{
    CString name = m_name;
    // Asks the control itself, because m_name is not updated while the user types; before the
    // window exists the member decides. A name of three spaces is trimmed to nothing and leaves
    // only Back.
    if (GetSafeHwnd())
        GetDlgItemText(m_nameId, name);
    name.Trim();
    return name.IsEmpty() ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT;
}

void CWizardNamePage::DoDataExchange(CDataExchange* pDX)
{
    CWizardStepPage::DoDataExchange(pDX);
    DDX_Text(pDX, m_nameId, m_name);
    DDV_MaxChars(pDX, m_name, m_nameMax);
    DDX_Text(pDX, m_descriptionId, m_description);
    DDV_MaxChars(pDX, m_description, m_descriptionMax);
}

BOOL CWizardNamePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CWizardStepPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == m_nameId && HIWORD(wParam) == EN_CHANGE)
        UpdateButtons();
    return result;
}
