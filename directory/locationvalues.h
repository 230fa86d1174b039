#pragma once
// LocationValues: what the location pages and the new-location wizard edit, with the checks they
// share. The default flag and the limit are shown as check boxes; the record keeps -1 for no limit.
#include "platform/mfc/cstring.h"
#include "store/locationrecords.h"

class CAccessCDS;
class CWnd;

struct LocationValues {
    int LocationID = 0; // 0: a new location
    CString Name;
    CString Description;
    int IsDefault = FALSE;
    int WasDefault = FALSE;
    int LimitOn = FALSE;
    int Limit = 0;
    CString CountryCode;
    CString AreaCode;
    CString InternationalCallPrefix;
    CString LongDistCallPrefix;
    CString PublicAccessPrefixes;
    CString UndeliverableCallsNumber;
    int TimeZoneIndex = -1; // -1: none

    static LocationValues FromRecord(const LocationRecord& record, int defaultLocationId);
    // Writes the values into the record (its key and the zone's name are the record's own).
    void ToRecord(LocationRecord* record) const;
    // Made the default now, not before.
    bool IsNewDefault() const { return IsDefault && !WasDefault; }

    // The four dialling texts, trimmed in place: digits only (empty passes). FALSE after the box,
    // which names the field, what it holds and why, the focus on the first offending control (ids
    // in the order of the texts).
    static BOOL CheckDialling(CWnd* page, CString* texts[4], const UINT ids[4]);
    // Prefixes (at least one; each typed one digits only, each the location holds, `held` as read,
    // taken as stored; no conflict) and the undeliverable-calls number (digits, an internal number
    // of the server); normalised in place. FALSE after the box, which names the field and why, or
    // the location and, for a conflict, the prefix and what it clashes with: an internal number,
    // or another location than `locationId` (0 for a new one).
    static BOOL CheckPrefixesAndNumber(CWnd* page, CAccessCDS* access, int locationId, const CString& location, const CString& held,
                                       CString* prefixes, CString* number, UINT prefixesId, UINT numberId);
};
