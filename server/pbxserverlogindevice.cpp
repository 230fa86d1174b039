#include "server/pbxserverlogindevice.h"

#include "server/serverids.h"

CPBXServerLoginDevice::CPBXServerLoginDevice() : CServerSettingsPage(IDD_SERVER_LOGIN_DEVICE)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::LoginDeviceType, "LoginDeviceType");
}
