#pragma once
// CNameKeyProperties: the user's name keys: how many there are and, one key at a time, its number,
// title, dialling switches and image from the server's file store. The page edits copies and
// writes them back on save; inside the phone keys page it edits one given key of that page's list.
#include "clientcfg/namekeysetting.h"
#include "clientcfg/pages/keyimagelist.h"
#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"

#include <memory>
#include <vector>

class CNameKeyProperties : public CUserPropertyPage {
public:
    using KeyList = std::vector<std::unique_ptr<CNameKeySetting>>;

    CNameKeyProperties();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user, CAccessCDS* store, KeyList* external);
    BOOL SaveUserData();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    const KeyList& Keys() const { return m_keys; }
    int KeyCount() const { return m_nKeyCount; }
    // The key at a position, for a key file's import: a shorter list grows to it.
    CNameKeySetting* ImportKey(int position);
    // Shows the count and the keys again after an import changed them.
    void RefreshKeys();
    // The page's keys become these (the phone's keys sheet edited copies of them).
    void ReplaceKeys(KeyList keys);
    int CurrentKey = 0;
    int SingleKey = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKeySelected();
    void OnImageSelected();
    void OnImportImage();
    void OnDeleteImage();
    void OnPicker();
    DECLARE_MESSAGE_MAP()

private:
    void OnCountChanged(int count);
    // Reads the count field; FALSE when it was refused (the page is then not left).
    BOOL CommitCount();
    void ResizeKeys(int count);
    void AppendKeys(int count);
    void FillKeyCombo(int select);
    void UpdateImageData(BOOL read);
    void StoreShownKey();
    void ShowKey(int key);
    void ShowCount(int count);
    int LastKeyWithNumber() const;

    CString m_strDialNumber;
    int m_bDeleteBeforeDial = 0;
    int m_bDialImmediately = 0;
    int m_bDirectCall = 0;
    CString m_strTitle;
    int m_nKeyCount = 0;
    KeyList* m_pExternal = nullptr;
    KeyList m_keys;
    CKeyImageList m_images;
    BOOL m_bCountRejected = FALSE;
    int m_nKeysInUse = 0;
    BOOL m_bCountBusy = FALSE;
    CAccessCDS* m_pStore = nullptr;
    CComboBox m_ctlKeys;
    CButton m_btnPicker;
};
