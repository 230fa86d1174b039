/*
 * Turns a document's status and transmission figures into control texts for the base page to
 * write.
 */
#include "fax/faxdocpropstatuspage.h"

#include "fax/faxids.h"

CFaxDocPropStatusPage::CFaxDocPropStatusPage(const FaxJobRecord& job) : CFaxDocPropPage(IDD_FAX_DOC_STATUS, job)
{
}

std::vector<std::pair<int, CString>> CFaxDocPropStatusPage::Texts() const
{
    CString state;
    // The numeric Status is translated here; StatusString is the record's own text and is shown
    // beside it unchanged.
    GetFaxDocumentStateText(&state, static_cast<unsigned>(m_job.Status));
    return {{1163, state},
            {1164, m_job.StatusString},
            {1165, NumberText(m_job.PageDelivered)},
            {1166, NumberText(m_job.TotalTries)},
            {1167, NumberText(m_job.TotalTime)},
            {1168, NumberText(m_job.LastTime)},
            {1169, NumberText(m_job.LastFaxRate)}};
}
