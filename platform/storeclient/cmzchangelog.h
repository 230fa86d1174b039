#pragma once
// The change log: every write the library makes appends its entries in the same transaction as the
// change, so a change whose entry cannot be written is rolled back, and a change that fails leaves
// no entry. Entries name who (the logged-on administrator), when (UTC), the kind (an area 1..13),
// the item (area and row name or key) and the changed fields before and after as "Field: value"
// lines. Secrets and hashes of secrets appear only as "(set)", "(not set)", "(changed)" or
// "(removed)", bytes by their size. On a shared store the database stamps who and when itself.
#include <functional>
#include <memory>
#include <vector>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "platform/storeclient/cmztabledef.h"
#include "platform/storeclient/cmzinuse.h"

namespace ZConfigStore {

class CMSession;

enum CMKindOfChange {
    CMChangeUsers = 1,
    CMChangeGroupsRelations = 2,
    CMChangeNumbers = 3,
    CMChangeTrunksRouting = 4,
    CMChangeLocations = 5,
    CMChangeProfiles = 6,
    CMChangePhonebook = 7,
    CMChangeServerSettings = 8,
    CMChangeFileStore = 9,
    CMChangeFax = 10,
    CMChangeAdministrators = 11,
    CMChangeReporting = 12,
    CMChangeCallsRequests = 13,
};
constexpr int CMKindOfChangeFirst = CMChangeUsers;
constexpr int CMKindOfChangeLast = CMChangeCallsRequests;

class CMZChangeLog {
public:
    struct Entry {
        int kind = CMChangeServerSettings;
        QString item;
        QString before;
        QString after;
        // The item as the console names it when the entry is written; empty: the item says it.
        QString shown = {};
    };

    // The area a table's writes belong to.
    static int KindOfTable(const char* table);
    // "User", "Port Bundle": the entry class's name as words.
    static QString AreaName(const CMZTableDef& def);
    // Whether a name shows as nothing: empty, or only blanks, line breaks, control and format characters.
    static bool ShowsNothing(QStringView name);
    // "Area: name" for a row, by its name field, else its key.
    static QString ItemName(const CMZTableDef& def, const std::function<QVariant(int field)>& column);
    // The lines of the given fields of a row (column values as bound); a secret's line says only
    // whether one is set.
    static QString Describe(const CMZTableDef& def, const std::vector<int>& fields,
                            const std::function<QVariant(int field)>& column);
    // Before and after of an update: the fields whose stored value really changes; a secret shows
    // "(set)", "(changed)" or "(removed)". Empty texts when nothing changes.
    static void DescribeChange(const CMZTableDef& def, const std::vector<int>& fields,
                               const std::function<QVariant(int field)>& oldColumn,
                               const std::function<QVariant(int field)>& newColumn, QString* before, QString* after);
    // A field the library shows only by its size (a record of another program kept as bytes) whose
    // owner can say what changed in it: its own "Name: value" lines before and after (a null side:
    // no value). False keeps the size. Set before the first write; one per table and field.
    using FieldDescriber = std::function<bool(const QVariant& before, const QVariant& after, QStringList* was, QStringList* now)>;
    static void SetFieldDescriber(const CMZTableDef& def, int field, FieldDescriber describer);

    // One "Name: value" line, for facade operations that write without a description.
    static QString Line(const QString& name, const QVariant& value);
    // A field's line as a description writes it for this column value.
    static QString FieldLine(const CMZFieldDef& field, const QVariant& column);

    // For writes of the facades, which run their own statements inside their transaction: the rows
    // the condition selects now, each as its columns in the description's order; then the entries
    // of rows added, removed, or changed (before and after paired in order).
    static std::vector<QVariantList> ReadRows(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                              const QString& whereSql, const QVariantList& binds);
    static void AppendAdded(CMSession& session, const CMZTableDef& def, const std::vector<QVariantList>& rows);
    static void AppendRemoved(CMSession& session, const CMZTableDef& def, const std::vector<QVariantList>& rows);
    // The entries of rows about to be removed (as AppendRemoved writes them) followed by those of
    // what goes with them (RemovedWith), named while all of it is still there (NameNow): made before
    // the delete, appended after it.
    // `cleared` (where given) receives the rows whose references the deletion clears.
    static std::vector<Entry> Removal(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                      const std::vector<QVariantList>& rows, std::vector<CMZInUse::Cleared>* cleared = nullptr);
    // The entries of the rows that go when the rows of `def` with these keys are deleted: the rows of
    // every table whose reference to them cascades (a user's relations, numbers and accounts), and
    // theirs in turn, each table read once per level; and a change of each row outside them whose
    // reference the deletion clears (a location's number for undeliverable calls). Read before the
    // delete; rows the administrator may not read are not named.
    static std::vector<Entry> RemovedWith(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys,
                                          std::vector<CMZInUse::Cleared>* cleared = nullptr);
    static void AppendChanged(CMSession& session, const CMZTableDef& def, const std::vector<QVariantList>& before,
                              const std::vector<QVariantList>& after);
    // The kind and the item a named global item's change is logged under.
    static int KindOfItem(const QString& section);
    static QString ItemOfSetting(const QString& section, const QString& subsection, const QString& name);
    // A named item of the server's settings set from one value to another (nothing when equal).
    static void AppendItem(CMSession& session, const QString& section, const QString& subsection, const QString& name,
                           const QVariant& before, const QVariant& after);

    // The item and lines of many rows of one table, the same texts as ItemName and Describe give,
    // with the area's name and each field's label put together once (bulk writes). A row is its
    // column values as bound, by field index.
    class RowTexts {
    public:
        explicit RowTexts(const CMZTableDef& def);
        QString Item(const QVariant* row) const;
        // The fields' lines in the order given; with leaveOutNull a null field has none (a row added).
        QString Lines(const std::vector<int>& fields, const QVariant* row, bool leaveOutNull) const;

    private:
        const CMZTableDef& m_def;
        QString m_area;                 // "Area: "
        std::vector<QString> m_labels;  // "Field: " by field
    };

    // The most characters any text of an entry the library makes holds (item, before or after): a
    // row of the widest table with every field at its bound, each line marked as changed. A shared
    // store holds each text of an entry to it.
    static int MaxEntryTextLength();

    // Puts in the names the entries' items stand for now (each table they point to read once). An
    // entry is named when it is appended; a delete names its entries before its rows go, so that an
    // entry about a row the same write removes keeps what the row was called.
    static void NameNow(CMSession& session, std::vector<Entry>& entries);

    // Appends inside the caller's open transaction; throws what the store throws when it cannot.
    static void Append(CMSession& session, const Entry& entry);
    static void Append(CMSession& session, const std::vector<Entry>& entries);
    static void Append(CMSession& session, int kind, const QString& item, const QString& before, const QString& after);
    // The same for the thousands of entries of a bulk write, written as the rows are: on SQLite one
    // statement prepared once and run per entry, on PostgreSQL a batch of entries per statement, each
    // column one array value.
    static void AppendBulk(CMSession& session, const std::vector<Entry>& entries);
    // The same with the entries made one by one as they are written (entry(0) to entry(count - 1)),
    // so that on PostgreSQL a batch's texts are made while the server writes the batch before.
    static void AppendBulk(CMSession& session, size_t count, const std::function<Entry(size_t)>& entry);
};

} // namespace ZConfigStore
