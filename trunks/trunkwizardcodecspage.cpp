/*
 * Shows the codec check list and keeps its state in three members that the wizard reads at the
 * end. Entering the page renews the T.38 proposal from the wizard's row, and leaving it reads the
 * checks back and notes whether they were changed.
 */
#include "trunks/trunkwizardcodecspage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/fillcodeclist.h"
#include "trunks/trunkids.h"
#include "trunks/trunkwizard.h"

namespace {
// These must match the order in which FillCodecList adds the rows.
constexpr int kRowG711 = 0, kRowG729 = 1, kRowT38 = 2;
constexpr int kIsdnRow = 0;
} // namespace

CTrunkWizardCodecsPage::CTrunkWizardCodecsPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_CODECS, IDS_TW_CODECS_TITLE, IDS_TW_CODECS_SUB)
{
}

BOOL CTrunkWizardCodecsPage::OnInitDialog()
{
    const BOOL result = CTrunkWizardPage::OnInitDialog();
    if (m_list.Attach(GetDlgItemWidget(IDC_TW_CODECS))) {
        m_list.SetBuddyCheckBox(IDC_TW_CODEC_BUDDY);
        // The buddy hides itself outside the visual test mode once it knows its list.
        if (m_buddy.Attach(GetDlgItemWidget(IDC_TW_CODEC_BUDDY)))
            m_buddy.SetBuddyList(&m_list);
        FillCodecList(&m_list, m_g711, m_g729, m_t38);
    }
    return result;
}

// Going back from an ISDN group to a SIP one turns the proposal from 1 to 0, unless a check was
// changed before.
BOOL CTrunkWizardCodecsPage::OnSetActive()
{
    if (!m_changedByHand) {
        m_t38 = m_wizard->Row() == kIsdnRow ? 1 : 0;
        if (m_list.GetSafeHwnd())
            m_list.SetCheck(kRowT38, m_t38);
    }
    return CTrunkWizardPage::OnSetActive();
}

BOOL CTrunkWizardCodecsPage::OnKillActive()
{
    if (m_list.GetSafeHwnd()) {
        const int g711 = m_list.GetCheck(kRowG711), g729 = m_list.GetCheck(kRowG729), t38 = m_list.GetCheck(kRowT38);
        // Compare before copying: the members still hold what was shown on entry. A check changed
        // and set back before leaving does not count as a change.
        if (g711 != m_g711 || g729 != m_g729 || t38 != m_t38)
            m_changedByHand = TRUE;
        m_g711 = g711;
        m_g729 = g729;
        m_t38 = t38;
    }
    return CTrunkWizardPage::OnKillActive();
}

void CTrunkWizardCodecsPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    // Data exchange can run before OnInitDialog has attached the list. Saving is left to
    // OnKillActive, which needs the old values for its comparison.
    if (pDX->m_bSaveAndValidate || !m_list.GetSafeHwnd())
        return;
    m_list.SetCheck(kRowG711, m_g711);
    m_list.SetCheck(kRowG729, m_g729);
    m_list.SetCheck(kRowT38, m_t38);
}
