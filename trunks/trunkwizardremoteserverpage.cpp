/*
 * Takes the remote server's address and lets the wizard test it before the page can be left with
 * Next. The Check button and Next both end in CheckAddress, which turns the wizard's answer into a
 * message and a yes or no. m_verified holds that verdict and m_lastTested the address it was given
 * for; editing the address to something else clears the verdict. The buttons follow from these two
 * and the address.
 */
#include "trunks/trunkwizardremoteserverpage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "trunks/trunkproplinkpage.h"
#include "trunks/trunkids.h"
#include "trunks/trunkwizard.h"

#include <QFont>

CTrunkWizardRemoteServerPage::CTrunkWizardRemoteServerPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_REMOTE, IDS_TW_REMOTE_TITLE, IDS_TW_REMOTE_SUB)
{
}

BOOL CTrunkWizardRemoteServerPage::OnInitDialog()
{
    const BOOL result = CTrunkWizardPage::OnInitDialog();
    // There is nothing to test without an address, so the button starts disabled unless the page
    // already holds one.
    if (CWnd* check = GetDlgItem(IDC_TW_CHECK))
        check->EnableWindow(!m_address.IsEmpty());
    if (QWidget* note = GetDlgItemWidget(IDC_TW_CHECKING)) {
        QFont font = note->font();
        font.setPointSize(kCheckingNotePoints);
        font.setBold(true);
        note->setFont(font);
    }
    ShowNote(false);
    // A server of this type has no standby.
    if (CAccessCDS* access = m_wizard->Access(); access && access->IsServerTypeOne())
        for (int id : {IDC_TW_STANDBY_LABEL, IDC_TW_STANDBY_NOTE, IDC_TW_STANDBY})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
    return result;
}

void CTrunkWizardRemoteServerPage::ShowNote(bool shown)
{
    if (CWnd* note = GetDlgItem(IDC_TW_CHECKING))
        note->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

DWORD CTrunkWizardRemoteServerPage::Buttons()
{
    // For a tested address the verdict decides; for an untested one any text is enough, since Next
    // runs the check itself. On a new page both strings are empty and m_verified is FALSE, so only
    // Back is offered.
    const bool same = m_address == m_lastTested;
    const bool ok = same ? m_verified != FALSE : !m_address.IsEmpty();
    return ok ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

BOOL CTrunkWizardRemoteServerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkWizardPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == IDC_TW_REMOTE && HIWORD(wParam) == EN_CHANGE) {
        UpdateData(TRUE);
        if (CWnd* check = GetDlgItem(IDC_TW_CHECK))
            check->EnableWindow(!m_address.IsEmpty());
        // A verdict counts for one address only. After "srv1" was accepted, typing "srv12" clears
        // it, and going back to "srv1" does not restore it, so Next tests again.
        if (m_address != m_lastTested)
            m_verified = FALSE;
        if (CPropertySheet* sheet = GetSheet())
            sheet->SetWizardButtons(m_address.IsEmpty() ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
    } else if (id == IDC_TW_CHECK && HIWORD(wParam) == BN_CLICKED) {
        UpdateData(TRUE);
        // Recorded before the test, so that a refusal too is tied to this address and Buttons can
        // withhold Next.
        m_lastTested = m_address;
        if (!m_address.IsEmpty()) {
            ShowNote(true);
            m_verified = CheckAddress(true);
            ShowNote(false);
            if (CPropertySheet* sheet = GetSheet())
                sheet->SetWizardButtons(m_verified ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
        }
    }
    return result;
}

bool CTrunkWizardRemoteServerPage::CheckBeforeNext()
{
    // Still set only if the address was not changed since it was accepted, so Next does not test
    // or ask twice.
    if (m_verified)
        return true;
    // The note shows another text during this check; its own text is kept here and put back for
    // the Check button.
    CString ownText;
    GetDlgItemText(IDC_TW_CHECKING, ownText);
    SetDlgItemText(IDC_TW_CHECKING, LoadText(IDS_CHECKING_ADDRESS).GetString());
    ShowNote(true);
    m_lastTested = m_address;
    m_verified = CheckAddress(false);
    ShowNote(false);
    SetDlgItemText(IDC_TW_CHECKING, ownText.GetString());
    return m_verified != FALSE;
}

BOOL CTrunkWizardRemoteServerPage::CheckAddress(bool report)
{
    UpdateData(TRUE);
    int messageId = 0;
    // The answer starts as a failure and is replaced by what the wizard returns.
    int answer = kLinkCheckFailed;
    {
        // The inner block ends the wait cursor before a message box can open.
        CWaitCursor wait;
        answer = m_wizard->CheckLinkAddress(m_address, &messageId);
    }
    // The wizard asks about a doubtful address also on the silent check of Next.
    const CTrunkPropLinkPage::AddressAnswer reply = CTrunkPropLinkPage::AnswerOf(answer, messageId);
    CString text;
    text.FormatMessage(LoadText(reply.textId), m_address.GetString());
    const CMsgBox box(GetSafeHwnd());
    BOOL accepted = FALSE;
    switch (reply.kind) {
    // Only this case depends on report: an error or a question is shown on Next as well. An error
    // leaves accepted at FALSE, and a question leaves the decision to the administrator.
    case CTrunkPropLinkPage::AnswerKind::Info:
        accepted = TRUE;
        if (report)
            box.ShowInfoStr(LoadText(IDS_ADDRESS_TEST), text);
        break;
    case CTrunkPropLinkPage::AnswerKind::Error: box.ShowErrorIdText(IDS_ADDRESS_TEST, text); break;
    case CTrunkPropLinkPage::AnswerKind::Question: accepted = box.AskYesNoIdText(IDS_ADDRESS_TEST, text, FALSE); break;
    }
    UpdateData(FALSE);
    if (!accepted)
        FocusSelected(IDC_TW_REMOTE);
    return accepted;
}

void CTrunkWizardRemoteServerPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TW_REMOTE, m_address);
    // Each length check directly follows the exchange of its own field, because DDV functions act
    // on the control exchanged last.
    DDV_MaxChars(pDX, m_address, kWizardAddressChars);
    DDX_Text(pDX, IDC_TW_STANDBY, m_standby);
    DDV_MaxChars(pDX, m_standby, kWizardAddressChars);
}
