#pragma once
// CUserFaxClientPage: the base of the fax client pages. Each page copies the user's fax client
// settings when it is loaded and writes its own fields back; a user without settings makes both
// a no-op, and the page then shows its initial values.
#include "store/userrecords.h"
#include "users/userpropertypage.h"

#include <vector>

// A field of the store's fax client settings and the control of a page that shows it.
struct FaxFieldControl {
    const char* field;
    int controlId;
};

class CUserFaxClientPage : public CUserPropertyPage {
public:
    using CUserPropertyPage::CUserPropertyPage;
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    const FaxClientSettingsRecord& Settings() const { return m_settings; }
    // A refused field of the settings is named by the label of the control that shows it.
    int ControlOfList(const QString& field) const override;

protected:
    // The settings' fields the page shows, with their controls.
    virtual std::vector<FaxFieldControl> FieldControls() const = 0;
    // Copies the page's fields into the user's settings.
    virtual void WriteFields(FaxClientSettingsRecord& settings) const = 0;
    // Selects the item whose whole text matches (ignoring case), looking after the first item;
    // else the first item.
    static void SelectText(class CComboBox& combo, const CString& text);

    FaxClientSettingsRecord m_settings;
    BOOL m_bHasSettings = FALSE;
};
