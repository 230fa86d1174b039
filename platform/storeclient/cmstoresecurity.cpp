#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmprofileguards.h"
#include "platform/storeclient/cmlibpq.h"
#include <algorithm>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>

namespace ZConfigStore {
namespace {

const QString AccountIdentityPrefix = QStringLiteral("quadrel:");
// PostgreSQL cuts identifiers longer than this; a cut role name would stand for someone else.
constexpr int MaxIdentifierBytes = 63;

QString QuoteIdent(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString QuoteLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString CurrentDatabaseOf(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT current_database()"));
    q.next();
    return q.value(0).toString();
}

QString CurrentSchemaOf(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT current_schema()"));
    q.next();
    return q.value(0).toString();
}

QStringList FirstColumn(CMSession& s, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = s.Exec(sql, binds);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

[[noreturn]] void FailSecurity(const QString& message)
{
    throw CMException(QStringLiteral("InvalidOperationException"), message);
}

// Runs what only the database administrator may do (roles), then goes on as the owner.
template <typename F> void AsDatabaseAdministrator(CMSession& s, const QString& owner, F&& f)
{
    s.Exec(QStringLiteral("RESET ROLE"));
    try {
        f();
    } catch (...) {
        s.Exec(QStringLiteral("SET ROLE %1").arg(QuoteIdent(owner)));
        throw;
    }
    s.Exec(QStringLiteral("SET ROLE %1").arg(QuoteIdent(owner)));
}

// The password as PostgreSQL stores it (SCRAM), so the clear text never stands in a statement or
// in the server's log.
QString ScramVerifier(CMSession& s, const QString& role, const QString& password)
{
    PGconn* conn = CMLibPq::Connection(s.Db());
    if (!conn)
        FailSecurity(QStringLiteral("The connection cannot encrypt a password."));
    const CMLibPq& pq = CMLibPq::Get();
    char* verifier = pq.encryptPassword && pq.freemem
        ? pq.encryptPassword(conn, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256")
        : nullptr;
    if (!verifier)
        FailSecurity(QStringLiteral("The password could not be encrypted for the database server."));
    const QString text = QString::fromLatin1(verifier);
    pq.freemem(verifier);
    return text;
}

} // namespace

QString CMStoreSecurity::OwnerRole(const QString& database)
{
    return database + QStringLiteral("_owner");
}

QString CMStoreSecurity::GroupRole(const QString& database)
{
    return database + QStringLiteral("_admins");
}

QString CMStoreSecurity::RoleOfIdentity(const QString& database, const QString& identity)
{
    QString role;
    if (identity.startsWith(AccountIdentityPrefix, Qt::CaseInsensitive)) {
        const QString login = identity.mid(AccountIdentityPrefix.size());
        if (login.isEmpty() || login.contains(u':'))
            return {};
        role = database + u':' + login;
    } else {
        if (identity.isEmpty() || identity.contains(u':'))
            return {};
        role = identity;
    }
    return role.toUtf8().size() <= MaxIdentifierBytes ? role : QString();
}

QString CMStoreSecurity::IdentityOfRole(const QString& database, const QString& role)
{
    if (!role.contains(u':'))
        return role;
    const QString prefix = database + u':';
    if (role.startsWith(prefix) && role.size() > prefix.size() && !role.mid(prefix.size()).contains(u':'))
        return AccountIdentityPrefix + role.mid(prefix.size());
    return {};
}

bool CMStoreSecurity::IsSetUp(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT to_regprocedure('quadrel_has_role(integer)') IS NOT NULL"));
    return q.next() && q.value(0).toBool();
}

bool CMStoreSecurity::RoleExists(CMSession& s, const QString& role)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role});
    return q.next();
}

void CMStoreSecurity::BecomeOwner(CMSession& admin)
{
    const QString db = CurrentDatabaseOf(admin);
    const QString schema = CurrentSchemaOf(admin);
    const QString owner = OwnerRole(db), group = GroupRole(db);
    admin.Exec(QStringLiteral("SET client_min_messages TO WARNING"));
    for (const QString& role : {owner, group})
        if (!RoleExists(admin, role))
            admin.Exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(QuoteIdent(role)));
    admin.Exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(QuoteIdent(owner)));
    admin.Exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(QuoteIdent(db)));
    admin.Exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(QuoteIdent(db), QuoteIdent(group)));
    // The schema too, so that no administrator's role (the database's owner, say) drops a table.
    admin.Exec(QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(QuoteIdent(schema), QuoteIdent(owner)));
    admin.Exec(QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(QuoteIdent(schema)));
    // A store of an earlier build belongs to whoever created it; from now on only to the owner.
    const QStringList objects = FirstColumn(admin,
        QStringLiteral("SELECT CASE c.relkind WHEN 'v' THEN 'VIEW ' WHEN 'S' THEN 'SEQUENCE ' ELSE 'TABLE ' END || quote_ident(c.relname) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v') AND c.relowner <> ?::regrole"),
        {owner});
    for (const QString& object : objects)
        admin.Exec(QStringLiteral("ALTER %1 OWNER TO %2").arg(object, QuoteIdent(owner)));
    const QStringList functions = FirstColumn(admin,
        QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE n.nspname = current_schema() AND p.proname LIKE 'quadrel\\_%' AND p.proowner <> ?::regrole"),
        {owner});
    for (const QString& function : functions)
        admin.Exec(QStringLiteral("ALTER FUNCTION %1 OWNER TO %2").arg(function, QuoteIdent(owner)));
    admin.Exec(QStringLiteral("SET ROLE %1").arg(QuoteIdent(owner)));
}

