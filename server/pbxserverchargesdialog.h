#pragma once
// CPbxServerChargesDialog: a page of the server sheet (charges).
#include "server/serversettingspage.h"

class CPBXServer;

class CPbxServerChargesDialog : public CServerSettingsPage {
public:
    CPbxServerChargesDialog();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
