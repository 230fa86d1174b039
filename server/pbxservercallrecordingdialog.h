#pragma once
// CPBXServerCallRecordingDialog: the call recording page of the server sheet: where recordings
// are kept, codec and directions, the DTMF codes that start and stop a recording, and automatic
// recording of all calls or of listed numbers.
#include "console/controls/dtmfedit.h"
#include "console/controls/semicolonseparatednumbersedit.h"
#include "platform/mfc/ui/combobox.h"
#include "server/serversettingspage.h"

class CPBXServerCallRecordingDialog : public CServerSettingsPage {
public:
    CPBXServerCallRecordingDialog();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    static constexpr int kDefaultCodec = 3;
    static constexpr int kFirstOwnCodec = 128;

    BOOL m_bAutomatic = FALSE;
    // 0: all calls, 1: the listed numbers.
    int m_nAutoKind = 0;

protected:
    void LoadMembers() override;
    void StoreMembers() override;
    void UpdateStates();
    // Whether the automatic recording (its switch, its kind or its numbers) differs from as loaded.
    bool AutomaticEdited() const;
    DECLARE_MESSAGE_MAP()

private:
    CDTMFEdit m_ctlDtmfOn;
    CDTMFEdit m_ctlDtmfOff;
    CSemicolonSeparatedNumbersEdit m_ctlNumbers;
    CComboBox m_ctlCodec;
    // The codec entry first shown (the default one where the stored codec is not listed): while it
    // is still chosen, the stored codec stays.
    int m_nCodecShownAt = -1;
    // The automatic recording as loaded: while it reads so, the stored switch and numbers stay.
    BOOL m_bLoadedAutomatic = FALSE;
    int m_nLoadedAutoKind = 0;
};
