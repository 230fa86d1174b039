#pragma once
// A row of the locations' administration view: the location with its public access prefixes, in
// the order of their keys, joined by the unit separator; within a prefix that separator and the
// escape character stand after an escape character, so a prefix keeps whatever a writer stored.
#include "platform/storeclient/cmlocationentry.h"

namespace ZConfigStore::ZLocations {

class CMLocationAdminView1Entry : public CMZEntry {
public:
    enum Field {
        LocationID, Name, Description, DefaultPublicAccessPrefix, CountryCode, AreaCode, InternationalCallPrefix,
        LongDistCallPrefix, InternalNumberIDForUndeliverableCalls, SystemTimeZoneID, MaxInterlocationCalls, PublicAccessPrefixes
    };
    static constexpr char16_t PrefixSeparator = u'\x1f';
    static const CMZTableDef& Definition();
    CMLocationAdminView1Entry() : CMZEntry(Definition()) {}
    explicit CMLocationAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // The location and its prefixes as read with it, as this view reads them: the one read its
    // edits and its removal compare the row and the prefixes with.
    static std::shared_ptr<const CMZEntryData> AsListed(const CMLocationEntry& location);
    // The prefixes such a row holds, in key order, each as stored.
    static QStringList Prefixes(const CMZEntryData& listed);
    // Prefixes as such a row joins them.
    static QString Joined(const QStringList& prefixes);
};

} // namespace ZConfigStore::ZLocations
