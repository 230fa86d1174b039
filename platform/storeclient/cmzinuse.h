#pragma once
// Which records keep a row from being deleted: the references of the store that refuse a deletion
// (not those that cascade or clear), and the rules the store holds beyond its keys. A deletion of
// a row still in use is refused before it runs, naming what uses it, on either database.
#include <QString>
#include <QVariant>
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

    // The columns of other tables (table, column) whose references to `table` refuse its deletion
    // or cascade it, as the database's own schema says.
    enum class OnDelete { Refuse, Cascade };
    static std::vector<std::pair<QString, QString>> ReferencesTo(CMSession& session, const char* table, OnDelete rule);
};

} // namespace ZConfigStore
