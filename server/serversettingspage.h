#pragma once
// CServerSettingsPage: the common part of the server sheet's pages that edit the server settings
// record. Each page names the members it owns in its binding table: it loads those from the
// record and writes back only those, so the pages can write one after the other into one record.
#include "console/recordpage.h"
#include "store/serverrecords.h"

class CAccessCDS;

class CServerSettingsPage : public CRecordPage<ServerSettingsRecord> {
public:
    explicit CServerSettingsPage(UINT templateId);

    void LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access);
    // Takes the page's controls when it has a window, then writes its members into the record;
    // false when a check refused the input.
    bool SaveConfig(ServerSettingsRecord* record);

protected:
    CAccessCDS* m_access = nullptr;
};
