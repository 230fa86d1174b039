#pragma once
// CPBXServerCallRecordingDialog: a page of the server sheet (call recording).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerCallRecordingDialog : public CServerSettingsPage {
public:
    CPBXServerCallRecordingDialog();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
