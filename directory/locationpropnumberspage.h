#pragma once
// CLocationPropNumbersPage: the dialling data, public access prefixes and the internal number that
// takes undeliverable calls of a location, checked before they leave the page.
#include "console/controls/semicolonseparatednumbersedit.h"
#include "console/recordpage.h"
#include "directory/locationvalues.h"

class CAccessCDS;

class CLocationPropNumbersPage : public CRecordPage<LocationValues> {
public:
    explicit CLocationPropNumbersPage(CAccessCDS* access);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CAccessCDS* m_access;
    CSemicolonSeparatedNumbersEdit m_prefixes;
};
