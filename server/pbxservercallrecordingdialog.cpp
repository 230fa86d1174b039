#include "server/pbxservercallrecordingdialog.h"

#include "server/serverids.h"

CPBXServerCallRecordingDialog::CPBXServerCallRecordingDialog() : CServerSettingsPage(IDD_SERVER_CALL_RECORDING)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::RecFolder, "RecFolder")
        .Carried(&ServerSettingsRecord::RecCodec, "RecCodec")
        .Carried(&ServerSettingsRecord::RecDirections, "RecDirections")
        .Carried(&ServerSettingsRecord::RecEnabled, "RecEnabled")
        .Carried(&ServerSettingsRecord::RecDTMFOn, "RecDTMFOn")
        .Carried(&ServerSettingsRecord::RecDTMFOff, "RecDTMFOff")
        .Carried(&ServerSettingsRecord::RecAll, "RecAll")
        .Carried(&ServerSettingsRecord::RecAutoNumbers, "RecAutoNumbers")
        .Carried(&ServerSettingsRecord::DefaultConversationRecordingPath, "DefaultConversationRecordingPath");
}
