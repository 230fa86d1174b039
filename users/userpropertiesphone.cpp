/*
 * Edits the desk phone log-on of a user: the phone's address, automatic log-on, the G.729-only box
 * and the PIN. SetData copies the record into UserPhoneValues, the table built in the constructor
 * ties those values to the controls, and SaveToUserData copies them back. The PIN takes its own
 * way through m_pin. Address and PIN are checked in OnKillActive, when the page is left, and
 * OnSetActive adapts the codec box to the record's fax type.
 */
#include "users/userpropertiesphone.h"

#include "console/msgbox.h"
#include "store/accessserver.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesPhone, CUserPropertyPage)
ON_BN_CLICKED(IDC_PHONE_GENERATE_PIN, &CUserPropertiesPhone::OnGeneratePin)
ON_BN_CLICKED(IDC_PHONE_REMOVE_PIN, &CUserPropertiesPhone::OnRemovePin)
END_MESSAGE_MAP()

void UserPhoneValues::SetG729Only(int only)
{
    // Written as G.711/G.729, switching on turns 1/0 into 0/1, and switching off turns 0/1 into
    // 1/1. Switching off at 1/0 changes nothing.
    if (only) {
        CodecG711 = FALSE;
        CodecG729 = TRUE;
    } else if (G729Only()) {
        CodecG711 = TRUE;
    }
    // Otherwise the box stays off: the codecs stay as they are (a G.711-only user keeps G.711 only).
}

CUserPropertiesPhone::CUserPropertiesPhone() : CRecordPage(IDD_USER_PHONE)
{
    using V = UserPhoneValues;
    // The last row has no member behind it: its getter and setter work the box out from the two
    // codecs.
    m_table.Text(IDC_PHONE_ADDRESS, &V::AutoLoginPhone, "AutoLoginPhone")
        .Check(IDC_PHONE_AUTO_LOGIN, &V::AutoLogin, "AutoLogin")
        .Field<int>(IDC_PHONE_G729_ONLY, &V::G729Only, &V::SetG729Only, "CodecG711", &DDX_Check);
}

BOOL CUserPropertiesPhone::SetData(CUserData* user, CAccessServer* access)
{
    if (!user)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    UserPhoneValues values;
    values.AutoLoginPhone = user->AutoLoginPhone;
    values.AutoLogin = user->AutoLogin ? TRUE : FALSE;
    values.CodecG711 = user->CodecG711;
    values.CodecG729 = user->CodecG729;
    m_pin.Load(user->LanPhonePin);
    // A negative count is taken as none: -1 becomes 0, 3 stays 3.
    m_nFailedPins = user->NumFailedPINAuth < 0 ? 0 : user->NumFailedPINAuth;
    Load(values);
    return TRUE;
}

// The record is written only after Save has succeeded, so a refused page leaves it untouched.
BOOL CUserPropertiesPhone::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserPhoneValues& values = m_values;
    user->AutoLoginPhone = values.AutoLoginPhone;
    user->AutoLogin = values.AutoLogin ? TRUE : FALSE;
    user->CodecG711 = values.CodecG711;
    user->CodecG729 = values.CodecG729;
    m_pin.Save(user->LanPhonePin);
    user->NumFailedPINAuth = m_nFailedPins;
    return TRUE;
}

void CUserPropertiesPhone::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PHONE_PIN, m_ctlPin);
    DDX_Text(pDX, IDC_PHONE_PIN, m_pin.Typed);
}

BOOL CUserPropertiesPhone::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    m_ctlPin.SetDigitCount(TRUE, PinDigits);
    m_pin.ShowState(this, Cds(), IDC_PHONE_PIN, 0);
    EnableControl(IDC_PHONE_REMOVE_PIN, m_pin.Stored());
    UpdateData(FALSE);
    return TRUE;
}

BOOL CUserPropertiesPhone::OnSetActive()
{
    // The administration page writes the fax type into the record when it is left.
    if (m_pUser && m_pUser->FaxType != 0) {
        // The value and the box change together, or the next exchange would bring the old check
        // back. Codecs at G.729 only become both codecs. When the fax type returns to 0 the box is
        // enabled again but not checked again.
        m_values.SetG729Only(FALSE);
        CheckDlgButton(IDC_PHONE_G729_ONLY, BST_UNCHECKED);
        EnableControl(IDC_PHONE_G729_ONLY, FALSE);
    } else {
        EnableControl(IDC_PHONE_G729_ONLY, TRUE);
    }
    return CRecordPage::OnSetActive();
}

void CUserPropertiesPhone::OnGeneratePin()
{
    if (!m_pAccess)
        return;
    wchar_t buffer[50] = {};
    if (!m_pAccess->GetUnusedPin(buffer, 50, 0))
        return;
    // Takes what was typed in the other controls first, since the exchange back below would
    // overwrite it.
    UpdateData(TRUE);
    // Remembered so that OnKillActive can tell this PIN from a typed one.
    m_strGeneratedPin = buffer;
    m_pin.Typed = m_strGeneratedPin;
    UpdateData(FALSE);
}

