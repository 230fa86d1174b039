#include "server/pbxserverpropholdmusicpage.h"

#include "platform/mfc/ui/sliderctrl.h"
#include "server/serverids.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <algorithm>

BEGIN_MESSAGE_MAP(CPBXServerPropHoldMusicPage, CServerSettingsPage)
ON_CBN_SELCHANGE(IDC_HOLD_MUSIC_FILE, &CPBXServerPropHoldMusicPage::OnSelectFile)
ON_BN_CLICKED(IDC_HOLD_MUSIC_UPLOAD, &CPBXServerPropHoldMusicPage::OnUpload)
ON_BN_CLICKED(IDC_HOLD_MUSIC_DELETE, &CPBXServerPropHoldMusicPage::OnDelete)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPBXServerPropHoldMusicPage::CPBXServerPropHoldMusicPage() : CServerSettingsPage(IDD_SERVER_HOLD_MUSIC)
{
    using R = ServerSettingsRecord;
    m_table.Carried(&R::HoldMusicFile, "HoldMusicFile").Field<int>(IDC_HOLD_MUSIC_VOLUME, &R::HoldmusicVolume, "HoldmusicVolume", &DDX_Slider);
}

void CPBXServerPropHoldMusicPage::LoadMembers()
{
    m_values.HoldmusicVolume = std::clamp(m_values.HoldmusicVolume, 0, kMaxVolume);
    m_nLoadedVolume = m_values.HoldmusicVolume;
}

BOOL CPBXServerPropHoldMusicPage::OnInitDialog()
{
    if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_HOLD_MUSIC_VOLUME))) {
        slider->SetRange(0, kMaxVolume);
        slider->SetTicFreq(kVolumeTicks);
    }
    const BOOL result = CServerSettingsPage::OnInitDialog();
    EnableSoundButtons(this, m_access, {IDC_SOUND_PLAY, IDC_HOLD_MUSIC_RECORD, IDC_HOLD_MUSIC_STOP});
    Fill();
    return result;
}

void CPBXServerPropHoldMusicPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_HOLD_MUSIC_FILE, m_ctlFiles);
    CServerSettingsPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate && m_ctlFiles.GetCount() > 0) m_values.HoldMusicFile = CServerSoundFiles::SelectedName(m_ctlFiles);
}

// A name the store does not have shows, and is saved as, no music.
void CPBXServerPropHoldMusicPage::Fill()
{
    if (!m_files.Fill(m_access, m_ctlFiles, m_values.HoldMusicFile)) m_values.HoldMusicFile.Empty();
}

BOOL CPBXServerPropHoldMusicPage::OnKillActive()
{
    if (!CServerSettingsPage::OnKillActive()) return FALSE;
    Fill();
    return TRUE;
}

BOOL CPBXServerPropHoldMusicPage::OnQueryCancel()
{
    if (m_access) m_access->AdjustHoldMusicVolume(m_nLoadedVolume, FALSE);
    return CServerSettingsPage::OnQueryCancel();
}

void CPBXServerPropHoldMusicPage::OnSelectFile()
{
    m_values.HoldMusicFile = CServerSoundFiles::SelectedName(m_ctlFiles);
}

void CPBXServerPropHoldMusicPage::OnUpload()
{
    CString uploaded;
    if (m_files.UploadFromDisk(this, m_access, m_ctlFiles, m_values.HoldMusicFile, &uploaded)) {
        m_values.HoldMusicFile = uploaded;
        SetModified(TRUE);
    }
}

void CPBXServerPropHoldMusicPage::OnDelete()
{
    if (!m_files.DeleteSelected(this, m_access, m_ctlFiles)) return;
    m_values.HoldMusicFile.Empty();
    Fill();
    SetModified(TRUE);
}

// The server plays the new volume as soon as a move ends; it is stored with the settings.
void CPBXServerPropHoldMusicPage::OnHScroll(UINT code, UINT, CWnd* bar)
{
    if (code != TB_ENDTRACK || !bar || bar->GetDlgCtrlID() != IDC_HOLD_MUSIC_VOLUME || !m_access) return;
    const int volume = std::clamp(static_cast<CSliderCtrl*>(bar)->GetPos(), 0, kMaxVolume);
    m_access->AdjustHoldMusicVolume(volume, FALSE);
}
