#include "server/pbxserverlogindevice.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerLoginDevice::CPBXServerLoginDevice() : CServerSettingsPage(IDD_SERVER_LOGIN_DEVICE) {}

void CPBXServerLoginDevice::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.LoginDeviceType = from.LoginDeviceType;
}
