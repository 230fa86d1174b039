#include "server/pbxservernewvoicemaildialog.h"

#include "server/serverids.h"

CPBXServerNewVoicemailDialog::CPBXServerNewVoicemailDialog() : CServerSettingsPage(IDD_SERVER_VOICEMAIL)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::DefaultVoiceMailFile, "DefaultVoiceMailFile")
        .Carried(&ServerSettingsRecord::VoiceMailRecCodec, "VoiceMailRecCodec");
}
