#include "server/serversoundpage.h"

#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/button.h"
#include "server/serverids.h"

BEGIN_MESSAGE_MAP(CServerSoundPage, CServerSettingsPage)
ON_WM_TIMER()
END_MESSAGE_MAP()

CServerSoundPage::CServerSoundPage(UINT templateId, const wchar_t* category, CString ServerSettingsRecord::*choice, Controls controls)
    : CServerSettingsPage(templateId), m_files(category), m_category(category), m_choice(choice), m_ids(controls)
{
}

BOOL CServerSoundPage::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    m_sound.Attach(m_access);
    for (int id : {m_ids.play, m_ids.record, m_ids.stop}) EnableControl(id, m_sound.Available());
    ShowRecordIcon(m_sound.Available() ? IDI_SERVER_SOUND_RECORD : IDI_SERVER_SOUND_RECORD_OFF);
    if (auto* stop = static_cast<CButton*>(GetDlgItem(m_ids.stop))) stop->SetIcon(LoadResourceIcon(IDI_SERVER_SOUND_STOP));
    if (auto* remove = static_cast<CButton*>(GetDlgItem(m_ids.remove))) remove->SetIcon(LoadResourceIcon(IDI_SERVER_FILE_DELETE));
    Fill();
    return result;
}

void CServerSoundPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, m_ids.files, m_ctlFiles);
    CServerSettingsPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate && m_ctlFiles.GetCount() > 0) Choose(CServerSoundFiles::SelectedName(m_ctlFiles));
}

void CServerSoundPage::Fill()
{
    if (!m_files.Fill(m_access, m_ctlFiles, m_values.*m_choice)) Choose(CString());
    ShowPlayIcon();
}

BOOL CServerSoundPage::OnSetActive()
{
    m_sound.Switch(0);
    return CServerSettingsPage::OnSetActive();
}

BOOL CServerSoundPage::OnKillActive()
{
    m_sound.Switch(1);
    StopSound();
    return CServerSettingsPage::OnKillActive();
}

BOOL CServerSoundPage::OnQueryCancel()
{
    StopSound();
    return CServerSettingsPage::OnQueryCancel();
}

BOOL CServerSoundPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == m_ids.files) {
        Choose(CServerSoundFiles::SelectedName(m_ctlFiles));
        ShowPlayIcon();
    } else if (code == BN_CLICKED) {
        if (id == m_ids.play) OnPlay();
        else if (id == m_ids.record) OnRecord();
        else if (id == m_ids.stop) StopSound();
        else if (id == m_ids.upload) {
            CString uploaded;
            if (m_files.UploadFromDisk(this, m_access, m_ctlFiles, m_values.*m_choice, &uploaded)) Choose(uploaded);
        } else if (id == m_ids.remove) {
            StopSound();
            // The deleted file's entry goes at once: it cannot be saved as the choice.
            if (m_files.DeleteSelected(this, m_access, m_ctlFiles)) Choose(CString());
        }
    }
    return CServerSettingsPage::OnCommand(wParam, lParam);
}

void CServerSoundPage::OnPlay()
{
    const CString name = CServerSoundFiles::SelectedName(m_ctlFiles);
    if (name.IsEmpty() || !m_sound.Available()) return;
    StopSound();
    m_sound.Play(m_access, m_category, name);
}

void CServerSoundPage::OnRecord()
{
    if (!m_sound.Available()) return;
    StopSound();
    const std::optional<CString> name = m_sound.Record(this, m_values.*m_choice);
    if (!name) return;
    m_files.SelectOrAdd(m_ctlFiles, *name);
    Choose(*name);
    ShowRecordIcon(IDI_SERVER_SOUND_RECORD_LIT);
    m_blink = true;
    SetTimer(kSoundBlinkTimer, kSoundBlinkMilliseconds);
    SetModified(TRUE);
}

void CServerSoundPage::StopSound()
{
    const bool wasRecording = m_sound.Recording();
    m_sound.Stop(this, m_access, m_files);
    if (!wasRecording) return;
    KillTimer(kSoundBlinkTimer);
    ShowRecordIcon(IDI_SERVER_SOUND_RECORD);
}

void CServerSoundPage::OnTimer(UINT_PTR id)
{
    if (id != kSoundBlinkTimer || !m_sound.Recording()) return;
    m_blink = !m_blink;
    ShowRecordIcon(m_blink ? IDI_SERVER_SOUND_RECORD_LIT : IDI_SERVER_SOUND_RECORD);
}

void CServerSoundPage::ShowRecordIcon(UINT icon)
{
    if (auto* record = static_cast<CButton*>(GetDlgItem(m_ids.record))) record->SetIcon(LoadResourceIcon(icon));
}

void CServerSoundPage::ShowPlayIcon()
{
    const bool playable = m_sound.Available() && !CServerSoundFiles::SelectedName(m_ctlFiles).IsEmpty();
    if (auto* play = static_cast<CButton*>(GetDlgItem(m_ids.play)))
        play->SetIcon(LoadResourceIcon(playable ? IDI_SERVER_SOUND_PLAY : IDI_SERVER_SOUND_PLAY_OFF));
}
