#pragma once
// CServerSoundPage: the common part of the voicemail and hold music pages: a combo of the
// server's sound files of one category (a "no file" entry first) whose choice is a text member
// of the settings record, listening, recording (blinking while it runs), stopping, uploading a
// WAV file from disk and deleting. The pages name their controls; each adds what is its own.
#include "clientcfg/pages/soundbuttons.h"
#include "platform/mfc/ui/combobox.h"
#include "server/serversettingspage.h"
#include "server/serversoundactions.h"
#include "server/serversoundfiles.h"

class CServerSoundPage : public CServerSettingsPage {
public:
    struct Controls {
        int files, play, record, stop, remove, upload;
    };
    CServerSoundPage(UINT templateId, const wchar_t* category, CString ServerSettingsRecord::*choice, Controls controls);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnQueryCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CServerSoundActions& Sound() { return m_sound; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    // Refills the combo and selects the record's choice; a name the store does not have becomes
    // no file.
    void Fill();
    // The record's choice, and the listen and delete buttons as they go with it.
    void Choose(const CString& name);
    DECLARE_MESSAGE_MAP()

    CComboBox m_ctlFiles;
    CServerSoundFiles m_files;

private:
    void OnPlay();
    void OnRecord();
    void StopSound();
    void ShowChoiceButtons();
    void ShowStop();

    CString m_category;
    CString ServerSettingsRecord::*m_choice;
    Controls m_ids;
    CServerSoundActions m_sound;
    CSoundButtons m_buttons;
    CButton m_btnRemove;
};
