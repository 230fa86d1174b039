#pragma once
// An item a trunk (port) publishes: the item's kind and its key. The trunk's port entry holds
// them as its published-item collection.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMPublishedItemEntry : public CMZEntry {
public:
    enum Field { PublishedItemID, PortID, ItemType, ItemID };
    static const CMZTableDef& Definition();
    CMPublishedItemEntry() : CMZEntry(Definition()) {}
    explicit CMPublishedItemEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PublishedItemID, PublishedItemID)
    CMZ_INT(PortID, PortID)
    CMZ_INT(ItemType, ItemType)
    CMZ_INT(ItemID, ItemID)
};

CMZ_DECLARE_COLLECTIONS(CMPublishedItem)

} // namespace ZConfigStore::ZPortBundle
