#pragma once
// CUserPropertiesPhone: the desk phone log-on: automatic log-on by the phone's hardware address,
// the phone PIN (write-only) and G.729-only.
#include "console/controls/editnumbers.h"
#include "users/userpropertypage.h"
#include "users/usersecretfield.h"

class CUserPropertiesPhone : public CUserPropertyPage {
public:
    static constexpr int PinDigits = 16;
    static constexpr int AddressDigits = 12;

    CUserPropertiesPhone();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // A hardware address as stored: upper case, six pairs of hex digits joined by "-". FALSE for
    // more than twelve digits or a character that is not one; *padded when zeros were put before.
    static BOOL FormatAddress(const CString& text, CString* formatted, BOOL* padded);
    // Upper case without "-", for comparing addresses however they were written.
    static CString PlainAddress(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnGeneratePin();
    void OnRemovePin();
    DECLARE_MESSAGE_MAP()

private:
    BOOL Refuse(UINT captionId, const CString& text, int controlId);

    CString m_strAddress;
    CString m_strLoadedAddress;
    int m_bAutoLogin = FALSE;
    int m_bG729Only = FALSE;
    CUserSecretField m_pin;
    // Shown until the sheet closes, so that it can be handed to the user; not checked again.
    CString m_strGeneratedPin;
    int m_nFailedPins = 0;
    CEditNumbers m_ctlPin;
};
