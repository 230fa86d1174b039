#include "server/pbxservercommondialog.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerCommonDialog::CPBXServerCommonDialog() : CServerSettingsPage(IDD_SERVER_COMMON) {}

void CPBXServerCommonDialog::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.NonDeliverableNumber = from.NonDeliverableNumber;
    to.SIPAuthMode = from.SIPAuthMode;
    to.DefaultSIPRealm = from.DefaultSIPRealm;
    to.StunServer = from.StunServer;
    to.StunServerPort = from.StunServerPort;
    to.MediaEncryptionType = from.MediaEncryptionType;
    to.PublicServerAddress = from.PublicServerAddress;
    to.WaitForHashOnConnect = from.WaitForHashOnConnect;
    to.MaximumNumbersOfConferenceRooms = from.MaximumNumbersOfConferenceRooms;
}
