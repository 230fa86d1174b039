#pragma once
// CUrlKeyProperties: the user's URL keys: each starts a program or opens an address on the user's
// computer, with a title and an image from the server's file store.
#include "clientcfg/pages/keyimagelist.h"
#include "clientcfg/urlsetting.h"
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"

#include <memory>
#include <vector>

class CUrlKeyProperties : public CUserPropertyPage {
public:
    using KeyList = std::vector<std::unique_ptr<CUrlSetting>>;

    CUrlKeyProperties();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user, CAccessCDS* store);
    BOOL SaveUserData();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    const KeyList& Keys() const { return m_keys; }
    int KeyCount() const { return m_nKeyCount; }
    int CurrentKey = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKeySelected();
    void OnImageSelected();
    void OnImportImage();
    void OnDeleteImage();
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void OnCountChanged(int count);
    BOOL CommitCount();
    void ResizeKeys(int count);
    void ShowKey(int key);
    void StoreShownKey();

    KeyList m_keys;
    int m_nKeyCount = 0;
    BOOL m_bCountRejected = FALSE;
    BOOL m_bCountBusy = FALSE;
    CString m_strCommandLine;
    CString m_strTitle;
    CString m_strFolder;
    CKeyImageList m_images;
    CComboBox m_ctlKeys;
    CAccessCDS* m_pStore = nullptr;
};
