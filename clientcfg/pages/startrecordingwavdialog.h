#pragma once
// CStartRecordingWavDialog: confirms the start of a recording; OK starts it.
#include "platform/mfc/ui/dialog.h"

class CStartRecordingWavDialog : public CDialog {
public:
    explicit CStartRecordingWavDialog(CWnd* parent = nullptr);
};
