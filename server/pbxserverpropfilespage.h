#pragma once
// CPBXServerPropFilesPage: the server file store page of the server sheet.
#include "console/basepropertypage.h"

class CAccessCDS;

class CPBXServerPropFilesPage : public CBasePropertyPage {
public:
    CPBXServerPropFilesPage();

    CAccessCDS* m_pAccess = nullptr;
};
