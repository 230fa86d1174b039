#pragma once
// CAddRoutingRecordWizard: the four routing-record pages in a modal tabbed sheet. On OK the
// entered record is tested against the store's records (unless told not to) and written into the
// caller's record; the store itself is never written here.
#include "store/routingrecords.h"
#include "trunks/routingrecordpropertiestimelyconditions.h"
#include "trunks/routingrecordpropertiestype.h"
#include "trunks/routingrecordpropgeneralpage.h"
#include "trunks/routingrecordpropsourcepage.h"

#include <vector>

class CAccessCDS;
class CWnd;

class CAddRoutingRecordWizard {
public:
    virtual ~CAddRoutingRecordWizard() = default;
    // `held`: a list of the caller's whose stored records the store's test leaves to the caller.
    void Setup(RoutingRecord* record, CAccessCDS* access, BOOL lockTrunkGroup, BOOL skipDuplicateTest,
               const std::vector<RoutingRecord>* held = nullptr);
    // TRUE when the administrator accepted and the record was written; FALSE after Cancel or for
    // a duplicate (or a duplicate test that could not run), which is shown. captionNew picks the
    // caption of a new record.
    BOOL Run(CWnd* parent, BOOL captionNew);
    // What was entered in the last run that ended with OK, accepted or not (to show it again).
    const RoutingRecord& Entered() const { return m_entered; }
    // The last run ended with OK but the record was refused (a duplicate, or no test possible).
    BOOL Refused() const { return m_refused; }

private:
    CRoutingRecordPropGeneralPage m_general;
    CRoutingRecordPropertiesType m_type;
    CRoutingRecordPropSourcePage m_source;
    CRoutingRecordPropertiesTimelyConditions m_time;
    RoutingRecord* m_record = nullptr;
    CAccessCDS* m_access = nullptr;
    BOOL m_lock = FALSE;
    BOOL m_skipDuplicateTest = FALSE;
    const std::vector<RoutingRecord>* m_held = nullptr;
    RoutingRecord m_entered;
    BOOL m_refused = FALSE;

    void StoreInto(RoutingRecord* record) const;
};
