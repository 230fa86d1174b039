#pragma once
// The reporting service: who receives the server's reports and on which day of the month.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmzlist.h"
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
};

} // namespace ZConfigStore::ZReporting
