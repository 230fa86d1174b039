#pragma once
// CUserPropertiesCallIntrusion: the internal numbers whose calls the user may intrude on, typed
// as a list separated by ";" or ",".
#include "users/userpropertypage.h"

#include <QStringList>
#include <functional>

class CUserPropertiesCallIntrusion : public CUserPropertyPage {
public:
    // Picks one number of the server's directory for the user; FALSE when none was picked.
    using NumberPicker = std::function<BOOL(CWnd* parent, CUserData* user, BOOL wide, CString* number)>;

    CUserPropertiesCallIntrusion();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void SetNumberPicker(NumberPicker picker) { m_picker = std::move(picker); }

    // The numbers of the text: split at ";" and ",", blanks removed, empty parts dropped.
    static QStringList SplitNumbers(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPick();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strNumbers;
    NumberPicker m_picker;
};
