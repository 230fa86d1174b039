/*
 * Plain records that the reporting facade fills through their public fields and its callers read
 * through the getters. Null is kept in two ways: dates and texts carry it in their own value, as
 * an invalid date or a null QString, while ids and numbers need a separate flag beside them. A
 * fresh record reads as null throughout, so whoever fills it must set the flag together with the
 * value.
 */
#pragma once
// Reports of the reporting service with their documents, and the reporting clients registered with
// the server, as the reporting facade hands them out. Dates in local time; null where none is kept.
#include <QList>
#include <QString>
#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmzdatetime.h"
#include "platform/storeclient/cmzlist.h"
#include "platform/win/wintypes.h"

namespace ZConfigStore::ZReporting {

// One document of a report, with the first and last time it was sent. Both dates are null for a
// document whose sending has not been recorded.
class CMReportDocumentEntry {
public:
    // Ask get_IsReportDocIDNull first: a missing id comes back as zeros, not as an error.
    GUID get_ReportDocID() const { return id; }
    BOOL get_IsReportDocIDNull() const { return idNull; }
    CMZDateTime get_SendDateFirstLocal() const { return sendFirst; }
    BOOL get_IsSendDateFirstNull() const { return !sendFirst.IsValid(); }
    CMZDateTime get_SendDateLastLocal() const { return sendLast; }
    BOOL get_IsSendDateLastNull() const { return !sendLast.IsValid(); }
    short get_Recipient() const { return recipient; }
    BOOL get_IsRecipientNull() const { return recipientNull; }

    GUID id{};
    bool idNull = true;
    CMZDateTime sendFirst, sendLast;
    // 0 is also what a null recipient reads as; only recipientNull tells the two apart.
    short recipient = 0;
    bool recipientNull = true;
};

class CMReportDocumentList : public CMZList<CMReportDocumentEntry> {};

// A report with the period it covers. The facade fills the documents from a second query, after
// the report's own columns.
class CMReportEntry {
public:
    GUID get_ReportID() const { return id; }
    BOOL get_IsReportIDNull() const { return idNull; }
    CMZDateTime get_GenerationDateLocal() const { return generated; }
    BOOL get_IsGenerationDateNull() const { return !generated.IsValid(); }
    CMZDateTime get_PeriodBeginLocal() const { return periodBegin; }
    BOOL get_IsPeriodBeginNull() const { return !periodBegin.IsValid(); }
    CMZDateTime get_PeriodEndLocal() const { return periodEnd; }
    BOOL get_IsPeriodEndNull() const { return !periodEnd.IsValid(); }
    // Refers into this entry, so the reference must not outlive it.
    const CMReportDocumentList& get_Documents() const { return documents; }

    GUID id{};
    // Also true when the stored text could not be read as a GUID, since GuidOf sets it in both
    // cases.
    bool idNull = true;
    CMZDateTime generated, periodBegin, periodEnd;
    // Empty, not null, for a report without documents.
    CMReportDocumentList documents;
};

class CMReportList : public CMZList<CMReportEntry> {};

// A reporting client as registered with the server. Its deactivation date is the one value here
// that the facade can change.
class CMHQXClientEntry {
public:
    GUID get_ClientID() const { return id; }
    BOOL get_IsClientIDNull() const { return idNull; }
    wchar_t* get_NamePTR() const { return CMObject::AllocString(name); }
    // Tells null from empty: a name stored as an empty text is not null, only one stored as NULL
    // is.
    BOOL get_IsNameNull() const { return name.isNull(); }
    int get_Status() const { return status; }
    BOOL get_IsStatusNull() const { return statusNull; }
    CMZDateTime get_FirstClientAccessLocal() const { return firstAccess; }
    BOOL get_IsFirstClientAccessNull() const { return !firstAccess.IsValid(); }
    CMZDateTime get_LastClientAccessLocal() const { return lastAccess; }
    BOOL get_IsLastClientAccessNull() const { return !lastAccess.IsValid(); }
    CMZDateTime get_ExpirationDateLocal() const { return expiration; }
    BOOL get_IsExpirationDateNull() const { return !expiration.IsValid(); }
    CMZDateTime get_DeactivationDateLocal() const { return deactivation; }
    BOOL get_IsDeactivationDateNull() const { return !deactivation.IsValid(); }
    wchar_t* get_DataSourcePTR() const { return CMObject::AllocString(dataSource); }
    BOOL get_IsDataSourceNull() const { return dataSource.isNull(); }
    wchar_t* get_DataBaseNamePTR() const { return CMObject::AllocString(dataBaseName); }
    BOOL get_IsDataBaseNameNull() const { return dataBaseName.isNull(); }
    // The server's own client.
    BOOL get_IsServer() const { return isServer; }

    GUID id{};
    bool idNull = true;
    QString name, dataSource, dataBaseName;
    int status = 0;
    // Needed because status 0 may be a stored value as well as the default of a null one.
    bool statusNull = true;
    CMZDateTime firstAccess, lastAccess, expiration, deactivation;
    // Has no null form; a NULL column reads as false. The facade refuses to change the
    // deactivation of a client marked so.
    bool isServer = false;
};

class CMHQXClientList : public CMZList<CMHQXClientEntry> {};

} // namespace ZConfigStore::ZReporting
