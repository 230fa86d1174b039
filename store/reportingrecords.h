#pragma once
// Reports, their documents and the reporting clients as plain records (local times; a date the
// store does not hold has the status invalid).
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <vector>

struct ReportDocRecord {
    GUID ReportDocID{};
    COleDateTime SendDateFirst;
    COleDateTime SendDateLast;
    short Recipient = -1;          // 0, 1, or -1 when the store holds none
};

struct ReportRecord {
    ReportRecord() = default;
    GUID ReportID{};
    COleDateTime GenerationDate;
    std::vector<ReportDocRecord> Documents;
    std::vector<ReportDocRecord> DocumentsRecipient0;
    std::vector<ReportDocRecord> DocumentsRecipient1;
    COleDateTime PeriodBegin;
    COleDateTime PeriodEnd;
};

struct ReportingClientRecord {
    GUID ClientID{};
    CString Name;
    int Status = 0;
    COleDateTime FirstClientAccess;
    COleDateTime LastClientAccess;
    COleDateTime ExpirationDate;
    COleDateTime DeactivationDate;
    CString DataSource;
    CString DataBaseName;
    BOOL IsServer = FALSE;          // the server's own client
};
