#include "server/pbxservercdrdialog.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerCDRDialog::CPBXServerCDRDialog() : CServerSettingsPage(IDD_SERVER_CDR) {}

void CPBXServerCDRDialog::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.LogCDRMode = from.LogCDRMode;
    to.CDRFileFolder = from.CDRFileFolder;
    to.MaxCDRFileSize = from.MaxCDRFileSize;
    to.HiddenCDRNumberDigits = from.HiddenCDRNumberDigits;
    to.CDRDBConn = from.CDRDBConn;
}
