#pragma once
// Every table the library knows, with who may read and write it: the entry classes' definitions
// (their viewRole and writeRole) and the rules of the tables the library writes without an entry
// class. A PostgreSQL store's row security policies are made from here, so a table that is not
// listed can be read at most and never written by an administrator.
#include <vector>
#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include "platform/storeclient/cmztabledef.h"

namespace ZConfigStore {

// How rows of a table the log-on reads are deleted on a shared store: each by an owner's function
// that takes the row's key in the order of the table's primary key (and deletes the children that go
// with the row), and for a child table the one that takes its parent's key; null where the console
// makes no such deletion.
struct CMZOwnerDelete {
    const char* table;
    const char* byKey;
    const char* byParent;
};

// SQL conditions over the row, in terms of quadrel_has_role(n) and quadrel_admin_id(); an empty
// condition grants nothing for that command.
struct CMZTableRule {
    QString table;
    QString select;
    QString insert;
    QString update;
    QString remove;
};

class CMZTableCatalog {
public:
    // The definitions of the entry classes whose tables live in the store (views excluded).
    static const std::vector<const CMZTableDef*>& Definitions();
    // The definition of the stored table of that name; null for none.
    static const CMZTableDef* Definition(QAnyStringView table);
    // One rule per table: the definitions' roles, then the tables with rules of their own.
    static std::vector<CMZTableRule> Rules();
    // The condition "the administrator holds the role".
    static QString RoleCondition(int role);
    // A text field's bound in characters: what the console's pages let an administrator type into
    // it where they set a limit, else the field's own (CMZFieldDef::MaxTextLength).
    static int TextLimit(const CMZTableDef& def, int field);
    // The tables every log-on and every row policy reads (quadrel_has_role, quadrel_own_users): on
    // PostgreSQL no administrator holds a privilege that would let a session lock one of them
    // against the others; their rows are deleted through the owner's functions of OwnerDeletes.
    static const QStringList& LogOnTables();
    // One for each table of LogOnTables.
    static const std::vector<CMZOwnerDelete>& OwnerDeletes();
    // The table's, or null for a table the administrators delete from themselves.
    static const CMZOwnerDelete* OwnerDeleteOf(const char* table);
};

} // namespace ZConfigStore
