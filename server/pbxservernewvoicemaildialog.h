#pragma once
// CPBXServerNewVoicemailDialog: a page of the server sheet (voicemail).
#include "server/serversettingspage.h"

class CPBXServerNewVoicemailDialog : public CServerSettingsPage {
public:
    CPBXServerNewVoicemailDialog();

};
