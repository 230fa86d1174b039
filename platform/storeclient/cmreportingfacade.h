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
    // The reseller's id, its address and the report day as stored (null: absent), for
    // WriteSettingsAsRead.
    QVariantList SettingsAsRead() const;
    // Writes the address (an empty one as none) and the day where they differ from what the writer
    // read (`asRead`, from SettingsAsRead; an absent day reads as 1); the reseller's id stays as it
    // is stored. Refused, naming the item, when another connection changed one of them since to
    // something else. Answers the settings as they now stand for the writer.
    // Needs role 49 for what it writes.
    QVariantList WriteSettingsAsRead(const QString& email, int day, const QVariantList& asRead);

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
