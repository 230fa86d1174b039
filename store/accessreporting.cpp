// Reporting through the reporting facade: the reports with their documents, resending and
// creating reports, and the reporting clients with their deactivation.
#include "store/accesscds.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZReporting;

namespace {

// Turns a store time into an MFC date, with the invalid status standing for a null column. Callers
// pass the value and its null flag together. SetReportingClientDeactivation reads that same
// invalid status as "now", so an empty DeactivationDate handed to it unchanged deactivates at
// once.
COleDateTime ReportDate(const CMZDateTime& d, BOOL isNull)
{
    COleDateTime out;
    if (isNull)
        out.SetStatus(COleDateTime::invalid);
    else
        out = COleDateTime(d.get_Year(), d.get_Month(), d.get_Day(), d.get_Hour(), d.get_Minute(), d.get_Second());
    return out;
}

} // namespace

// Rebuilds the list from the facade's complete report list, each report with its documents nested.
// Reports are appended one by one, so after FALSE the list may hold only part of them.
BOOL CAccessCDS::GetReports(std::list<ReportRecord>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureReportingFacade();
        const CMReportList reports = m_reportingFacade.GetCompleteReportList();
        for (int i = 0; i < reports.get_Count(); ++i) {
            const CMReportEntry e = reports.get_Item(i);
            // Without an ID there is no key to hold the report by, so it is left out along with
            // its documents.
            if (e.get_IsReportIDNull())
                continue;
            ReportRecord r;
            r.ReportID = e.get_ReportID();
            r.GenerationDate = ReportDate(e.get_GenerationDateLocal(), e.get_IsGenerationDateNull());
            const CMReportDocumentList& docs = e.get_Documents();
            for (int k = 0; k < docs.get_Count(); ++k) {
                const CMReportDocumentEntry d = docs.get_Item(k);
                if (d.get_IsReportDocIDNull())
                    continue;
                ReportDocRecord doc;
                doc.ReportDocID = d.get_ReportDocID();
                doc.SendDateFirst = ReportDate(d.get_SendDateFirstLocal(), d.get_IsSendDateFirstNull());
                doc.SendDateLast = ReportDate(d.get_SendDateLastLocal(), d.get_IsSendDateLastNull());
                // -1 keeps a document without a recipient apart from recipient 0. It then stays in
                // Documents but enters neither of the two recipient lists below.
                doc.Recipient = d.get_IsRecipientNull() ? -1 : d.get_Recipient();
                r.Documents.push_back(doc);
                if (doc.Recipient == 0)
                    r.DocumentsRecipient0.push_back(doc);
                else if (doc.Recipient == 1)
                    r.DocumentsRecipient1.push_back(doc);
            }
            r.PeriodBegin = ReportDate(e.get_PeriodBeginLocal(), e.get_IsPeriodBeginNull());
            r.PeriodEnd = ReportDate(e.get_PeriodEndLocal(), e.get_IsPeriodEndNull());
            out->push_back(std::move(r));
        }
    }) ? TRUE : FALSE;
}

