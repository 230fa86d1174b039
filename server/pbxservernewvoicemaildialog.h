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
    void StoreMembers() override;

private:
    CComboBox m_ctlCodec;
    // The codec entry first shown (the default where the held codec is not listed): while it is
    // still chosen, the held codec stays.
    int m_nCodecShownAt = -1;
};
