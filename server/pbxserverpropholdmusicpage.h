#pragma once
// CPBXServerPropHoldMusicPage: the hold music page of the server sheet: the music on hold among
// the server's files of category "HoldMusic" (or none), its volume, and uploading and deleting
// those files. The volume is heard at once while it is moved; Cancel sends the loaded one back.
#include "platform/mfc/ui/combobox.h"
#include "server/serversettingspage.h"
#include "server/serversoundfiles.h"

class CPBXServerPropHoldMusicPage : public CServerSettingsPage {
public:
    CPBXServerPropHoldMusicPage();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnQueryCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kMaxVolume = 200;
    static constexpr int kVolumeTicks = 20;
    int m_nLoadedVolume = 100;

protected:
    void LoadMembers() override;
    void OnSelectFile();
    void OnUpload();
    void OnDelete();
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    DECLARE_MESSAGE_MAP()

private:
    void Fill();
    CComboBox m_ctlFiles;
    CServerSoundFiles m_files{L"HoldMusic"};
};
