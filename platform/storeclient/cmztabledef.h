#pragma once
// How an area's entries map onto a table: one description per entry class drives the generic SQL
// of every entry, collection and enumerator. Names here are fixed by the library, never taken
// from callers, so they can stand in SQL text; values are always bound.
#include <vector>
#include <QString>
#include <QVariant>

namespace ZConfigStore {

enum class CMZFieldType {
    Int,      // 32-bit integer
    Int64,
    Bool,
    Double,
    Text,
    Bytes,
    DateTime, // CMZDateTime, stored as UTC milliseconds
    Guid,     // stored as "{...}" text
    Secret,   // write-only text, encrypted at rest; readers learn only whether one is set
    Hash,     // text, a one-way hash of a secret (PIN look-up, log-on password); shown and logged like a secret
};

// Fields whose value is a secret or stands for one: never logged, and on a shared store read
// only by an administrator who may change them (others learn only whether one is set).
inline bool CMZIsConfidential(CMZFieldType type)
{
    return type == CMZFieldType::Secret || type == CMZFieldType::Hash;
}
// The column a shared store keeps beside a confidential field, saying whether it is set (the one
// that readers without the field's change right may read).
inline QString CMZSetFlagColumn(const char* field)
{
    return QLatin1String(field) + QLatin1String("Set");
}

struct CMZFieldDef {
    const char* name;              // property name and column name
    CMZFieldType type;
    bool nullable = true;
    QVariant defaultValue = {};    // what SetDefaultValues puts in; invalid: null
    bool autoKey = false;          // the store assigns it on insert
    int maxLength = 0;             // a text's bound in characters; 0: DefaultMaxTextLength
    // The field the library derives this one from (a PIN's hash from the PIN), or the child list
    // it is read from (a location's default prefix, the first of its prefixes, by the list's
    // property), or null: a write that logs its source says nothing more by logging it too.
    const char* follows = nullptr;
    // The owner's field (of the row this one is a child of) whose change rewrites this one (a
    // member's place with its group's calling type), or null: such a rewrite, said by the owner's
    // entry, logs nothing of its own (CMZEntryData::saidByOwner), so a refusal of the field names
    // who last changed that field of the owner where the row's own entries name nobody.
    const char* ownersField = nullptr;

    // Texts without a bound of their own (names, numbers, descriptions) are generous but bounded,
    // so that no single value can fill the store.
    static constexpr int DefaultMaxTextLength = 4000;
    int MaxTextLength() const { return maxLength > 0 ? maxLength : DefaultMaxTextLength; }
};

struct CMZTableDef;
class CMZEntryData;

// A child collection of an entry: the rows of another table that carry the entry's key.
struct CMZChildDef {
    const char* property;                  // name of the collection property
    const CMZTableDef& (*table)();
    int parentField;                       // field of the child that holds the parent's key
    // A role that also writes these rows as part of the parent's save (a user's numbers go with
    // the user); -1: only the child table's own write role.
    int ownerWriteRole = -1;
    // Whether the rows go when their parent is deleted; if not, the store refuses to delete a
    // parent that still has them.
    bool deletedWithParent = true;
};

struct CMZTableDef {
    const char* typeName;                  // entry class name
    const char* table;
    std::vector<CMZFieldDef> fields;
    std::vector<int> primaryKey;           // field indexes, in key order
    int nameField = -1;                    // what ExecuteNameFilter compares
    int writeRole = -1;                    // role needed to write; -1: read-only through entries
    std::vector<CMZChildDef> children;
    int viewRole = -1;                     // role needed to read; -1: every administrator
    // The role a row needs to be written when it depends on the row (who owns it); null: writeRole.
    int (*rowWriteRole)(const CMZEntryData& row) = nullptr;
    // A view that lists the rows of a table: that table, and the view's fields that are its
    // columns as they stand (same name and value), so that what a list read of a row can be
    // handed to the row's removal (CMZEntry::ReadAs).
    const CMZTableDef& (*base)() = nullptr;
    std::vector<int> baseFields = {};
    // Of such a view: its fields that show lists of the row (rows of the table's children, joined),
    // which a removal of the row compares with what the list showed (CMZSqlMapper::RequireListsAsListed).
    std::vector<int> listFields = {};
    // On SQLite, where a read of one row by its key goes instead (a view that reads each list by the
    // row's key); null: the table itself.
    const char* byKeyTable = nullptr;

    int FieldIndex(const QString& name) const;
    // Refuses a value of the field the store would not keep whole: a text with a NUL character or
    // longer than its bound (CMZTableCatalog::TextLimit), with CMUserDbException naming the field.
    // A secret is checked in the clear, when set.
    void CheckText(int field, const QVariant& value) const;
    bool HasAutoKey() const { return primaryKey.size() == 1 && fields[primaryKey[0]].autoKey; }
};

// A row by its table and key.
struct CMZRowKey {
    const CMZTableDef* table;
    QVariant key;
};

} // namespace ZConfigStore
