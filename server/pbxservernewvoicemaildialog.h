#pragma once
// CPBXServerNewVoicemailDialog: the voicemail page of the server sheet: the default announcement
// among the server's files of category "Announcements" (or none) and the codec of voicemail
// recordings; announcements can be uploaded from disk and deleted.
#include "platform/mfc/ui/combobox.h"
#include "server/serversettingspage.h"
#include "server/serversoundfiles.h"

class CPBXServerNewVoicemailDialog : public CServerSettingsPage {
public:
    CPBXServerNewVoicemailDialog();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kDefaultCodec = 3;

protected:
    void LoadMembers() override;
    void OnSelectFile();
    void OnUpload();
    void OnDelete();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_ctlFiles;
    CComboBox m_ctlCodec;
    CServerSoundFiles m_files{L"Announcements"};
};
