#pragma once
// CPBXServerPropHoldMusicPage: the hold music page of the server sheet: the music on hold among
// the server's files of category "HoldMusic" (or none) and its volume, which the server plays at
// once while it is moved; Cancel sends the loaded one back.
#include "server/serversoundpage.h"

class CPBXServerPropHoldMusicPage : public CServerSoundPage {
public:
    CPBXServerPropHoldMusicPage();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnQueryCancel() override;

    static constexpr int kMaxVolume = 200;
    static constexpr int kVolumeTicks = 20;
    int m_nLoadedVolume = 100;

protected:
    void LoadMembers() override;
    void StoreMembers() override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    DECLARE_MESSAGE_MAP()
};
