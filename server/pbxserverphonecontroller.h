#pragma once
// CPBXServerPhoneController: the phone controller page of the server sheet.
#include "console/basepropertypage.h"
#include "store/serverrecords.h"

class CAccessCDS;

class CPBXServerPhoneController : public CBasePropertyPage {
public:
    CPBXServerPhoneController();
    void LoadControllerSettings(const PBXPhoneCtrlConfig* config, CAccessCDS* access);
    void SaveControllerSettings(PBXPhoneCtrlConfig* config);
    void OnSheetSaved() override { m_bChanged = FALSE; }

    // Set when the administrator changed something on the page; read by the save.
    BOOL m_bChanged = FALSE;

private:
    PBXPhoneCtrlConfig m_config;
    CAccessCDS* m_access = nullptr;
};
