#pragma once
// CTrunkGroupWizardRrDefPage: the first routing records of a new trunk group: every number, a
// list of numbers, one record to complete later, a list with every other number blocked, or none.
#include "store/routingrecords.h"
#include "trunks/trunkgroupwizardpage.h"

#include <vector>

class CTrunkGroupWizardRrDefPage : public CTrunkGroupWizardPage {
public:
    explicit CTrunkGroupWizardRrDefPage(CTrunkGroupWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    DWORD Buttons() override;

    // The records of a choice (kRoute...) with its ";" separated numbers, with IDs -1, -2, ...
    static std::vector<RoutingRecord> BuildRecords(int choice, const CString& numbers, const CString& onlyNumbers);

    int m_choice = 0;
    CString m_numbers;
    CString m_onlyNumbers;
    std::vector<RoutingRecord> m_records;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyEnableRule();
    int ShownChoice() const;
};
