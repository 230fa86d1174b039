#pragma once
// CAddMsnNumbersRangeDlg: a range of multiple subscriber numbers, from its first to its last
// number. OK needs a first number.
#include "trunks/numberentrydialog.h"

class CAddMsnNumbersRangeDlg : public CNumberEntryDialog {
public:
    explicit CAddMsnNumbersRangeDlg(CWnd* parent = nullptr);

    CString m_countryCode;
    CString m_areaCode;
    CString m_firstNumber;
    CString m_lastNumber;
};
