#pragma once
// CPBXServerPhone: the phone firmware page of the server sheet.
#include "console/basepropertypage.h"
#include "store/serverrecords.h"

class CAccessCDS;

class CPBXServerPhone : public CBasePropertyPage {
public:
    CPBXServerPhone();
    void LoadFirmwareSettings(const FirmwareSettingsRecord* settings, CAccessCDS* access);
    void SaveFirmwareSettings(FirmwareSettingsRecord* settings);

private:
    FirmwareSettingsRecord m_settings;
    CAccessCDS* m_access = nullptr;
};