void CMStoreSecurity::ApplyPolicies(CMSession& owner)
{
    const QString db = CurrentDatabaseOf(owner);
    const QString schema = QuoteIdent(CurrentSchemaOf(owner));
    const QString ownerRole = QuoteIdent(OwnerRole(db)), group = QuoteIdent(GroupRole(db));
    const QString path = QStringLiteral("SET search_path = %1, pg_temp").arg(schema);

    // Who logs on: a store account's role "<db>:login" is "quadrel:login", a role without a colon
    // is the Linux account of that name, any other role is nobody.
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_identity() RETURNS text LANGUAGE sql STABLE %1 AS $$ "
        "SELECT CASE WHEN position(':' in session_user) = 0 THEN session_user::text "
        "WHEN starts_with(session_user, current_database() || ':') "
        "AND position(':' in substr(session_user, length(current_database()) + 2)) = 0 "
        "THEN 'quadrel:' || substr(session_user, length(current_database()) + 2) END $$").arg(path));
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_admin_id() RETURNS integer LANGUAGE sql STABLE %1 AS $$ "
        "SELECT \"AdminUserID\" FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = quadrel_identity() $$").arg(path));
    // The one function that reads the rights past the policies: the owner's, with its path fixed.
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_has_role(integer) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER %1 AS $$ "
        "SELECT EXISTS (SELECT 1 FROM \"admin_users\" u JOIN \"admin_profile_roles\" r ON r.\"AdminProfileID\" = u.\"AdminProfileID\" "
        "WHERE u.\"WindowsIdentitiy\" = quadrel_identity() AND r.\"Role\" = $1) $$").arg(path));
    for (const char* f : {"quadrel_identity()", "quadrel_admin_id()", "quadrel_has_role(integer)"}) {
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f)));
        owner.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QLatin1String(f), group));
    }

    owner.Exec(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM PUBLIC, %2").arg(schema, group));
    owner.Exec(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA %1 FROM PUBLIC, %2").arg(schema, group));
    owner.Exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, group));

    const std::vector<CMZTableRule> rules = CMZTableCatalog::Rules();
    const QStringList tables = FirstColumn(owner, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY 1"));
    for (const QString& table : tables) {
        const QString t = QuoteIdent(table);
        owner.Exec(QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t));
        owner.Exec(QStringLiteral("ALTER TABLE %1 FORCE ROW LEVEL SECURITY").arg(t));
        for (const QString& policy : FirstColumn(owner, QStringLiteral("SELECT policyname FROM pg_policies WHERE schemaname = current_schema() "
                                                                  "AND tablename = ?"), {table}))
            owner.Exec(QStringLiteral("DROP POLICY %1 ON %2").arg(QuoteIdent(policy), t));
        owner.Exec(QStringLiteral("CREATE POLICY quadrel_owner ON %1 TO %2 USING (true) WITH CHECK (true)").arg(t, ownerRole));
        // A table the catalog does not know stays closed to the administrators.
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const CMZTableRule& r) { return r.table == table; });
        if (rule == rules.end())
            continue;
        // An update tests the row before and after against the same rule, so that a right over one
        // kind of row never turns a row of another kind into its own; rows it may not change stay
        // as they are (PostgreSQL leaves them out of the update, as it does for a delete).
        const struct {
            const QString& condition;
            const char* command;
            const char* clause;
        } policies[] = {
            {rule->select, "SELECT", "USING (%1)"},
            {rule->insert, "INSERT", "WITH CHECK (%1)"},
            {rule->update, "UPDATE", "USING (%1) WITH CHECK (%1)"},
            {rule->remove, "DELETE", "USING (%1)"},
        };
        for (const auto& p : policies) {
            if (p.condition.isEmpty())
                continue;
            const QString command = QLatin1String(p.command);
            owner.Exec(QStringLiteral("CREATE POLICY quadrel_%1 ON %2 FOR %3 TO %4 ")
                           .arg(command.toLower(), t, command, group) +
                       QString::fromLatin1(p.clause).arg(p.condition));
            owner.Exec(QStringLiteral("GRANT %1 ON %2 TO %3").arg(command, t, group));
        }
    }
    // Views read their tables with the reader's rights and policies, not the owner's.
    for (const QString& view : FirstColumn(owner, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                           "WHERE n.nspname = current_schema() AND c.relkind = 'v'"))) {
        owner.Exec(QStringLiteral("ALTER VIEW %1 SET (security_invoker = true)").arg(QuoteIdent(view)));
        owner.Exec(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(QuoteIdent(view), group));
    }
    CMProfileGuards::Apply(owner);
}

