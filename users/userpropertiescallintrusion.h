#pragma once
// CUserPropertiesCallIntrusion: the internal numbers whose calls the user may intrude on, typed
// as a list separated by ";" or ",".
#include "console/recordpage.h"
#include "users/userpropertypage.h"

#include <QStringList>
#include <functional>

// What the call intrusion page edits: the user's intrusion numbers as the text shows them.
struct UserIntrusionValues {
    CString IntrusionNumbers;
};

class CUserPropertiesCallIntrusion : public CRecordPage<UserIntrusionValues, CUserPropertyPage> {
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
    void OnPick();
    DECLARE_MESSAGE_MAP()

private:
    NumberPicker m_picker;
};
