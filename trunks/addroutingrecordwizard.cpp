/*
 * Runs the four routing-record pages as one property sheet and passes their result through a
 * duplicate test before it reaches the caller. Setup has to come before Run, which loads the
 * pages, collects their edits in m_entered, tests that and only then changes m_record. With no
 * record given, the result is found in Entered() alone.
 */
#include "trunks/addroutingrecordwizard.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "store/accessrecordops.h"
#include "trunks/trunkids.h"

void CAddRoutingRecordWizard::Setup(RoutingRecord* record, CAccessCDS* access, BOOL lockTrunkGroup, BOOL skipDuplicateTest,
                                    const std::vector<RoutingRecord>* held)
{
    m_held = held;
    m_record = record;
    m_access = access;
    m_lock = lockTrunkGroup;
    m_skipDuplicateTest = skipDuplicateTest;
}

// Each page writes only its own part, so the target must already hold sensible values in the other
// fields.
void CAddRoutingRecordWizard::StoreInto(RoutingRecord* record) const
{
    m_general.Store(record);
    m_type.Store(record);
    m_source.Store(record);
    m_time.Store(record);
}

BOOL CAddRoutingRecordWizard::Run(CWnd* parent, BOOL captionNew)
{
    CPropertySheet sheet(captionNew ? IDS_NEW_ROUTING_RECORD : IDS_ROUTING_RECORD, parent);
    m_general.Initialise(m_record, m_access, m_lock);
    m_type.Initialise(m_record);
    m_source.Initialise(m_record, m_access);
    m_time.Initialise(m_record, m_access);
    sheet.AddPage(&m_general);
    sheet.AddPage(&m_type);
    sheet.AddPage(&m_source);
    sheet.AddPage(&m_time);
    m_refused = FALSE;
    if (sheet.DoModal() != IDOK)
        return FALSE;

    // What the pages showed (the record, else a new record's defaults) under what was edited: the
    // pages hand over only edited fields, so a field left as shown keeps the record's value.
    if (m_record)
        m_entered = *m_record;
    else
        InitRoutingRecord(&m_entered);
    StoreInto(&m_entered);
    if (m_access && !m_skipDuplicateTest) {
        // The test takes a non-const pointer, so it gets a copy and m_entered stays as typed.
        RoutingRecord scratch = m_entered;
        const BOOL duplicate = m_access->RoutingRecordExists(&scratch, nullptr, m_held);
        // Looked at before the answer: after a failed test, duplicate says nothing about the
        // store.
        if (m_access->GetLastErrorCode() != ACCESS_ERROR_NONE) {
            CMsgBox(nullptr).ShowErrorIdText(IDS_ERROR_CAPTION, m_access->GetLastErrorText());
            m_refused = TRUE;
            return FALSE;
        }
        if (duplicate) {
            CMsgBox(nullptr).ShowError(IDS_ROUTING_WARNING_CAPTION, IDS_DUPLICATE_ROUTING_RECORD);
            m_refused = TRUE;
            return FALSE;
        }
    }
    if (m_record) {
        // Reached only after the test, so a refused or cancelled run leaves the caller's record
        // unchanged.
        StoreInto(m_record);
        // Shown as the store holds it ("0049" is kept as "0049*").
        m_record->NumberFilter = NormalizedNumberFilter(m_record->NumberFilter);
    }
    return TRUE;
}
