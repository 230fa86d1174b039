#pragma once
// Which records keep a row from being deleted: the references of the store that refuse a deletion
// (not those that cascade or clear), and the rules the store holds beyond its keys. A deletion of
// a row still in use is refused before it runs, naming what uses it, on either database.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ZConfigStore {

class CMSession;
struct CMZTableDef;

class CMZInUse {
public:
    // Throws CMUserDbException (CMErrForeignKey) with the first few records that use the row
    // (named by their own name, or by the row they belong to) when any does.
    static void RefuseIfUsed(CMSession& session, const CMZTableDef& def, const QVariant& key);

    // The columns of other tables (table, column) whose references to `table` refuse its deletion,
    // cascade it or are cleared by it, as the database's own schema says.
    enum class OnDelete { Refuse, Cascade, Clear };
    static std::vector<std::pair<QString, QString>> ReferencesTo(CMSession& session, const char* table, OnDelete rule);

    // A row outside a deletion whose reference to a row that goes the store clears (a location's
    // number for undeliverable calls when the number goes): its table, the field, its columns.
    struct Cleared {
        const CMZTableDef* table;
        int field;
        QVariantList row;
    };
    // Everything a deletion of the rows of `def` with these keys takes along, read before it runs,
    // level by level: each row that goes with them (its table, its columns, and whether the session
    // may read every table on its way) and each row whose reference to one of them is cleared.
    using GoneRow = std::function<void(const CMZTableDef& table, const QVariantList& row, bool readable)>;
    using ClearedRow = std::function<void(const Cleared& cleared)>;
    static void Walk(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys,
                     const GoneRow& gone, const ClearedRow& cleared);
    // The rows a deletion of these rows clears a reference in, as Walk finds them.
    static std::vector<Cleared> ClearedBy(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys);
    // The rows that name one of these rows by its key without a foreign key and are cleared with it
    // (a fax job's owner, CMStoreSchema::ClearedKeys).
    static std::vector<Cleared> KeysClearedBy(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& keys);
    // Throws CMZSecurityException when the session may not change one of these rows, naming it.
    static void RefuseUnwritable(const CMSession& session, const std::vector<Cleared>& cleared);
};

} // namespace ZConfigStore
