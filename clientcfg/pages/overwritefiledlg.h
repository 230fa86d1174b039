#pragma once
// COverwriteFileDlg: asks for another file name when an imported or recorded file's name clashes
// with an existing one. The caller sets both members, runs it and reads FileName after OK; what
// the new name means is the caller's to decide.
#include "platform/mfc/ui/dialog.h"

class COverwriteFileDlg : public CDialog {
public:
    explicit COverwriteFileDlg(CWnd* parent = nullptr);

    CString FileName;
    CString Message;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeFileName();
    DECLARE_MESSAGE_MAP()
};
