#pragma once
// A routed number of a trunk group: which called numbers may be routed into the group (or are
// blocked), with priority, prefix and retries, for which callers, at which times of the week.
#include "platform/storeclient/cmtimesliceentry.h"

namespace ZConfigStore::ZPortBundle {

class CMRoutedNumberEntry : public CMZEntry {
public:
    enum Field {
        RoutedNumbersEntryID, PortBundleID, Enabled, Description, GrantAccess, NumberFilter, Priority, NoFurtherRetries,
        Prefix, Retries, SourceNumberRestriction, UserRestriction, GroupRestriction, LocationRestriction
    };
    enum Children { TimeSlices };
    static const CMZTableDef& Definition();
    CMRoutedNumberEntry() : CMZEntry(Definition()) {}
    explicit CMRoutedNumberEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(RoutedNumbersEntryID, RoutedNumbersEntryID)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_BOOL(Enabled, Enabled)
    CMZ_TEXT(Description, Description)
    CMZ_BOOL(GrantAccess, GrantAccess)
    CMZ_TEXT(NumberFilter, NumberFilter)
    CMZ_INT(Priority, Priority)
    CMZ_BOOL(NoFurtherRetries, NoFurtherRetries)
    CMZ_TEXT(Prefix, Prefix)
    CMZ_INT(Retries, Retries)
    CMZ_TEXT(SourceNumberRestriction, SourceNumberRestriction)
    CMZ_INT(UserRestriction, UserRestriction)
    CMZ_INT(GroupRestriction, GroupRestriction)
    CMZ_INT(LocationRestriction, LocationRestriction)
    // Replaced as a whole: RemoveAll, then Add the new slices before the next Update.
    CMTimeSliceEntryCollection get_TimeSliceEntryCollection() const { return CMTimeSliceEntryCollection(Child(TimeSlices)); }
};

CMZ_DECLARE_COLLECTIONS(CMRoutedNumber)

} // namespace ZConfigStore::ZPortBundle
