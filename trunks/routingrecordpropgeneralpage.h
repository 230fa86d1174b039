#pragma once
// CRoutingRecordPropGeneralPage: the trunk group, description and state of a routing record. The
// trunk group is chosen and read back by its ID, so groups with equal or similar names never mix.
#include "console/recordpage.h"
#include "store/routingrecords.h"
#include "trunks/routingpagevalues.h"

#include <vector>

class CAccessCDS;

class CRoutingRecordPropGeneralPage : public CRecordPage<RoutingGeneralValues> {
public:
    CRoutingRecordPropGeneralPage();
    // From the record (or none); access may be null (no trunk groups, no rights test); lock keeps
    // the trunk group as it is.
    void Initialise(const RoutingRecord* record, CAccessCDS* access, BOOL lock);
    // PortBundleID with the chosen group's name, Description, Enabled.
    void Store(RoutingRecord* record) const;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CAccessCDS* m_access = nullptr;
    BOOL m_lock = FALSE;
    std::vector<TrunkGroupListItem> m_groups;
};
