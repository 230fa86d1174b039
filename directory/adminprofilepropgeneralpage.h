#pragma once
// CAdminProfilePropGeneralPage: an administration profile's shown name and description. The server
// fixes its profiles: the page shows them and writes nothing back.
#include "console/recordpage.h"
#include "store/profilerecords.h"

class CAdminProfilePropGeneralPage : public CRecordPage<AdminProfileListItem> {
public:
    CAdminProfilePropGeneralPage();
    BOOL OnInitDialog() override;
};
