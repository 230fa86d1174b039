#pragma once
// CAddDdiNumbersRangeDlg: a range of direct-dial numbers: the trunk's head number and the range of
// extensions behind it. OK needs a head number or a range start.
#include "trunks/numberentrydialog.h"

class CAddDdiNumbersRangeDlg : public CNumberEntryDialog {
public:
    explicit CAddDdiNumbersRangeDlg(CWnd* parent = nullptr);

    CString m_countryCode;
    CString m_areaCode;
    CString m_headNumber;
    CString m_rangeStart;
    CString m_rangeEnd;
};
