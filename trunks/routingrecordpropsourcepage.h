#pragma once
// CRoutingRecordPropSourcePage: the callers a routing record is limited to: a calling-number
// pattern, and a user or else a group and/or a location.
#include "console/recordpage.h"
#include "store/routingrecords.h"
#include "trunks/routingpagevalues.h"

class CAccessCDS;

class CRoutingRecordPropSourcePage : public CRecordPage<RoutingSourceValues> {
public:
    CRoutingRecordPropSourcePage();
    void Initialise(const RoutingRecord* record, CAccessCDS* access);
    void Store(RoutingRecord* record) const;
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyEnableRule();
    CAccessCDS* m_access = nullptr;
};
