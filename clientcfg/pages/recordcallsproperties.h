#pragma once
// CRecordCallsProperties: whether the user's telephony client records calls, and into which folder.
// The folder is one on the computer of the user's client, so it is checked for its form only.
#include "users/userpropertypage.h"

class CRecordCallsProperties : public CUserPropertyPage {
public:
    CRecordCallsProperties();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user);
    BOOL SaveUserData();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // An absolute folder: a drive path ("C:\Calls"), a UNC path ("\\server\share\...") or an
    // absolute path ("/srv/calls"). Nothing else is a folder the client can find again.
    static BOOL IsRecordingFolderForm(const CString& folder);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRecordingClicked();
    void OnFolderMode();
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
    BOOL Editable() const { return m_nEdit != 0; }
    BOOL m_bAllowed = FALSE;  // item 56, also stored as item 57
    BOOL m_bItem64 = FALSE;
    BOOL m_bItem57 = FALSE;
    CString m_strFolder;
    int m_nFolderMode = 0;
    BOOL m_bFirstActivation = TRUE;
};