void CMStoreSecurity::GrantAdministrator(CMSession& owner, const QString& identity, const QString& password)
{
    const QString db = CurrentDatabaseOf(owner);
    const QString role = RoleOfIdentity(db, identity);
    if (role.isEmpty())
        FailSecurity(QStringLiteral("\"%1\" cannot be the database role of an administrator (a colon, or longer than %2 bytes with the database's name).")
                 .arg(identity)
                 .arg(MaxIdentifierBytes));
    AsDatabaseAdministrator(owner, OwnerRole(db), [&] {
        if (!RoleExists(owner, role))
            owner.Exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(QuoteIdent(role)));
        if (!password.isEmpty())
            owner.Exec(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(QuoteIdent(role), QuoteLiteral(ScramVerifier(owner, role, password))));
        owner.Exec(QStringLiteral("GRANT %1 TO %2").arg(QuoteIdent(GroupRole(db)), QuoteIdent(role)));
    });
}

void CMStoreSecurity::RevokeAdministrator(CMSession& owner, const QString& identity)
{
    const QString db = CurrentDatabaseOf(owner);
    const QString role = RoleOfIdentity(db, identity);
    if (role.isEmpty())
        return;
    AsDatabaseAdministrator(owner, OwnerRole(db), [&] {
        if (!RoleExists(owner, role))
            return;
        owner.Exec(QStringLiteral("REVOKE %1 FROM %2").arg(QuoteIdent(GroupRole(db)), QuoteIdent(role)));
        if (role != identity)
            owner.Exec(QStringLiteral("DROP ROLE %1").arg(QuoteIdent(role)));
    });
}

QStringList CMStoreSecurity::Audit(CMSession& s)
{
    QStringList problems;
    const std::vector<CMZTableRule> rules = CMZTableCatalog::Rules();
    QSet<QString> known;
    for (const CMZTableRule& r : rules)
        known.insert(r.table);
    QSqlQuery q = s.Exec(QStringLiteral("SELECT c.relname, c.relrowsecurity AND c.relforcerowsecurity, "
                                        "ARRAY(SELECT p.polname::text FROM pg_policy p WHERE p.polrelid = c.oid ORDER BY 1) "
                                        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY 1"));
    QSet<QString> present;
    while (q.next()) {
        const QString table = q.value(0).toString();
        present.insert(table);
        if (!known.contains(table))
            problems << QStringLiteral("table %1 is not in the library's table catalog (CMZTableCatalog)").arg(table);
        if (!q.value(1).toBool())
            problems << QStringLiteral("table %1 does not force row level security").arg(table);
        const QString policies = q.value(2).toString();
        for (const CMZTableRule& r : rules) {
            if (r.table != table)
                continue;
            const std::pair<const QString*, const char*> needed[] = {
                {&r.insert, "quadrel_insert"}, {&r.update, "quadrel_update"}, {&r.remove, "quadrel_delete"}};
            for (const auto& [condition, name] : needed)
                if (!condition->isEmpty() && !policies.contains(QLatin1String(name)))
                    problems << QStringLiteral("table %1 has a write rule but no policy %2").arg(table, QLatin1String(name));
        }
    }
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        if (def->writeRole >= 0 && !present.contains(QLatin1String(def->table)))
            problems << QStringLiteral("table %1 has a write role but is not in the store").arg(QLatin1String(def->table));
    problems << CMProfileGuards::Audit(s);
    return problems;
}

} // namespace ZConfigStore
