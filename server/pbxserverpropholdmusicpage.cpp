#include "server/pbxserverpropholdmusicpage.h"

#include "server/serverids.h"

CPBXServerPropHoldMusicPage::CPBXServerPropHoldMusicPage() : CServerSettingsPage(IDD_SERVER_HOLD_MUSIC)
{
    // The form shows none of these yet: they travel with the record.
    m_table
        .Carried(&ServerSettingsRecord::HoldMusicFile, "HoldMusicFile")
        .Carried(&ServerSettingsRecord::HoldmusicVolume, "HoldmusicVolume");
}