void CUserPropertiesPhone::OnRemovePin()
{
    // Has to come before Remove: a later read would put the text still in the edit back into
    // Typed.
    UpdateData(TRUE);
    m_pin.Remove();
    m_strGeneratedPin.Empty();
    m_pin.ShowState(this, Cds(), IDC_PHONE_PIN, 0);
    UpdateData(FALSE);
    EnableControl(IDC_PHONE_REMOVE_PIN, FALSE);
}

// Removes hyphens only, so "00-1a-2b" becomes "001A2B" while another separator stays and makes
// FormatAddress refuse the text.
CString CUserPropertiesPhone::PlainAddress(const CString& text)
{
    CString plain = text;
    plain.MakeUpper();
    plain.Remove(L'-');
    return plain;
}

// "1a2b3c" becomes "0000001A2B3C" and then "00-00-00-1A-2B-3C", with *padded TRUE. The outputs are
// written only on success. An empty text would come out as all zeros, so the caller leaves it out.
BOOL CUserPropertiesPhone::FormatAddress(const CString& text, CString* formatted, BOOL* padded)
{
    QString digits = PlainAddress(text).q();
    if (digits.size() > AddressDigits)
        return FALSE;
    for (QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return FALSE;
    *padded = digits.size() < AddressDigits ? TRUE : FALSE;
    digits = digits.rightJustified(AddressDigits, u'0');
    // Inserts from the right, at 10, 8, 6, 4 and 2, so that no hyphen shifts a place still to
    // come.
    for (int at = AddressDigits - 2; at > 0; at -= 2)
        digits.insert(at, u'-');
    *formatted = CString(digits);
    return TRUE;
}

// Returns FALSE in every case, so that a check can refuse and keep the page active in one
// statement.
BOOL CUserPropertiesPhone::Refuse(UINT captionId, const CString& text, int controlId)
{
    SheetBox().ShowInfoIdText(captionId, text);
    FocusControl(controlId);
    return FALSE;
}

BOOL CUserPropertiesPhone::OnKillActive()
{
    BOOL result = CRecordPage::OnKillActive();
    // A reference, so the formatted address assigned below goes into the page's values and from
    // there to the record.
    CString& address = m_values.AutoLoginPhone;
    if (result && !address.IsEmpty()) {
        CString formatted;
        BOOL padded = FALSE;
        if (!FormatAddress(address, &formatted, &padded))
            return Refuse(IDS_INPUT_ERROR, LoadText(IDS_PHONE_ADDRESS_INVALID), IDC_PHONE_ADDRESS);
        // An address the user already had is not compared with the other users'.
        if (PlainAddress(formatted) != PlainAddress(m_loaded.AutoLoginPhone) && m_pAccess) {
            CString owner;
            // A result of 0 means that a user with this address was found; with another result the
            // address passes.
            if (m_pAccess->GetUserByAutoLoginPhone(formatted, &owner) == 0) {
                CString text;
                text.FormatMessage(IDS_PHONE_ADDRESS_TAKEN, formatted.GetString(), owner.GetString());
                return Refuse(IDS_INPUT_ERROR, text, IDC_PHONE_ADDRESS);
            }
        }
        if (padded && !SheetBox().AskYesNoFormat(IDS_INPUT_ERROR, IDS_PHONE_ADDRESS_PADDED, formatted.GetString())) {
            FocusControl(IDC_PHONE_ADDRESS);
            return FALSE;
        }
        address = formatted;
        UpdateData(FALSE);
    }
    // Only a PIN typed here is checked; the stored one and a generated one are not.
    if (result && !m_pin.Typed.IsEmpty() && m_pin.Typed != m_strGeneratedPin) {
        // Without an access object a typed PIN is refused, whereas the address comparison above is
        // skipped.
        if (!m_pAccess || !m_pAccess->IsPinUnused(m_pin.Typed.GetString())) {
            SheetBox().ShowInfo(IDS_PIN_CAPTION, IDS_PIN_TAKEN);
            FocusControl(IDC_PHONE_PIN);
            return FALSE;
        }
    }
    return result;
}

void CUserPropertiesPhone::OnSheetSaved()
{
    CRecordPage::OnSheetSaved();
    if (!m_pUser)
        return;
    m_strGeneratedPin.Empty();
    m_pin.TakeStored(m_pUser->LanPhonePin, this, Cds(), IDC_PHONE_PIN, 0);
    // The page may have no window at this point; then there is no button to set.
    if (GetSafeHwnd())
        EnableControl(IDC_PHONE_REMOVE_PIN, m_pin.Stored());
}

int CUserPropertiesPhone::ControlOfList(const QString& field) const
{
    return field == QLatin1String("LanPhonePin") || field == QLatin1String("PINHash") ? IDC_PHONE_PIN : 0;
}
