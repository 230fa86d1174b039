#include "server/pbxservernewvoicemaildialog.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerNewVoicemailDialog::CPBXServerNewVoicemailDialog() : CServerSettingsPage(IDD_SERVER_VOICEMAIL) {}

void CPBXServerNewVoicemailDialog::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.DefaultVoiceMailFile = from.DefaultVoiceMailFile;
    to.VoiceMailRecCodec = from.VoiceMailRecCodec;
}
