#pragma once
// CPBXServerNewVoicemailDialog: a page of the server sheet (voicemail).
#include "server/serversettingspage.h"

class CPBXServer;

class CPBXServerNewVoicemailDialog : public CServerSettingsPage {
public:
    CPBXServerNewVoicemailDialog();

protected:
    void CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const override;
};
