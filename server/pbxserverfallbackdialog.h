#pragma once
// CPBXServerFallbackDialog: the standby page of the server sheet.
#include "console/basepropertypage.h"

class CAccessCDS;

class CPBXServerFallbackDialog : public CBasePropertyPage {
public:
    CPBXServerFallbackDialog();
    void SetServer(const CString& serverName, CAccessCDS* access);

private:
    CString m_serverName;
    CAccessCDS* m_access = nullptr;
};
