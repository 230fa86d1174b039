#pragma once
// CLocationWizard: collects a new location on four pages (name and default, dialling data, public
// access prefixes with the undeliverable-calls number, time zone). It only reads the store to check
// what was typed; the caller creates the location.
#include "directory/locationvalues.h"

#include <memory>

class CAccessCDS;
class CLocationWizardGeneralPage;
class CLocationWizardNumbersPage;
class CLocationWizardPBEPage;
class CLocationPropTimePage;

class CLocationWizard {
public:
    explicit CLocationWizard(CAccessCDS* access);
    virtual ~CLocationWizard();

    void SetRecord(const LocationRecord& record);
    // TRUE when it ended with Finish.
    BOOL Run();
    // The collected location (no limit of calls between locations); FALSE for a null record.
    BOOL GetRecord(LocationRecord* record) const;
    // Whether the new location is to be the server's default.
    BOOL IsDefaultChosen() const { return m_values.IsDefault; }

    CAccessCDS* m_access;
    LocationValues m_values;

private:
    std::unique_ptr<CLocationWizardGeneralPage> m_general;
    std::unique_ptr<CLocationWizardNumbersPage> m_numbers;
    std::unique_ptr<CLocationWizardPBEPage> m_prefixes;
    std::unique_ptr<CLocationPropTimePage> m_time;
};
