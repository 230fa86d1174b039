#include "server/pbxservercdrdialog.h"

#include "server/serverids.h"

CPBXServerCDRDialog::CPBXServerCDRDialog() : CServerSettingsPage(IDD_SERVER_CDR)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::LogCDRMode, "LogCDRMode")
        .Carried(&ServerSettingsRecord::CDRFileFolder, "CDRFileFolder")
        .Carried(&ServerSettingsRecord::MaxCDRFileSize, "MaxCDRFileSize")
        .Carried(&ServerSettingsRecord::HiddenCDRNumberDigits, "HiddenCDRNumberDigits")
        .Carried(&ServerSettingsRecord::CDRDBConn, "CDRDBConn");
}
