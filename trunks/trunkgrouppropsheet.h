#pragma once
// CTrunkGroupPropSheet: every page of one trunk group in a modal sheet (opened from a trunk's
// general page). On OK the pages are written into the caller's record; the store is not written
// here. A group that cannot be read opens no sheet: the store's text is shown instead.
#include "platform/mfc/ui/propertysheet.h"
#include "store/trunkrecords.h"
#include "trunks/trunkgrouppropgeneralpage.h"
#include "trunks/trunkgrouproplocationpage.h"
#include "trunks/trunkgrouppropproviderenumpage.h"
#include "trunks/trunkgrouppropproviderselectpage.h"
#include "trunks/trunkgrouppropprovidersipgwpage.h"
#include "trunks/trunkgrouppropprovidersippage.h"
#include "trunks/trunkgroupproproutingrecordspage.h"
#include "trunks/trunkgroupproprightspage.h"

class CAccessCDS;

class CTrunkGroupPropSheet : public CPropertySheet {
public:
    CTrunkGroupPropSheet(UINT captionId, CWnd* parent, TrunkGroupRecord* record, CAccessCDS* access, BOOL recordLoaded,
                         BOOL locationFixed);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // The record could not be read: DoModal shows why and answers IDCANCEL.
    BOOL ReadFailed() const { return m_readFailed; }

private:
    bool SaveAll();

    CTrunkGroupPropGeneralPage m_general;
    CTrunkGroupPropProviderSelectPage m_select;
    CTrunkGroupPropRoutingRecordsPage m_routing;
    CTrunkGroupPropProviderSIPPage m_sip;
    CTrunkGroupPropProviderENUMPage m_enum;
    CTrunkGroupPropProviderSIPGwPage m_gateway;
    CTrunkGroupPropRightsPage m_rights;
    CTrunkGroupPropLocationPage m_location;
    TrunkGroupRecord* m_record;
    CAccessCDS* m_access;
    BOOL m_readFailed = FALSE;
    CString m_readError;
};
