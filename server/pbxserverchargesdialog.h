#pragma once
// CPbxServerChargesDialog: a page of the server sheet (charges).
#include "server/serversettingspage.h"

class CPbxServerChargesDialog : public CServerSettingsPage {
public:
    CPbxServerChargesDialog();

};
