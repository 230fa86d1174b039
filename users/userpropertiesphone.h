#pragma once
// CUserPropertiesPhone: the desk phone log-on: automatic log-on by the phone's hardware address,
// the phone PIN (write-only) and G.729-only.
#include "console/controls/editnumbers.h"
#include "console/recordpage.h"
#include "users/userpropertypage.h"
#include "users/usersecretfield.h"

// What the phone page edits, each member named as the user record's; the PIN stays out of it: it
// is write-only.
struct UserPhoneValues {
    CString AutoLoginPhone;
    int AutoLogin = 0;
    BOOL CodecG711 = TRUE;
    BOOL CodecG729 = FALSE;
    // G.729 only: the check box over the two codecs. Switched off it offers G.711 again beside
    // G.729; a box that stays off leaves the codecs as they are (a fax type's own rule comes after
    // the pages).
    int G729Only() const { return !CodecG711 && CodecG729 ? TRUE : FALSE; }
    void SetG729Only(int only);
};

class CUserPropertiesPhone : public CRecordPage<UserPhoneValues, CUserPropertyPage> {
public:
    static constexpr int PinDigits = 16;
    static constexpr int AddressDigits = 12;

    CUserPropertiesPhone();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // After a stored Apply the secret shows as stored and is not handed over again.
    void OnSheetSaved() override;
    // The secret, which no row of the table holds, is named by its edit's label in a refusal.
    int ControlOfList(const QString& field) const override;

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

    CUserSecretField m_pin;
    // Shown until the sheet closes, so that it can be handed to the user; not checked again.
    CString m_strGeneratedPin;
    int m_nFailedPins = 0;
    CEditNumbers m_ctlPin;
};
