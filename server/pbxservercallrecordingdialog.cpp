#include "server/pbxservercallrecordingdialog.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerCallRecordingDialog::CPBXServerCallRecordingDialog() : CServerSettingsPage(IDD_SERVER_CALL_RECORDING) {}

void CPBXServerCallRecordingDialog::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.RecFolder = from.RecFolder;
    to.RecCodec = from.RecCodec;
    to.RecDirections = from.RecDirections;
    to.RecEnabled = from.RecEnabled;
    to.RecDTMFOn = from.RecDTMFOn;
    to.RecDTMFOff = from.RecDTMFOff;
    to.RecAll = from.RecAll;
    to.RecAutoNumbers = from.RecAutoNumbers;
    to.DefaultConversationRecordingPath = from.DefaultConversationRecordingPath;
}
