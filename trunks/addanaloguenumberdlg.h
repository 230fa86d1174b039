#pragma once
// CAddAnalogueNumberDlg: country code, area code and number of one analogue line.
#include "trunks/numberentrydialog.h"

class CAddAnalogueNumberDlg : public CNumberEntryDialog {
public:
    explicit CAddAnalogueNumberDlg(CWnd* parent = nullptr);

    CString m_countryCode;
    CString m_areaCode;
    CString m_number;
};
