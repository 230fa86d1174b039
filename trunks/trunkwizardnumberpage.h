#pragma once
// CTrunkWizardNumberPage: the numbers of a new trunk: one analogue number, a DDI range (head
// number and extensions) or an MSN range. Country and area code come from the trunk group each
// time the page is shown; the digits and the range are checked on Next.
#include "trunks/trunkwizardpage.h"

class CTrunkWizardNumberPage : public CTrunkWizardPage {
public:
    enum class Kind { Analogue, Ddi, Msn };
    CTrunkWizardNumberPage(CTrunkWizard* wizard, Kind kind);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The first refused field of the trimmed values: its control id and message (0, 0: none).
    struct Refusal {
        int controlId = 0;
        UINT textId = 0;
    };
    Refusal Check() const;

    CString m_countryCode;
    CString m_areaCode;
    CString m_headNumber;
    CString m_start;
    CString m_end;
    CString m_number;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool CheckBeforeNext() override;

private:
    Kind m_kind;
};
