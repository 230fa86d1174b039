#include "server/pbxservercommondialog.h"

#include "server/serverids.h"

CPBXServerCommonDialog::CPBXServerCommonDialog() : CServerSettingsPage(IDD_SERVER_COMMON)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::NonDeliverableNumber, "NonDeliverableNumber")
        .Carried(&ServerSettingsRecord::SIPAuthMode, "SIPAuthMode")
        .Carried(&ServerSettingsRecord::DefaultSIPRealm, "DefaultSIPRealm")
        .Carried(&ServerSettingsRecord::StunServer, "StunServer")
        .Carried(&ServerSettingsRecord::StunServerPort, "StunServerPort")
        .Carried(&ServerSettingsRecord::MediaEncryptionType, "MediaEncryptionType");
}
