#pragma once
// Small operations on the plain records that several store areas share: comparing routing
// records, preparing a file record, turning a trunk's published items into store entries, and
// whether a list a sheet hands back is written.
#include "store/filerecords.h"
#include "store/phonebookrecords.h"
#include "store/routingrecords.h"
#include "store/trunkrecords.h"

#include <QHash>

#include <list>
#include <optional>
#include <set>

namespace ZConfigStore::ZPortBundle {
class CMPublishedItemEntryCollection;
}

// TRUE when access, number filter and prefix (both without regard to case), priority, retries,
// the no-further-retries flag and the trunk group agree; FALSE when either is missing.
BOOL RoutingRecordFieldsEqual(const RoutingRecord* a, const RoutingRecord* b);
BOOL RoutingRecordFieldsEqual(const RoutingRecord* a, const RoutingTableRow* b);

// TRUE when both lists hold the same slices (day, start and end minute; the slices' keys do not
// count), each slice matched once. Two empty lists are never equal: a record without slices
// never counts as the same as another.
BOOL RoutingRecordTimeSlicesEqual(const std::list<TimeSliceRecord>& a, const std::list<TimeSliceRecord>& b);
BOOL RoutingRecordTimeSlicesEqual(const RoutingRecord* a, const RoutingRecord* b);
BOOL RoutingRecordTimeSlicesEqual(const RoutingRecord* a, const RoutingTableRow* b);

// A number filter as the store would give it back: two filters the store holds alike are equal.
CString NormalizedNumberFilter(const CString& filter);

// Prepares a record for an upload: texts empty, scope 64, culture ten blanks, owner, flags and
// size 0. The file ID and both dates are left as they are. FALSE for a missing record.
BOOL InitFileRecord(FileRecord* record);

// Adds one published item (item type 1) per ID, in ascending order, for the port. The entries are
// stored with the collection's owner; store failures are thrown to the caller's capture.
void AddPublishedItems(ZConfigStore::ZPortBundle::CMPublishedItemEntryCollection* items, const std::set<int>& itemIds,
                       int portId);

// A list a sheet hands back is written only when the administrator changed it and the store does
// not hold it so already; when another console changed it since the sheet read it, the save is
// refused. Without a read, what is stored counts as read.
enum class ListSave { Leave, Write, Refuse };
template <typename List> ListSave SaveOfList(const List& mine, const std::optional<List>& read, const List& stored)
{
    const List& asRead = read ? *read : stored;
    if (mine == asRead || mine == stored)
        return ListSave::Leave;
    return stored == asRead ? ListSave::Write : ListSave::Refuse;
}

// A sheet's rows onto the stored rows they were read from: a row whose key (`keyOf`, 0 or less for
// none) is a stored row's (`stored`: key -> index) not yet taken is paired with it and the stored
// row marked taken; the rows left over are answered in order, for the caller's further matching.
template <typename Row, typename KeyOf>
std::vector<const Row*> PairByKey(const std::list<Row>& rows, KeyOf keyOf, const QHash<int, int>& stored, std::vector<bool>& taken,
                                  std::vector<std::pair<int, const Row*>>& paired)
{
    std::vector<const Row*> open;
    for (const Row& row : rows) {
        const int key = keyOf(row);
        const int at = key > 0 ? stored.value(key, -1) : -1;
        if (at >= 0 && !taken[static_cast<size_t>(at)]) {
            taken[static_cast<size_t>(at)] = true;
            paired.emplace_back(at, &row);
        } else {
            open.push_back(&row);
        }
    }
    return open;
}
