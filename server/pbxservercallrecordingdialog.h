#pragma once
// CPBXServerCallRecordingDialog: a page of the server sheet (call recording).
#include "server/serversettingspage.h"

class CPBXServerCallRecordingDialog : public CServerSettingsPage {
public:
    CPBXServerCallRecordingDialog();

};
