/*
 * Keeps a combo of server sound files, one text member of the settings record and the sound
 * buttons in step. A change of the choice, by the combo, an upload, a recording or a deletion,
 * ends in Choose, which writes the name through the member pointer and updates the buttons. The
 * buttons follow the combo's selection and not the name passed in, so the combo has to be changed
 * first. The control ids come from the constructor, so clicks are told apart in OnCommand, while
 * timer messages arrive through the message map.
 */
#include "server/serversoundpage.h"

#include "clientcfg/pages/soundicons.h"
#include "platform/mfc/ui/bitmap.h"
#include "server/serverids.h"

BEGIN_MESSAGE_MAP(CServerSoundPage, CServerSettingsPage)
ON_WM_TIMER()
END_MESSAGE_MAP()

CServerSoundPage::CServerSoundPage(UINT templateId, const wchar_t* category, CString ServerSettingsRecord::*choice, Controls controls)
    : CServerSettingsPage(templateId), m_files(category), m_category(category), m_choice(choice), m_ids(controls),
      m_buttons(controls.play, controls.record, controls.stop)
{
    DeclareDialogButtons({controls.play, controls.record, controls.stop, controls.upload, controls.remove});
}

BOOL CServerSoundPage::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    m_sound.Attach(m_access);
    for (int id : {m_ids.play, m_ids.record}) EnableControl(id, m_sound.Available());
    ShowStop();
    m_buttons.ShowAvailable(m_sound.Available());
    if (m_btnRemove.GetSafeHwnd()) m_btnRemove.SetIcon(LoadResourceIcon(IDI_FILE_DELETE));
    Fill();
    return result;
}

void CServerSoundPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, m_ids.files, m_ctlFiles);
    m_buttons.Exchange(pDX);
    DDX_Control(pDX, m_ids.remove, m_btnRemove);
    CServerSettingsPage::DoDataExchange(pDX);
    // Until Fill has run the combo has no entries and would answer an empty name; the count check
    // keeps that from wiping the record's choice.
    if (pDX->m_bSaveAndValidate && m_ctlFiles.GetCount() > 0) Choose(CServerSoundFiles::SelectedName(m_ctlFiles));
}

void CServerSoundPage::Choose(const CString& name)
{
    m_values.*m_choice = name;
    ShowChoiceButtons();
}

void CServerSoundPage::Fill()
{
    if (!m_files.Fill(m_access, m_ctlFiles, m_values.*m_choice)) Choose(CString());
    ShowChoiceButtons();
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
    } else if (code == BN_CLICKED) {
        if (id == m_ids.play) OnPlay();
        else if (id == m_ids.record) OnRecord();
        else if (id == m_ids.stop) StopSound();
        else if (id == m_ids.upload) {
            CString uploaded;
            if (m_files.UploadFromDisk(this, m_access, m_ctlFiles, m_values.*m_choice, &uploaded)) {
                // UploadFromDisk has already selected the entry, so Choose finds the new file in
                // the combo and offers deletion for it.
                Choose(uploaded);
                SetModified(TRUE);
            }
        } else if (id == m_ids.remove) {
            // Stops before the question is asked, so the stop happens even when the user then
            // declines to delete.
            StopSound();
            // The deleted file's entry goes at once: it cannot be saved as the choice.
            if (m_files.DeleteSelected(this, m_access, m_ctlFiles)) {
                Choose(CString());
                SetModified(TRUE);
            }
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
    ShowStop();
}

void CServerSoundPage::OnRecord()
{
    if (!m_sound.Available()) return;
    StopSound();
    const std::optional<CString> name = m_sound.Record(this, m_values.*m_choice);
    if (!name) return;
    // The entry has to be selected before Choose: with "no file" still selected, the delete button
    // would be disabled although the record holds a name.
    m_files.SelectOrAdd(m_ctlFiles, *name);
    Choose(*name);
    m_buttons.StartBlinking();
    ShowStop();
    SetModified(TRUE);
}

void CServerSoundPage::StopSound()
{
    m_sound.Stop(this, m_access, m_files);
    // The state is asked again after Stop: while a recording still counts as running, the blinking
    // goes on.
    if (!m_sound.Recording()) m_buttons.StopBlinking();
    ShowStop();
}

void CServerSoundPage::ShowStop()
{
    // Stop is offered only while it has something to stop (or a recording to upload).
    EnableControl(m_ids.stop, m_sound.Stoppable());
}

void CServerSoundPage::OnTimer(UINT_PTR id)
{
    m_buttons.OnTimer(id);
}

void CServerSoundPage::ShowChoiceButtons()
{
    const bool chosen = !CServerSoundFiles::SelectedName(m_ctlFiles).IsEmpty();
    m_buttons.ShowPlayable(m_sound.Available() && chosen);
    // "No file" is no file to delete.
    EnableControl(m_ids.remove, chosen);
}
