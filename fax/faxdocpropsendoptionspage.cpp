/*
 * Turns a document's sending settings into control texts, with the priority as a word.
 */
#include "fax/faxdocpropsendoptionspage.h"

#include "fax/faxids.h"

CFaxDocPropSendOptionsPage::CFaxDocPropSendOptionsPage(const FaxJobRecord& job) : CFaxDocPropPage(IDD_FAX_DOC_SEND_OPTIONS, job)
{
}

std::vector<std::pair<int, CString>> CFaxDocPropSendOptionsPage::Texts() const
{
    const UINT priorities[] = {IDS_FAX_PRIORITY_LOW, IDS_FAX_PRIORITY_NORMAL, IDS_FAX_PRIORITY_HIGH};
    // Priority is an index into the array: 1 gives the normal text, while -1 or 3 gives an empty
    // one instead of reading outside it.
    const CString priority = m_job.Priority >= 0 && m_job.Priority < 3 ? LoadText(priorities[m_job.Priority]) : CString();
    return {{1162, priority},
            {1163, NumberText(m_job.RetryLimit)},
            {1164, NumberText(m_job.RetryInterval)},
            {1165, TimeText(m_job.ScheduledTime)}};
}
