#pragma once
// CPBXServerNewVoicemailDialog: the voicemail page of the server sheet: the default announcement
// among the server's files of category "Announcements" (or none) and the codec of voicemail
// recordings.
#include "server/serversoundpage.h"

class CPBXServerNewVoicemailDialog : public CServerSoundPage {
public:
    CPBXServerNewVoicemailDialog();

    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kDefaultCodec = 3;

protected:
    void LoadMembers() override;

private:
    CComboBox m_ctlCodec;
};
