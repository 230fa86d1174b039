/*
 * Takes the desk phone PIN, typed or proposed by the server. While typing, the length alone
 * decides whether Next is offered; CheckNext then tests the digits and asks the server whether the
 * PIN is free. Both routes end in the same field, so a proposed PIN goes through the same checks.
 */
#include "users/newuserwizardlanphoneex.h"

#include "console/msgbox.h"
#include "store/accesscds.h"
#include "users/newuserwizard.h"
#include "users/userids.h"

#include <algorithm>

namespace {
constexpr int kMinPin = 2;
constexpr int kMaxPin = 16;
constexpr unsigned kPinBuffer = 50;
} // namespace

CNewUserWizardLanPhoneEx::CNewUserWizardLanPhoneEx(CNewUserWizard* wizard)
    : CNewUserWizardPage(wizard, IDD_NU_PIN, IDS_NU_PIN_TITLE, IDS_NU_PIN_SUBTITLE)
{
    m_table.Text(IDC_NU_PIN, &NewUserWizardValues::Pin, "Pin");
}

int CNewUserWizardLanPhoneEx::CurrentButtons()
{
    const int length = ControlText(IDC_NU_PIN).GetLength();
    // 2 to 16 characters offer Next; 1 or 17 leave only Back.
    return length >= kMinPin && length <= kMaxPin ? ButtonsBackNext : ButtonsBack;
}

BOOL CNewUserWizardLanPhoneEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_NU_PIN_GENERATE && code == BN_CLICKED) {
        wchar_t pin[kPinBuffer] = {};
        CAccessCDS* access = m_wizard->Access();
        // When the server gives no PIN, the field keeps what it had.
        if (access && access->GetUnusedPin(pin, kPinBuffer, 0)) {
            SetDlgItemText(IDC_NU_PIN, pin);
            SetButtons(ButtonsBackNext);
        }
        return TRUE;
    }
    const BOOL handled = CNewUserWizardPage::OnCommand(wParam, lParam);
    if (id == IDC_NU_PIN && code == EN_CHANGE)
        UpdateButtons();
    return handled;
}

BOOL CNewUserWizardLanPhoneEx::CheckNext()
{
    const CString pin = Values().Pin;
    if (pin.IsEmpty())
        return TRUE;
    const QString text = pin.q();
    // Compares with the plain digits 0 to 9, since QChar::isDigit would also take digits of other
    // scripts.
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const CMsgBox box(GetSafeHwnd());
    if (!digits || pin.GetLength() > kMaxPin) {
        box.ShowInfo(IDS_NU_INPUT_ERROR, IDS_NU_PIN_INVALID);
        FocusControl(IDC_NU_PIN);
        return FALSE;
    }
    CAccessCDS* access = m_wizard->Access();
    // Asked last, so the server is only asked about well-formed PINs.
    if (access && !access->IsPinUnused(pin.GetString())) {
        box.ShowInfo(IDS_NU_INPUT_ERROR, IDS_NU_PIN_USED);
        FocusControl(IDC_NU_PIN);
        return FALSE;
    }
    return TRUE;
}
