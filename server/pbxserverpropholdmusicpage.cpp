#include "server/pbxserverpropholdmusicpage.h"

#include "platform/mfc/ui/sliderctrl.h"
#include "server/serverids.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <algorithm>

BEGIN_MESSAGE_MAP(CPBXServerPropHoldMusicPage, CServerSoundPage)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPBXServerPropHoldMusicPage::CPBXServerPropHoldMusicPage()
    : CServerSoundPage(IDD_SERVER_HOLD_MUSIC, L"HoldMusic", &ServerSettingsRecord::HoldMusicFile,
                       {IDC_HOLD_MUSIC_FILE, IDC_SOUND_PLAY, IDC_HOLD_MUSIC_RECORD, IDC_HOLD_MUSIC_STOP, IDC_HOLD_MUSIC_DELETE,
                        IDC_HOLD_MUSIC_UPLOAD})
{
    using R = ServerSettingsRecord;
    m_table.Carried(&R::HoldMusicFile, "HoldMusicFile").Field<int>(IDC_HOLD_MUSIC_VOLUME, &R::HoldmusicVolume, "HoldmusicVolume", &DDX_Slider);
}

void CPBXServerPropHoldMusicPage::LoadMembers()
{
    m_values.HoldmusicVolume = std::clamp(m_values.HoldmusicVolume, 0, kMaxVolume);
    m_nLoadedVolume = m_values.HoldmusicVolume;
}

// A held volume outside the slider's range is shown at its end; while the slider stays there, the
// held volume stays as it is.
void CPBXServerPropHoldMusicPage::StoreMembers()
{
    if (m_values.HoldmusicVolume == std::clamp(m_loaded.HoldmusicVolume, 0, kMaxVolume)) m_values.HoldmusicVolume = m_loaded.HoldmusicVolume;
}

BOOL CPBXServerPropHoldMusicPage::OnInitDialog()
{
    if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_HOLD_MUSIC_VOLUME))) {
        slider->SetRange(0, kMaxVolume);
        slider->SetTicFreq(kVolumeTicks);
    }
    return CServerSoundPage::OnInitDialog();
}

// Leaving the page reads the files again; the choice of no music stays.
BOOL CPBXServerPropHoldMusicPage::OnKillActive()
{
    if (!CServerSoundPage::OnKillActive()) return FALSE;
    Fill();
    return TRUE;
}

BOOL CPBXServerPropHoldMusicPage::OnQueryCancel()
{
    if (m_access) m_access->AdjustHoldMusicVolume(m_nLoadedVolume, FALSE);
    return CServerSoundPage::OnQueryCancel();
}

// The server plays the new volume as soon as a move ends; it is stored with the settings.
void CPBXServerPropHoldMusicPage::OnHScroll(UINT code, UINT, CWnd* bar)
{
    if (code != TB_ENDTRACK || !bar || bar->GetDlgCtrlID() != IDC_HOLD_MUSIC_VOLUME || !m_access) return;
    const int volume = std::clamp(static_cast<CSliderCtrl*>(bar)->GetPos(), 0, kMaxVolume);
    m_access->AdjustHoldMusicVolume(volume, FALSE);
}
