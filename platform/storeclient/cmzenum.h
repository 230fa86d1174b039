#pragma once
// Base of the enumerators of every area. A filter replaces the enumerator's primary collection;
// the cursor then stands before the first entry: MoveFirst and MoveNext answer FALSE when there is
// no entry to move to (and leave no current entry), GetCurrentObject without a current entry
// throws ("InvalidOperationException"). Clear empties the collection and the cursor. Update stores
// every changed, added and removed entry (with their child collections) in one transaction.
#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cmorderbylist.h"
#include <functional>

class QSqlQuery;

namespace ZConfigStore {

class CMZEnumData : public CMObjectImpl {
public:
    CMZEnumData(const CMZTableDef& d, std::weak_ptr<CMSession> s) : def(&d), session(std::move(s)) {}
    bool Valid() const override;
    QString TypeName() const override;
    const CMZTableDef* def;
    std::weak_ptr<CMSession> session;
    std::shared_ptr<CMZCollectionData> primary;
    int cursor = -1;
};

class CMZEnum : public CMObject {
public:
    CMZEnum() = default;
    explicit CMZEnum(std::shared_ptr<CMZEnumData> data) : CMObject(std::move(data)) {}

    void ExecuteAllFilter(const CMOrderByList& order = CMOrderByList());
    void ExecuteFilterAll() { ExecuteAllFilter(); }
    void ExecuteIDFilter(int id, const CMOrderByList& order = CMOrderByList());
    // Exact: wildcard characters in the name match only themselves.
    void ExecuteNameFilter(const wchar_t* name, const CMOrderByList& order = CMOrderByList());

    // Every row straight from the store, the columns in the description's field order, without
    // making entries (a long list read once); the enumerator's collection stays as it was.
    void ReadAll(const std::function<void(const QSqlQuery& row)>& each, const CMOrderByList& order = CMOrderByList());
    // The same with only the fields a long list shows, row.value(i) being fields[i].
    void ReadColumns(const std::vector<int>& fields, const std::function<void(const QSqlQuery& row)>& each,
                     const CMOrderByList& order = CMOrderByList());
    // The same for the rows whose integer fields hold the given values, compared by the store.
    void ReadColumnsWhere(const std::vector<int>& fields, const std::vector<std::pair<int, int>>& equal,
                          const std::function<void(const QSqlQuery& row)>& each, const CMOrderByList& order = CMOrderByList());

    int Count() const;
    BOOL MoveFirst();
    BOOL MoveNext();
    void Clear();
    void Update();

    std::shared_ptr<CMZEnumData> Data() const { return std::static_pointer_cast<CMZEnumData>(m_impl); }

protected:
    // Filters for the areas: an exact comparison of one field, a pattern (the text is escaped, so
    // only the pattern's own wildcards act), or any condition on the area's fields with bound values.
    void ExecuteFieldFilter(int field, const QVariant& value, const CMOrderByList& order);
    enum PatternKind { StartsWith, Contains };
    void ExecutePatternFilter(int field, const QString& text, PatternKind kind, const CMOrderByList& order);
    void ExecuteWhere(const QString& whereSql, const QVariantList& binds, const CMOrderByList& order);
    std::shared_ptr<CMZEntryData> CurrentData() const;
    std::shared_ptr<CMZCollectionData> PrimaryData() const;
};

template <typename TEntry, typename TPrimary> class CMZEnumT : public CMZEnum {
public:
    using CMZEnum::CMZEnum;
    TEntry GetCurrentObject() const { return TEntry(CurrentData()); }
    TPrimary get_PrimaryCollection() const { return TPrimary(PrimaryData()); }
    TEntry GetObjectByPrimaryKey(int key) const { return get_PrimaryCollection().GetObjectByPrimaryKey(key); }
    TEntry GetObjectByPrimaryKey(int key1, int key2) const
    {
        return get_PrimaryCollection().GetObjectByPrimaryKey(key1, key2);
    }
};

} // namespace ZConfigStore
