#pragma once
// CLineKeyProperties: the user's line keys, each one of the user's numbers (or one typed) with a
// call filter, a title, two switches and a time-out; at most one key carries the exclusive mark.
#include "clientcfg/linekeysetting.h"
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"

#include <QStringList>

#include <memory>
#include <vector>

class CLineKeyProperties : public CUserPropertyPage {
public:
    using KeyList = std::vector<std::unique_ptr<CLineKeySetting>>;

    CLineKeyProperties();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user, const CString& extraNumbers, KeyList* external);
    int SaveUserData();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    const KeyList& Keys() const { return m_keys; }
    // The page's keys become these (the phone's keys sheet edited copies of them).
    void ReplaceKeys(KeyList keys);
    int KeyCount() const { return m_nKeyCount; }
    // A typed line key number: digits only.
    static BOOL IsLineNumber(const CString& text);
    int CurrentKey = 1;
    int SingleKey = 0;
    int Inactive = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKeySelected();
    void OnExclusiveClicked();
    void OnTimeoutClicked();
    DECLARE_MESSAGE_MAP()

private:
    void OnCountChanged(int count);
    BOOL CommitCount();
    void ResizeKeys(int count);
    void FillKeyCombo(int select);
    void ShowKey(int key);
    BOOL StoreShownKey(BOOL clearOtherMarks);
    // The number list's entry that shows the key's number as the key holds it; -1 for a foreign one.
    static int HeldEntry(const CLineKeySetting& k, CComboBox& numbers);
    CString KeptOrListed(const CLineKeySetting& k, int selected, CComboBox& numbers) const;
    int NumberComboId() const;
    static int SelectPrefixed(CComboBox& combo, const CString& value);

    QStringList m_extraNumbers;
    QStringList m_filterNumbers;
    QStringList m_lineNumbers;
    int m_allCallsEntry = -1;
    int m_ownExtensionsEntry = -1;
    int m_groupCallsEntry = -1;
    KeyList* m_pExternal = nullptr;
    KeyList m_keys;
    int m_nKeyCount = 0;
    BOOL m_bCountRejected = FALSE;
    BOOL m_bCountBusy = FALSE;
    CString m_strTitle;
    int m_bOption1 = 0;
    int m_bTimeoutEnabled = 0;
    int m_nTimeout = 120;
    int m_bOption2 = 0;
    CComboBox m_ctlKeys;
    CComboBox m_ctlFilter;
    CComboBox m_ctlNumberList;
    CComboBox m_ctlNumberEdit;
};
