#pragma once
// What a list read of a record: the row it showed (a row of the list's view, or of the record's
// own table), kept on the list's record for as long as the list shows it. Deleting the record
// hands it to the removal, which then compares the store with it (CMZEntry::ReadAs).
#include <memory>

namespace ZConfigStore {
class CMZEntryData;
}

using ListedRow = std::shared_ptr<const ZConfigStore::CMZEntryData>;
