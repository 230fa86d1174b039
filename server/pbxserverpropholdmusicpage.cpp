#include "server/pbxserverpropholdmusicpage.h"

#include "console/pbxserver.h"
#include "server/serverids.h"

CPBXServerPropHoldMusicPage::CPBXServerPropHoldMusicPage() : CServerSettingsPage(IDD_SERVER_HOLD_MUSIC) {}

void CPBXServerPropHoldMusicPage::CopyFields(const ServerSettingsRecord& from, ServerSettingsRecord& to) const
{
    to.HoldMusicFile = from.HoldMusicFile;
    to.HoldmusicVolume = from.HoldmusicVolume;
}
