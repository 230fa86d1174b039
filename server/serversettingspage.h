#pragma once
// CServerSettingsPage: the common part of the server sheet's pages that edit the server settings
// record: the page loads its values from the record and writes back only the fields it owns, so
// the pages can write one after the other into the same record.
#include "console/basepropertypage.h"
#include "store/serverrecords.h"

class CAccessCDS;

class CServerSettingsPage : public CBasePropertyPage {
public:
    explicit CServerSettingsPage(UINT templateId);

    void LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access);
    // Takes the page's controls when it has a window, then writes its fields into the record.
    void SaveConfig(ServerSettingsRecord* record);
    const ServerSettingsRecord& Values() const { return m_values; }

protected:
    virtual void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const = 0;
    BOOL OnInitDialog() override;
    // A change the administrator makes offers Apply; filling the controls does not.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    ServerSettingsRecord m_values;
    CAccessCDS* m_access = nullptr;
    bool m_filling = false;
};
