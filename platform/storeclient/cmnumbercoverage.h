#pragma once
// Whether a public number belongs to a trunk's number range: the one rule for the public numbers
// that depend on a trunk, those a change of ranges would abandon, and those a trunk is configured
// for.
#include <QString>

namespace ZConfigStore {

// A trunk's number range as the rule reads it (the fields of a port number range).
struct CMNumberRangeSpec {
    int NumberType = 0;            // 0: E.164 range, 1: SIP URI
    QString CountryCode;
    QString AreaCode;
    QString HeadNumber;            // a SIP URI's user part
    QString TailNumberStart;
    QString TailNumberEnd;         // empty: the range is its start alone
    QString Realm;                 // a SIP URI's domain, with or without a leading "@"
};

// An E.164 range covers "+cc ac head tail" (blanks and the "+" aside) when the number begins with
// country code, area code and head number, and the rest has the width of the range's start and
// lies between start and end as a digit string; ranges are never expanded into numbers. A SIP URI
// range covers "sip:user@domain" with its user part exactly and its domain in any case.
bool CMIsPublicNumberCoveredByRange(const QString& publicNumber, const CMNumberRangeSpec& range);

} // namespace ZConfigStore
