#pragma once
// The rules of a shared PostgreSQL store: its tables belong to an owner role that no console uses;
// each administrator logs on as a database role of their own, a member of the store's group role,
// which holds only the table privileges the console needs; row security policies made from the
// table catalog let a write through only with the right its table names (quadrel_has_role, the
// one SECURITY DEFINER function). Roles of a store are named after its database, so that stores
// on one server keep their administrators apart: "<db>_owner", "<db>_admins", and "<db>:login"
// for the store account "quadrel:login". A Linux account's role is the account's name.
#include <QString>
#include <QStringList>

namespace ZConfigStore {

class CMSession;

class CMStoreSecurity {
public:
    // An administrator's transaction left idle this long ends with its session, and a statement
    // that runs this long ends, unless the session sets its own (CMSession::SetTimeouts): the
    // defaults of each administrator's role in the store's database, for raw sessions.
    static constexpr int IdleTransactionTimeoutMs = 60000;
    static constexpr int StatementTimeoutMs = 30000;
    // A trunk group's routing records are checked for an equal one by one transaction at a time on
    // a shared store, after its write, so that the later check sees what the earlier wrote: the lock of
    // the group, taken through the owner's function by whoever holds the routing change right and
    // held to the end of the transaction. Nothing on SQLite, which writes one transaction at a time.
    static constexpr int RoutingRecordsLockClass = 0x514B;
    static void LockRoutingRecords(CMSession& s, qint64 portBundleId);

    static QString OwnerRole(const QString& database);
    static QString GroupRole(const QString& database);
    // The database role of an administrator identity ("quadrel:login" or a Linux account name);
    // empty when the identity cannot have one.
    static QString RoleOfIdentity(const QString& database, const QString& identity);
    // The administrator identity a database role stands for; empty for a role of no identity.
    static QString IdentityOfRole(const QString& database, const QString& role);

    // SQL expressions of the change log's stamp: the administrator identity of the connection's
    // role (null for a role of none), and the statement's time in UTC milliseconds. Written out
    // rather than called, so a column default or a trigger's condition costs no function call per
    // row and does not depend on the reader's search_path.
    static QString IdentitySql();
    static QString StampTimeSql();

    // Whether the store was set up under these rules, by this build (SetUpMark exists).
    static bool IsSetUp(CMSession& s);
    // A function the set-up of this schema version makes last, in the set-up's transaction: a store
    // without it was set up by an earlier build, or its last set-up did not finish.
    static QString SetUpMark();

    // On a database administrator's session: creates the owner and group roles when missing,
    // hands every object of the schema to the owner and goes on as the owner (SET ROLE).
    static void BecomeOwner(CMSession& admin);
    // On the owner's session, after the migrations: the check functions, the privileges and the
    // row security policies of every table, made anew from the catalog (so running it twice
    // changes nothing, and a table of a later migration is covered by running it again); with
    // them the change log's stamp, the secrets' column privileges and readers, and the rules that
    // keep the check value of the store's key.
    static void ApplyPolicies(CMSession& owner);
    // The database role of an administrator: created (LOGIN) when missing, its password set when
    // one is given (sent as a SCRAM verifier, never in the clear), made a member of the group.
    static void GrantAdministrator(CMSession& owner, const QString& identity, const QString& password);
    // Takes the administrator's role out of the group; a store account's role is dropped, a
    // Linux account's role is kept for whatever else it logs on to.
    static void RevokeAdministrator(CMSession& owner, const QString& identity);
    // Whether the role exists on the server.
    static bool RoleExists(CMSession& s, const QString& role);
    static bool IsSuperuser(CMSession& s);

    // What is wrong with the store's policies: tables of the catalog with a write rule but no
    // policy for it or without forced row security, tables the catalog does not know, secrets
    // without the flag column readers see instead. Empty when all is in order.
    static QStringList Audit(CMSession& s);
    // What the database server's administrator still has to set for a shared store: the auth_delay
    // module (failed log-ons answered slowly), and a superuser's set-up, without which the
    // administrators keep the server's large objects and advisory locks. Empty when all is set.
    static QStringList ServerNotes(CMSession& s);

private:
    static void RevokeServerFunctions(CMSession& admin, const QString& owner);
    static void GrantCommand(CMSession& owner, const QString& command, const QString& table, const QString& group);
};

} // namespace ZConfigStore