// Works from the document IDs that GetReports put into the record, without reading the report
// again.
BOOL CAccessCDS::ResendReports(const ReportRecord* report)
{
    if (!report)
        return FALSE;
    if (report->Documents.empty()) {
        // Said rather than left empty: nothing can be sent again.
        LastErrorText.LoadString(IDS_REPORT_HAS_NO_DOCUMENTS);
        return FALSE;
    }
    return CaptureStandard([&] {
        EnsureReportingFacade();
        m_reportingFacade.ResendReport(report->Documents[0].ReportDocID);
        // Index 1 exists only from two documents on; a report with a single one is resent once.
        if (report->Documents.size() > 1)
            m_reportingFacade.ResendReport(report->Documents[1].ReportDocID);
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::CreateReportNow()
{
    return CaptureStandard([&] {
        EnsureReportingFacade();
        const CMZDateTime t1 = CMZDateTime::get_Now();
        const CMZDateTime t2 = CMZDateTime::get_Now();
        m_reportingFacade.CreateReport(1, m_cache.ResellerID, t1, t2);
    }) ? TRUE : FALSE;
}

// Appends to the list without clearing it, and the caller owns the records and must delete them.
// With a filter, only its ClientID is compared; the complete list is still fetched and sifted
// here.
BOOL CAccessCDS::GetReportingClients(std::list<ReportingClientRecord*>* out, const ReportingClientRecord* filter)
{
    if (!out)
        return FALSE;
    return CaptureStandard([&] {
        EnsureReportingFacade();
        const CMHQXClientList clients = m_reportingFacade.GetCompleteHQXClientList();
        for (int i = 0; i < clients.get_Count(); ++i) {
            const CMHQXClientEntry e = clients.get_Item(i);
            if (e.get_IsClientIDNull() || (filter && e.get_ClientID() != filter->ClientID))
                continue;
            auto* r = new ReportingClientRecord;
            r->ClientID = e.get_ClientID();
            if (!e.get_IsNameNull())
                ConvertStoreString(&r->Name, e.get_NamePTR());
            // A null status becomes 0 and can't be told from a stored 0 afterwards.
            r->Status = e.get_IsStatusNull() ? 0 : e.get_Status();
            r->FirstClientAccess = ReportDate(e.get_FirstClientAccessLocal(), e.get_IsFirstClientAccessNull());
            r->LastClientAccess = ReportDate(e.get_LastClientAccessLocal(), e.get_IsLastClientAccessNull());
            r->ExpirationDate = ReportDate(e.get_ExpirationDateLocal(), e.get_IsExpirationDateNull());
            r->DeactivationDate = ReportDate(e.get_DeactivationDateLocal(), e.get_IsDeactivationDateNull());
            if (!e.get_IsDataSourceNull())
                ConvertStoreString(&r->DataSource, e.get_DataSourcePTR());
            if (!e.get_IsDataBaseNameNull())
                ConvertStoreString(&r->DataBaseName, e.get_DataBaseNamePTR());
            r->IsServer = e.get_IsServer();
            out->push_back(r);
        }
    }) ? TRUE : FALSE;
}

// Rereads the client by its ID and overwrites the whole record, so unsaved changes in it are lost.
// If the read fails or the client is no longer listed, the record stays as it was. The pointer
// must not be null, since a null filter would match every client.
void CAccessCDS::RefreshReportingClient(ReportingClientRecord* client)
{
    std::list<ReportingClientRecord*> fresh;
    if (GetReportingClients(&fresh, client) && !fresh.empty())
        *client = *fresh.front();
    // Runs after a failed read too, because records may have been appended before it stopped.
    for (ReportingClientRecord* r : fresh)
        delete r;
}

// An invalid date means deactivation now. Otherwise only the calendar day counts: 5 March 17:30 is
// passed on as year, month and 5, without the time.
BOOL CAccessCDS::SetReportingClientDeactivation(ReportingClientRecord* client, COleDateTime date)
{
    if (!client)
        return FALSE;
    const bool now = date.GetStatus() == COleDateTime::invalid;
    if (!CaptureStandard([&] {
            EnsureReportingFacade();
            const CMZDateTime when = now ? CMZDateTime::get_Now() : CMZDateTime(date.GetYear(), date.GetMonth(), date.GetDay());
            m_reportingFacade.SetHQXClientDeactivationTime(client->ClientID, when, now);
        }))
        return FALSE;
    // Shows the caller what the store now holds. Its outcome doesn't change the result, as the
    // deactivation has already been set.
    RefreshReportingClient(client);
    return TRUE;
}

// Counterpart of SetReportingClientDeactivation: the record is reread only after the facade call
// succeeded, and a failure leaves it untouched.
BOOL CAccessCDS::RemoveReportingClientDeactivation(ReportingClientRecord* client)
{
    if (!client)
        return FALSE;
    if (!CaptureStandard([&] {
            EnsureReportingFacade();
            m_reportingFacade.RemoveHQXClientDeactivationTime(client->ClientID);
        }))
        return FALSE;
    RefreshReportingClient(client);
    return TRUE;
}
