#pragma once
// The one mapping between table descriptions and SQL: reads into collections and stores what
// changed. Identifiers come from the descriptions only; every value is bound.
#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cmorderbylist.h"
#include "platform/storeclient/cmuserdbexception.h"
#include <functional>
#include <QStringList>

class QSqlQuery;

namespace ZConfigStore {

class CMZSqlMapper {
public:
    // With fields (in the description's order), only those columns are read: the entries' other
    // fields read as null (for a list that never shows them).
    static std::shared_ptr<CMZCollectionData> Select(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                      const QString& whereSql, const QVariantList& binds,
                                                      const CMOrderByList& order = CMOrderByList(),
                                                      const std::vector<int>& fields = {});
    // The same query's rows handed over as they come, without making entries (long lists read
    // once); the columns stand in the description's field order, or only `fields` in their order.
    static void SelectRows(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QString& whereSql,
                           const QVariantList& binds, const CMOrderByList& order,
                           const std::function<void(const QSqlQuery& row)>& each, const std::vector<int>& fields = {});
    // A text column's value as an entry would give it back.
    static QString ColumnText(const QVariant& value);
    // Whether two values of a field of that type read alike: equal, or two texts each null or empty
    // (a page shows both as empty).
    static bool ReadAlike(CMZFieldType type, const CMZValue& a, const CMZValue& b);
    // Fills the child collection of every entry of a primary collection with one query.
    static void LoadChildren(const std::shared_ptr<CMSession>& session, CMZCollectionData& primary, int childIndex);
    // Fills one entry's child collection.
    static void LoadChildrenOf(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry,
                               int childIndex);
    // Stores a collection's additions, changes and removals (children included) in one transaction.
    static void Store(const std::shared_ptr<CMSession>& session, CMZCollectionData& collection);
    static void StoreEntry(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry,
                           bool force);

    // What stands in a SELECT list for the field: its column, or on a shared store for a secret
    // (or a hash of one) SetMarker when one is set and null when not.
    static QString SelectColumn(const CMSession& session, const CMZFieldDef& field);
    static constexpr const char* SetMarker = "(set)";

    // A write's hold of a record's row as a sheet read it (CMZEntry::ReadAs of a CMZRowRead): the
    // row locked on a shared store, so that no row of the record changes until the write ends, and
    // its version compared with the read's (versionChanged). A row gone is refused.
    static void HoldAsRead(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry);
    // The entry's version as stored now (its own writes changed it).
    static void ReadVersionAgain(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry);
    // The refusal of a write that would put back a row of a record (`rows`, its values as read in
    // `removed`) that another connection removed since it was read: "The record ITEM was removed by
    // WHO after you read it". `parent`: the record's row whose list it was, as read.
    static CMUserDbException RowRemovedSinceRead(const std::shared_ptr<CMSession>& session, const CMZTableDef& parent,
                                                 const QVariantList& parentRow, const CMZTableDef& rows, const QVariantList& removed);
    // The row's lists that go with it, read for its removal under the row's lock (CMZEntry::HoldListsForRemoval).
    static void HoldListsForRemoval(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry);
    // Refuses, naming the list, the removal of a row a list showed (`listed`, a row of a view that
    // lists the table) when one of the row's lists that view shows (CMZTableDef::listFields) reads
    // otherwise now: a row added to it, changed or removed since the list was read.
    static void RequireListsAsListed(const std::shared_ptr<CMSession>& session, const CMZEntryData& listed);

    // Deletes the row of the table whose primary key is key (its children that go with it must be
    // gone already, except where the owner's function deletes them) and answers how many went. On
    // a shared store a table the log-on reads (CMZTableCatalog::OwnerDeletes) is deleted from only
    // by the owner's function for that deletion, which holds the caller to the table's rights.
    static int DeleteByKey(CMSession& session, const CMZTableDef& def, const QVariantList& key);
    // On a shared store: the rows of such a child table whose parent's key is parentKey, by the
    // owner's function for them.
    static int DeleteChildrenThroughOwner(CMSession& session, const CMZTableDef& child, const QVariant& parentKey);
    static bool DeletesThroughOwner(const CMSession& session, const char* table);
    // Deletes the row of a one-field key as `read` holds the fields (in their order), in one
    // statement that compares and removes: refused, naming the field, when another connection
    // changed one since; "no longer in the store" when it is gone. Inside the caller's transaction.
    static void DeleteAsRead(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariant& key,
                             const std::vector<int>& fields, const QVariantList& read);
    // A row written or removed that is no longer stored, in the console's words (never the
    // entry class's name): "The <kind> is no longer in the store; another administrator may have
    // deleted it." Every kind says it so; GoneText words it for a subject of its own ("The
    // routing record ISDN: 0049*").
    static CMUserDbException RecordGone(const QString& kind = QStringLiteral("record"));
    // The refusal of a write or removal handed no read of its row (`kind`: "record", "mapping"):
    // it could not tell whether another administrator changed it.
    static CMException NoRead(const QString& kind);
    static QString GoneText(const QString& subject);
    // The refusal of a removal of a record another connection changed since it was read, where
    // only a row of it that no compare names changed ("The record ITEM was changed by WHO ...").
    static QString RecordChangedText(const QString& item, const QString& who);
    // The refusal of a write that would undo, unseen, another connection's change of the field
    // since the writer read it (kind and item as the change log names them).
    // `nowLine`: the field's change-log line as it is stored now; the newest logged change names
    // its author only when it left that line (a write the log did not see names nobody).
    static CMUserDbException ChangedSinceRead(const std::shared_ptr<CMSession>& session, int kind, const QString& item,
                                              const QString& field, const QString& nowLine = {});
    // The same for a list of the row (`list`, the rows of one of its child tables: `rows`, else the
    // one named like the list): who and when from the newest change of the list's rows, a removed
    // one too; `within`: rows of the list whose own lists count as well (a routed number's slices).
    static CMUserDbException ListChangedSinceRead(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                  const QVariantList& row, const QString& list, const CMZTableDef* rows = nullptr,
                                                  const std::vector<CMZRowKey>& within = {});

    // Such a refusal as the administrator reads it: the field named by label(field) (quoted; an
    // empty label keeps the store's name) and the item by `item` (empty keeps the store's); any
    // other text as it is.
    static QString NameRefusal(const QString& text, const std::function<QString(const QString& field)>& label, const QString& item);
    // A refusal without its closing "Nothing was saved.", for a box whose first line says it.
    static QString WithoutClosing(const QString& refusal);

    static QString Quote(const char* identifier);
    static QString EscapeLike(const QString& text);
    static QVariant ToColumn(CMZFieldType type, const QVariant& value);
    static QVariant FromColumn(CMZFieldType type, const QVariant& value);
};

} // namespace ZConfigStore
