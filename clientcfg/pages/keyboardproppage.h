#pragma once
// CKeyboardPropPage: the hot keys of the telephony client's functions and of the user's name keys,
// captured in a field that takes key combinations, and two keyboard switches.
#include "clientcfg/hotkeystruct.h"
#include "platform/mfc/ui/combobox.h"
#include "users/userpropertypage.h"

#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QObject;

class CKeyboardPropPage : public CUserPropertyPage {
public:
    CKeyboardPropPage();
    ~CKeyboardPropPage() override;
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user);
    BOOL SaveUserData();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // "Alt+Ctrl+ F11": the combination's display text.
    static CString FormatHotKey(const HotKeyStruct& key);
    const std::vector<HotKeyStruct>& HotKeys() const { return m_hotKeys; }
    const HotKeyStruct& Capture() const { return m_capture; }
    // A key event in the capture field; TRUE when it is swallowed.
    BOOL OnCaptureKey(const QKeyEvent& event);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFunctionSelected();
    void OnAssign();
    void OnClear();
    DECLARE_MESSAGE_MAP()

private:
    void ClearCapture();
    int SelectedKey() const;
    CString FunctionName(const HotKeyStruct& key) const;

    std::vector<HotKeyStruct> m_hotKeys;
    // The name key each working copy after the function keys belongs to.
    std::vector<int> m_nameKeyIndexes;
    int m_nFunctionKeyCount = 0;
    int m_nNameKeyHotKeyCount = 0;
    HotKeyStruct m_capture;
    int m_bKeyOption1 = 0;
    int m_bKeyOption2 = 0;
    CComboBox m_ctlFunctions;
    std::unique_ptr<QObject> m_captureFilter;
};
