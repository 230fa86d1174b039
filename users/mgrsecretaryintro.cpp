/*
 * Lets the user tick which changes the pairing makes. Each click reads the check boxes into
 * m_choices and enables Next while at least one is ticked. On leaving, the wizard copies m_choices
 * to the summary page and picks the following page from them.
 */
#include "users/mgrsecretaryintro.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/mgrsecretarywizard.h"
#include "users/userids.h"

CMgrSecretaryIntro::CMgrSecretaryIntro() : CPropertyPage(IDD_MSW_INTRO, 0, IDS_MSW_INTRO_TITLE, IDS_MSW_INTRO_SUBTITLE) {}

// Works both ways: the defaults of MgrSecretaryChoices reach the boxes through it, and the ticks
// come back through it.
void CMgrSecretaryIntro::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MSW_SKIN, m_choices.skin);
    DDX_Check(pDX, IDC_MSW_NAME_KEYS, m_choices.nameKeys);
    DDX_Check(pDX, IDC_MSW_FORWARDING, m_choices.forwarding);
    DDX_Check(pDX, IDC_MSW_VOICEMAIL, m_choices.voicemail);
    DDX_Check(pDX, IDC_MSW_RELATIONS, m_choices.relations);
}

void CMgrSecretaryIntro::UpdateButtons()
{
    // The members lag behind the boxes until they are read, so the buttons would otherwise follow
    // the state before the click.
    UpdateData(TRUE);
    const MgrSecretaryChoices& c = m_choices;
    const bool any = c.skin || c.nameKeys || c.forwarding || c.voicemail || c.relations;
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(any ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CMgrSecretaryIntro::OnSetActive()
{
    const BOOL shown = CPropertyPage::OnSetActive();
    UpdateButtons();
    return shown;
}

BOOL CMgrSecretaryIntro::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_MSW_SKIN || id == IDC_MSW_NAME_KEYS || id == IDC_MSW_FORWARDING ||
                                         id == IDC_MSW_VOICEMAIL || id == IDC_MSW_RELATIONS)) {
        UpdateButtons();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CMgrSecretaryIntro::OnWizardNext()
{
    // Has to precede NextPage, which copies m_choices.
    UpdateData(TRUE);
    return m_wizard ? m_wizard->NextPage(IDD_MSW_INTRO) : IDD_MSW_INTRO;
}

LRESULT CMgrSecretaryIntro::OnWizardBack()
{
    return m_wizard ? m_wizard->PreviousPage(IDD_MSW_INTRO) : IDD_MSW_INTRO;
}
