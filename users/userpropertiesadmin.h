#pragma once
// CUserPropertiesAdmin: the user's name, comment, fax type, active state, location,
// administration profile and the directory account that owns the user.
#include "console/controls/adobjectpicker.h"
#include "console/recordpage.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/static.h"
#include "users/userpropertypage.h"

class CUserPropertiesAuthentication;

// What the administration page edits, each member named as the user record's. ADOwner holds the
// account as shown (its name where it resolves).
struct UserAdminValues {
    CString Name;
    CString Comment;
    int FaxType = 0;
    int Locked = 0;
    int LocationID = 0;
    int AdminProfileID = 0;
    CString ADOwner;
};

class CUserPropertiesAdmin : public CRecordPage<UserAdminValues, CUserPropertyPage> {
public:
    static constexpr int NameLimit = 80;
    static constexpr int CommentLimit = 256;

    CUserPropertiesAdmin();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // The sibling query: the name as it stands on the page.
    BOOL AnswerSibling(int code, CString* text) override;
    // The page that learns the accounts chosen here; without one given, the sheet's.
    void SetAuthenticationPage(CUserPropertiesAuthentication* page) { m_pAuthPage = page; }

    const CString& Account() const { return m_values.ADOwner; }
    // The account picker; it is not usable where the account dialog must be typed into instead.
    CADObjectPicker m_picker;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChooseAccount();
    void OnClearAccount();
    void OnActiveClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ShowLockedIcon(BOOL locked);
    // Refuses the name with a caption and a text; the focus goes back to the name.
    BOOL RefuseName(UINT captionId, const CString& text);
    CUserPropertiesAuthentication* AuthenticationPage() const;

    BOOL m_bConference = FALSE;
    int m_nUserId = 0;
    ValueListMap m_locations;
    CUserPropertiesAuthentication* m_pAuthPage = nullptr;
    CComboBox m_ctlFaxType;
    CComboBox m_ctlLocations;
    CComboBox m_ctlProfiles;
    CStatic m_ctlLockedIcon;
};
