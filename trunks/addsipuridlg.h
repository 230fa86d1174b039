#pragma once
// CAddSipUriDlg: one SIP address of a trunk, as its user part and its domain; nothing is checked.
#include "trunks/numberentrydialog.h"

class CAddSipUriDlg : public CNumberEntryDialog {
public:
    explicit CAddSipUriDlg(CWnd* parent = nullptr);

    CString m_user;
    CString m_domain;
};
