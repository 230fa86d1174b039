#pragma once
// Collections of entries: the primary collection an enumerator's filter fills (in the order the
// filter asked for, else by primary key), the child collections of an entry, and sortable,
// filterable copies. Add, Remove and RemoveAt on a primary or child collection are stored by the
// next Update; on a sortable copy they only change the copy.
#include <QHash>
#include <QVariantList>
#include "platform/storeclient/cmzentry.h"

namespace ZConfigStore {

class CMZCollectionData : public CMObjectImpl, public std::enable_shared_from_this<CMZCollectionData> {
public:
    enum Kind { Primary, Child, Sortable };
    CMZCollectionData(const CMZTableDef& d, std::weak_ptr<CMSession> s, Kind k);
    bool Valid() const override;
    QString TypeName() const override;

    // Where an entry with the key stands (the last one, should several share it); -1 when none.
    int IndexOfKey(const CMZKey& key) const;
    // The key index is built again at the next look-up.
    void Invalidate() { indexValid = false; }
    // Puts an entry at the end and keeps the key index.
    void Append(std::shared_ptr<CMZEntryData> entry);
    // Takes the entry at a position out.
    std::shared_ptr<CMZEntryData> Take(size_t position);

    const CMZTableDef* def;
    std::weak_ptr<CMSession> session;
    Kind kind;
    std::vector<std::shared_ptr<CMZEntryData>> items;
    std::vector<std::shared_ptr<CMZEntryData>> removed;
    // The filter that filled a primary collection, so child rows load in one query for all.
    QString whereSql;
    QVariantList whereBinds;
    // A child collection's owner and which of its children it is.
    std::weak_ptr<CMZEntryData> parent;
    int childIndex = -1;

private:
    // Primary key -> position; changes of this collection and of its entries' keys invalidate it.
    mutable QHash<CMZKey, int> index;
    mutable bool indexValid = false;
};

class CMZCollection : public CMObject {
public:
    CMZCollection() = default;
    explicit CMZCollection(std::shared_ptr<CMZCollectionData> data) : CMObject(std::move(data)) {}

    int get_Count() const;
    void Add(const CMZEntry& entry);
    void Remove(const CMZEntry& entry);
    void RemoveAt(int index);
    void RemoveAll();
    BOOL ContainsObjectByPrimaryKey(int key) const;
    BOOL ContainsObjectByPrimaryKey(int key1, int key2) const;
    // Sorts by a field (index into the entry's table description, or its property name); stable.
    void Sort(int field, BOOL ascending = TRUE);
    void Sort(const wchar_t* field, BOOL ascending = TRUE);

    std::shared_ptr<CMZCollectionData> Data() const { return std::static_pointer_cast<CMZCollectionData>(m_impl); }

protected:
    std::shared_ptr<CMZEntryData> ItemData(int index) const;
    std::shared_ptr<CMZEntryData> FindByKey(std::initializer_list<int> key) const;   // null when absent
    std::shared_ptr<CMZCollectionData> SortableCopy() const;
    // Keeps only the entries whose field equals the value exactly (sortable copies).
    void FilterEquals(int field, const QVariant& value);
};

template <typename TEntry> class CMZCollectionT : public CMZCollection {
public:
    using CMZCollection::CMZCollection;
    TEntry get_Item(int index) const { return TEntry(ItemData(index)); }
    // A null entry (IsNull) when no entry has the key.
    TEntry GetObjectByPrimaryKey(int key) const { return TEntry(FindByKey({key})); }
    TEntry GetObjectByPrimaryKey(int key1, int key2) const { return TEntry(FindByKey({key1, key2})); }
};

// A sortable, filterable copy of a primary collection; changes to it stay in the copy.
template <typename TEntry> class CMZSortableCollectionT : public CMZCollectionT<TEntry> {
public:
    using CMZCollectionT<TEntry>::CMZCollectionT;
    void FilterByField(const wchar_t* field, const QVariant& value)
    {
        this->FilterEquals(this->Data()->def->FieldIndex(CMObject::FromWide(field)), value);
    }
};

template <typename TEntry, typename TSortable> class CMZPrimaryCollectionT : public CMZCollectionT<TEntry> {
public:
    using CMZCollectionT<TEntry>::CMZCollectionT;
    TSortable CreateSortableFilterCollection() const { return TSortable(this->SortableCopy()); }
};

// Declares the three collection classes of an entry class.
#define CMZ_DECLARE_COLLECTIONS(Prefix)                                                               \
    class Prefix##EntrySortableCollection : public ZConfigStore::CMZSortableCollectionT<Prefix##Entry> { \
    public:                                                                                           \
        using CMZSortableCollectionT<Prefix##Entry>::CMZSortableCollectionT;                          \
    };                                                                                                \
    class Prefix##PrimaryCollection                                                                   \
        : public ZConfigStore::CMZPrimaryCollectionT<Prefix##Entry, Prefix##EntrySortableCollection> { \
    public:                                                                                           \
        using CMZPrimaryCollectionT<Prefix##Entry, Prefix##EntrySortableCollection>::CMZPrimaryCollectionT; \
    };                                                                                                \
    class Prefix##EntryCollection : public ZConfigStore::CMZCollectionT<Prefix##Entry> {               \
    public:                                                                                           \
        using CMZCollectionT<Prefix##Entry>::CMZCollectionT;                                          \
    };

} // namespace ZConfigStore
