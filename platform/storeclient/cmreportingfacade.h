#pragma once
// The reporting service: who receives the server's reports and on which day of the month.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmzlist.h"
#include "platform/storeclient/cmreportentry.h"
#include "platform/win/wintypes.h"

namespace ZConfigStore::ZReporting {

class CMResellerEntry {
public:
    GUID get_ResellerID() const { return id; }
    wchar_t* get_EMailPTR() const { return CMObject::AllocString(email); }
    GUID id{};
    QString email;
};

class CMResellerList : public CMZList<CMResellerEntry> {};

class CMReportingFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    CMResellerList GetCompleteResellerList() const;
    int GetDayOfReport() const;
    // Need role 49.
    void SetResellerEMail(const GUID& resellerId, const wchar_t* email);
    void SetDayOfReport(int day);

    // Every report with its documents, oldest first (reports without a date first).
    CMReportList GetCompleteReportList() const;
    // Requests to the telephone server, recorded with who asked and when (role 49): send a
    // document again; make a report of the type for the reseller over the two times.
    void ResendReport(const GUID& reportDocId);
    void CreateReport(int reportType, const GUID& resellerId, const CMZDateTime& from, const CMZDateTime& to);
    // The reporting clients by name, the server's own among them.
    CMHQXClientList GetCompleteHQXClientList() const;
    // A client is deactivated from a day on (its time of day dropped), or from now; the server's
    // own client never is (role 49).
    void SetHQXClientDeactivationTime(const GUID& clientId, const CMZDateTime& time, bool now);
    void RemoveHQXClientDeactivationTime(const GUID& clientId);
};

} // namespace ZConfigStore::ZReporting
