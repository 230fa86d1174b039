#pragma once
// A location as the location nodes, pages and wizard edit it.
#include "platform/mfc/cstring.h"
#include "store/listedrow.h"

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
    // The row and its prefixes as read, as a row of the locations' view (its prefixes one of its
    // lists, as a user's numbers are of the users' view): handed back at a save, so that a field or a
    // prefix list the sheet left is not written and one another console changed since is refused,
    // and to a removal, which compares the row and the prefixes with it.
    ListedRow Listed;
    // A text holds a NUL character, which the console's texts end at: it shows up to there, and a
    // save writes it only where the administrator changed it.
    bool Cut = false;
};
