#pragma once
// A location as the location nodes, pages and wizard edit it.
#include "platform/mfc/cstring.h"

#include <QVariantList>

struct LocationRecord {
    int LocationID = 0;
    CString Name;
    CString Description;
    CString CountryCode;
    CString AreaCode;
    CString InternationalCallPrefix;
    CString LongDistCallPrefix;
    // In store order, joined by ";" without blanks.
    CString PublicAccessPrefixes;
    // The internal number that takes undeliverable calls; empty and 0 for none.
    CString UndeliverableCallsNumber;
    int UndeliverableCallsNumberID = 0;
    // Index and display name in the process's time-zone list; the store keeps the zone's key name.
    // -1 and empty: no zone (or one the list does not know, which a save leaves as it is).
    int TimeZoneIndex = -1;
    CString TimeZoneName;
    // -1: no limit.
    int MaxInterlocationCalls = -1;
    // The row as the sheet read it (CMZEntry::Values), handed back at the save so that a field the
    // sheet left is not written and one another console changed since is refused.
    QVariantList AsRead;
    // The prefixes as the sheet read them: the rows are written only when the administrator changed
    // the list, and refused when another console changed them meanwhile.
    CString PublicAccessPrefixesAsRead;
};
