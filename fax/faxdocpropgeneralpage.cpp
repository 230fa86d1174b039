/*
 * Pairs the general details of a document with their controls; the base page writes them when the
 * dialog opens.
 */
#include "fax/faxdocpropgeneralpage.h"

#include "fax/faxids.h"

CFaxDocPropGeneralPage::CFaxDocPropGeneralPage(const FaxJobRecord& job) : CFaxDocPropPage(IDD_FAX_DOC_GENERAL, job)
{
}

std::vector<std::pair<int, CString>> CFaxDocPropGeneralPage::Texts() const
{
    // These ids hold only within this page: 1163 is the description here but the state on the
    // status page.
    return {{1161, NumberText(m_job.JobID)},      {1162, m_job.OwnerName},           {1163, m_job.Description},
            {1164, TimeText(m_job.SendReceiveTime)}, {1165, m_job.SenderName},          {1166, m_job.SenderFaxNumber},
            {1167, m_job.SenderStationID},          {1168, m_job.RecipientName},       {1169, m_job.RecipientFaxNumber},
            {1170, m_job.RecipientStationID}};
}
