#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmprofileguards.h"
#include "platform/storeclient/cmuserguards.h"
#include "platform/storeclient/cmlibpq.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmprofilerules.h"
#include "platform/storeclient/cmroles.h"
#include <algorithm>
#include <map>
#include <QRegularExpression>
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

// The columns of a table an administrator may write: all but those the store computes itself.
QStringList WritableColumns(CMSession& owner, const QString& quotedTable)
{
    QStringList computed;
    for (const auto& [table, column] : CMStoreSchema::ComputedColumns())
        if (QuoteIdent(table) == quotedTable)
            computed << QuoteIdent(column);
    QStringList columns = FirstColumn(owner, QStringLiteral("SELECT quote_ident(attname) FROM pg_attribute WHERE attrelid = ?::regclass "
                                                            "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                                      {quotedTable});
    // A record's version is the store's triggers' alone.
    computed << QuoteIdent(QLatin1String(CMStoreRecords::VersionColumn));
    columns.removeIf([&](const QString& c) { return computed.contains(c); });
    return columns;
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

// The tables whose rows hold secrets (or hashes of them): the table, its key column, the rights
// that read a secret (change and view right) and the secrets' columns.
struct SecretTable {
    QString table, key;
    int changeRole = -1, viewRole = -1;
    QStringList columns;
    QStringList sealed;  // the columns sealed under the store's key
};

std::vector<SecretTable> SecretTables()
{
    std::vector<SecretTable> tables;
    for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
        SecretTable t{QString::fromLatin1(def->table), QString::fromLatin1(def->fields[static_cast<size_t>(def->primaryKey[0])].name),
                      def->writeRole, def->viewRole, {}, {}};
        for (const CMZFieldDef& f : def->fields) {
            if (CMZIsConfidential(f.type))
                t.columns << QString::fromLatin1(f.name);
            if (f.type == CMZFieldType::Secret)
                t.sealed << QString::fromLatin1(f.name);
        }
        if (!t.columns.isEmpty())
            tables.push_back(t);
    }
    return tables;
}

// "The row is the check value of the store's key", of the row named (NEW, OLD) or of the table's row.
QString KeyCheckItem(const QString& row = QString())
{
    const QString prefix = row.isEmpty() ? QString() : row + u'.';
    return QStringLiteral("(%1\"Section\" = 'Store' AND %1\"Subsection\" = 'Key' AND %1\"Name\" = 'Check')").arg(prefix);
}

// "The statement is the store's own": its owner's (set-up, migrations, demo data) or a database
// superuser's, whom no rule of the store holds anyway. Administrators' statements are not.
QString WriterIsTheStore(const QString& ownerName)
{
    return QStringLiteral("(current_user::text = %1 OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user AND rolsuper))")
        .arg(QuoteLiteral(ownerName));
}

// Functions the row policies call: which users are the administrator's own (a user whose Windows
// account is the administrator's), read past the policies by the owner's function.
void CreatePolicyFunctions(CMSession& owner, const QString& path, const QString& group)
{
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_own_users() RETURNS bigint[] LANGUAGE sql STABLE SECURITY DEFINER %1 AS $$ "
        "SELECT COALESCE(array_agg(a.\"UserID\"), '{}') FROM \"user_nt_accounts\" a JOIN \"admin_users\" u ON u.\"SID\" = a.\"NTAccount\" "
        "WHERE u.\"WindowsIdentitiy\" = quadrel_identity() $$").arg(path));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_own_users() FROM PUBLIC"));
    owner.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION quadrel_own_users() TO %1").arg(group));
}

// History is the database's: an administrator's change-log entry names the administrator of the
// connection and the statement's time, whatever the statement says. The columns' defaults (schema
// version 20) give both to an entry that leaves them out, as the console's entries do; the trigger
// runs only for an entry that names another writer or time, and puts the database's in their place.
// The store's owner (set-up and demo data) keeps what it writes and gets what it leaves out.
// Administrators hold no privilege to change or remove an entry.
void ProtectHistory(CMSession& owner, const QString& path, const QString& ownerName)
{
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_change_log_stamp() RETURNS trigger LANGUAGE plpgsql %1 AS $$ "
        "DECLARE store boolean := %2; "
        "BEGIN "
        "IF NOT store OR NEW.\"Who\" IS NULL THEN NEW.\"Who\" := %3; END IF; "
        "IF NOT store OR NEW.\"ChangedAt\" IS NULL THEN NEW.\"ChangedAt\" := %4; END IF; "
        "RETURN NEW; END $$").arg(path, WriterIsTheStore(ownerName), CMStoreSecurity::IdentitySql(), CMStoreSecurity::StampTimeSql()));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_change_log_stamp() FROM PUBLIC"));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_change_log_stamp BEFORE INSERT ON \"change_log\" FOR EACH ROW "
                              "WHEN (NEW.\"Who\" IS DISTINCT FROM %1 OR NEW.\"ChangedAt\" IS DISTINCT FROM %2) "
                              "EXECUTE FUNCTION quadrel_change_log_stamp()")
                   .arg(CMStoreSecurity::IdentitySql(), CMStoreSecurity::StampTimeSql()));
}

// Secrets are read only with the right that writes them: the administrators' group may read every
// column of such a table but the secrets' (it reads their flag columns instead); quadrel_sealed
// hands a sealed value to an administrator with the table's change and view rights, and
// quadrel_pin_hash_taken answers the PIN look-up to the users' change right.
void ProtectSecrets(CMSession& owner, const QString& path, const QString& group)
{
    QStringList branches;
    for (const SecretTable& t : SecretTables()) {
        const QStringList readable = FirstColumn(owner,
            QStringLiteral("SELECT quote_ident(attname) FROM pg_attribute WHERE attrelid = ?::regclass AND attnum > 0 "
                           "AND NOT attisdropped AND NOT (attname = ANY (string_to_array(?, ','))) ORDER BY attnum"),
            {QuoteIdent(t.table), t.columns.join(u',')});
        owner.Exec(QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(QuoteIdent(t.table), group));
        owner.Exec(QStringLiteral("GRANT SELECT (%1) ON %2 TO %3").arg(readable.join(QStringLiteral(", ")), QuoteIdent(t.table), group));
        QStringList columns;
        for (const QString& c : t.columns)
            columns << QuoteLiteral(c);
        QString rights = QStringLiteral("quadrel_has_role(%1)").arg(t.changeRole);
        if (t.viewRole >= 0)
            rights += QStringLiteral(" AND quadrel_has_role(%1)").arg(t.viewRole);
        branches << QStringLiteral(
            "IF tbl = %1 AND col IN (%2) THEN "
            "IF NOT (%3) THEN RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', "
            "MESSAGE = 'reading a secret of ' || tbl || ' needs the right to change it'; END IF; "
            "EXECUTE format('SELECT %I FROM %I WHERE %I = $1', col, tbl, %4) INTO v USING id; RETURN v; END IF; ")
                        .arg(QuoteLiteral(t.table), columns.join(QStringLiteral(", ")), rights, QuoteLiteral(t.key));
    }
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_sealed(tbl text, col text, id bigint) RETURNS text LANGUAGE plpgsql STABLE "
        "SECURITY DEFINER %1 AS $$ DECLARE v text; BEGIN %2"
        "RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value', MESSAGE = 'no secret ' || col || ' in ' || tbl; END $$")
                   .arg(path, branches.join(QString())));
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_pin_hash_taken(text) RETURNS boolean LANGUAGE plpgsql STABLE SECURITY DEFINER %1 AS $$ "
        "BEGIN IF NOT quadrel_has_role(%2) THEN RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', "
        "MESSAGE = 'looking up a PIN needs the right to change users'; END IF; "
        "RETURN EXISTS (SELECT 1 FROM \"users\" WHERE \"PINHash\" = $1); END $$").arg(path).arg(CMRoleUsersChange));
    for (const char* f : {"quadrel_sealed(text, text, bigint)", "quadrel_pin_hash_taken(text)"}) {
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f)));
        owner.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QLatin1String(f), group));
    }
}

// The check value of the store's key is recorded once (by the set-up, or by the first write that
// seals a secret, in its transaction) and then changed or removed only by the owner; nothing is
// sealed while the store records none, so no console seals under a key the others cannot learn of.
void ProtectKeyCheck(CMSession& owner, const QString& path, const QString& group, const QString& ownerName)
{
    QStringList sealers;
    for (const SecretTable& t : SecretTables())
        if (!t.sealed.isEmpty())
            sealers << CMZTableCatalog::RoleCondition(t.changeRole);
    owner.Exec(QStringLiteral("CREATE POLICY quadrel_insert_key_check ON \"global_config_items\" FOR INSERT TO %1 WITH CHECK (%2 AND (%3))")
                   .arg(group, KeyCheckItem(), sealers.join(QStringLiteral(" OR "))));
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_key_check_kept() RETURNS trigger LANGUAGE plpgsql %1 AS $$ "
        "BEGIN "
        "IF NOT %2 AND (%3 OR (TG_OP = 'UPDATE' AND %4)) THEN "
        "RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', "
        "MESSAGE = 'the check value of the store''s key is the store''s own; no administrator changes or removes it'; END IF; "
        "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$")
                   .arg(path, WriterIsTheStore(ownerName), KeyCheckItem(QStringLiteral("OLD")), KeyCheckItem(QStringLiteral("NEW"))));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_key_check_kept() FROM PUBLIC"));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_key_check_kept BEFORE UPDATE OR DELETE ON \"global_config_items\" "
                              "FOR EACH ROW EXECUTE FUNCTION quadrel_key_check_kept()"));
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_sealing_needs_key_check() RETURNS trigger LANGUAGE plpgsql %1 AS $$ "
        "DECLARE fresh jsonb := to_jsonb(NEW); prior jsonb := CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) END; col text; "
        "BEGIN "
        "IF %2 THEN RETURN NEW; END IF; "
        "FOREACH col IN ARRAY TG_ARGV LOOP "
        "IF fresh ->> col IS NOT NULL AND (prior IS NULL OR fresh ->> col IS DISTINCT FROM prior ->> col) "
        "AND NOT EXISTS (SELECT 1 FROM \"global_config_items\" WHERE %3) THEN "
        "RAISE EXCEPTION USING ERRCODE = 'object_not_in_prerequisite_state', "
        "MESSAGE = 'the store records no check value of its secrets key; a secret is sealed only in a transaction that records it'; "
        "END IF; END LOOP; RETURN NEW; END $$")
                   .arg(path, WriterIsTheStore(ownerName), KeyCheckItem()));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_sealing_needs_key_check() FROM PUBLIC"));
    for (const SecretTable& t : SecretTables()) {
        if (t.sealed.isEmpty())
            continue;
        QStringList columns, arguments, anySet;
        for (const QString& c : t.sealed) {
            columns << QuoteIdent(c);
            arguments << QuoteLiteral(c);
            anySet << QStringLiteral("NEW.%1 IS NOT NULL").arg(QuoteIdent(c));
        }
        // Rows that set no secret (most writes) never call the function.
        owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_sealing_needs_key_check BEFORE INSERT OR UPDATE OF %1 ON %2 "
                                  "FOR EACH ROW WHEN (%3) EXECUTE FUNCTION quadrel_sealing_needs_key_check(%4)")
                       .arg(columns.join(QStringLiteral(", ")), QuoteIdent(t.table), anySet.join(QStringLiteral(" OR ")),
                            arguments.join(QStringLiteral(", "))));
    }
}

// The administrator identity of the role a column or variable names, as IdentitySql gives it for
// the connection's own.
QString IdentityOfRoleSql(const QString& role)
{
    return CMStoreSecurity::IdentitySql().replace(QStringLiteral("session_user"), QStringLiteral("(%1)").arg(role));
}

QString RightRolePrefix(const QString& database)
{
    return database + QStringLiteral("_right");
}

// The rights a table's rule names, for the privilege to run that command.
QList<int> RightsIn(const QString& condition)
{
    static const QRegularExpression named(QStringLiteral(R"(quadrel_has_role\((\d+)\))"));
    QList<int> rights;
    for (auto it = named.globalMatch(condition); it.hasNext();) {
        const int right = it.next().captured(1).toInt();
        if (!rights.contains(right))
            rights << right;
    }
    return rights;
}

// The owner's functions through which administrators delete rows of the tables the log-on reads
// (CMZTableCatalog::OwnerDeletes), one for each deletion the console makes: each takes the row's
// key, refuses a caller who lacks the table's delete right or its read right before it touches a
// row or takes a lock, deletes that row (a profile with its rights, in one statement that the
// guards judge whole) and answers how many rows it deleted. The function of an earlier build that
// took any table, columns and children goes.
void CreateOwnerDeletes(CMSession& owner, const QString& path, const QString& group, const std::vector<CMZTableRule>& rules)
{
    for (const char* f : {"quadrel_delete_rows(text, text[], text[], text[], text[])", "quadrel_delete_rule(text)", "quadrel_column_type(text, text)"})
        owner.Exec(QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(QLatin1String(f)));
    // The right to delete a table's rows and to read them, tested before anything else: the rules
    // of these tables name the caller's rights only, not the row.
    const auto mayDelete = [&](const char* table, const QString& what) {
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const CMZTableRule& r) { return r.table == QLatin1String(table); });
        if (rule == rules.end() || rule->remove.isEmpty() || rule->select.isEmpty() || rule->remove.contains(u'"') || rule->select.contains(u'"'))
            FailSecurity(QStringLiteral("The rules of %1 do not let an owner's function delete its rows.").arg(QLatin1String(table)));
        QList<int> rights = RightsIn(rule->remove);
        for (int r : RightsIn(rule->select))
            if (!rights.contains(r))
                rights << r;
        std::sort(rights.begin(), rights.end());
        QStringList named;
        for (int r : rights)
            named << QString::number(r);
        const QString needs = QStringLiteral("%1 needs right%2 %3").arg(what, rights.size() > 1 ? QStringLiteral("s") : QString(),
                                                                       named.join(QStringLiteral(" and ")));
        return QStringLiteral("IF NOT (%1 AND %2) THEN RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = %3; END IF; ")
            .arg(rule->remove, rule->select, QuoteLiteral(needs));
    };
    const auto name = [](const char* table, bool byParent) {
        const CMZOwnerDelete* d = CMZTableCatalog::OwnerDeleteOf(table);
        return QLatin1String(byParent ? d->byParent : d->byKey);
    };
    struct Function {
        QString name, parameters, returns, body;
    };
    const Function functions[] = {
        {name("admin_users", false), QStringLiteral("admin_user bigint"), QStringLiteral("integer"),
         mayDelete("admin_users", QStringLiteral("removing an administrator")) +
             QStringLiteral("DELETE FROM \"admin_users\" WHERE \"AdminUserID\" = admin_user; GET DIAGNOSTICS n = ROW_COUNT; RETURN n; ")},
        {name("admin_profile_roles", false), QStringLiteral("profile bigint, right_number integer"), QStringLiteral("integer"),
         mayDelete("admin_profile_roles", QStringLiteral("taking a right from an administration profile")) +
             QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" = profile AND \"Role\" = right_number; "
                            "GET DIAGNOSTICS n = ROW_COUNT; RETURN n; ")},
        {name("admin_profiles", false), QStringLiteral("profile bigint"), QStringLiteral("TABLE (removed_profiles integer, removed_rights integer)"),
         mayDelete("admin_profiles", QStringLiteral("removing an administration profile")) +
             mayDelete("admin_profile_roles", QStringLiteral("removing an administration profile")) +
             // One statement, so that the keys are checked at its end: a profile in use stays, refused as such.
             QStringLiteral("WITH r AS (DELETE FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" = profile RETURNING 1), "
                            "p AS (DELETE FROM \"admin_profiles\" WHERE \"AdminProfileID\" = profile RETURNING 1) "
                            "SELECT (SELECT COUNT(*) FROM p), (SELECT COUNT(*) FROM r) INTO removed_profiles, removed_rights; RETURN NEXT; ")},
        {name("user_nt_accounts", false), QStringLiteral("account bigint"), QStringLiteral("integer"),
         mayDelete("user_nt_accounts", QStringLiteral("removing a Windows account of a user")) +
             QStringLiteral("DELETE FROM \"user_nt_accounts\" WHERE \"UserNTAccountID\" = account; GET DIAGNOSTICS n = ROW_COUNT; RETURN n; ")},
        {name("user_nt_accounts", true), QStringLiteral("user_id bigint"), QStringLiteral("integer"),
         mayDelete("user_nt_accounts", QStringLiteral("removing the Windows accounts of a user")) +
             QStringLiteral("DELETE FROM \"user_nt_accounts\" WHERE \"UserID\" = user_id; GET DIAGNOSTICS n = ROW_COUNT; RETURN n; ")},
    };
    // A user's Windows accounts go with the user by the foreign key's cascade too, which no policy
    // sees: each asks the rights the owner's function asks.
    owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_windows_accounts_go() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$ "
                              "BEGIN IF quadrel_acts_as_owner() THEN RETURN OLD; END IF; %2RETURN OLD; END $$")
                   .arg(path, mayDelete("user_nt_accounts", QStringLiteral("removing a user with Windows accounts, or those accounts,"))));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_windows_accounts_go() FROM PUBLIC"));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_windows_accounts_go BEFORE DELETE ON \"user_nt_accounts\" "
                              "FOR EACH ROW EXECUTE FUNCTION quadrel_windows_accounts_go()"));
    for (const Function& f : functions) {
        owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2) RETURNS %3 LANGUAGE plpgsql VOLATILE SECURITY DEFINER %4 AS $$ "
                                  "DECLARE n integer; BEGIN %5END $$")
                       .arg(f.name, f.parameters, f.returns, path, f.body));
        QStringList types;
        for (const QString& p : f.parameters.split(QStringLiteral(", ")))
            types << p.section(u' ', 1);
        const QString signature = QStringLiteral("%1(%2)").arg(f.name, types.join(QStringLiteral(", ")));
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(signature));
        owner.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(signature, group));
    }
}

// A row deleted by a foreign key's cascade passes by its table's rules, and so does a reference a
// foreign key clears. Each such deletion from a table into one whose delete (or read) rule asks
// something else is asked it before the row goes, while the row and the rows under it are still
// there to judge: (parent table, the checks of its children); a cleared reference asks the update
// and read rules of the row it changes. A child whose rows nobody deletes is the telephone server's
// own list about its parent and goes with it; a record nobody changes (a request's requester) asks
// only to be read.
std::map<QString, QStringList> CascadeChecks(CMSession& s)
{
    const std::vector<CMZTableRule> rules = CMZTableCatalog::Rules();
    const auto ruleOf = [&](const QString& table) -> const CMZTableRule* {
        const auto it = std::find_if(rules.begin(), rules.end(), [&](const CMZTableRule& r) { return r.table == table; });
        return it == rules.end() ? nullptr : &*it;
    };
    std::map<QString, QStringList> checks;
    QSqlQuery q = s.Exec(QStringLiteral(
        "SELECT p.relname, c.relname, con.confdeltype = 'n', (SELECT string_agg(format('%I.%I = OLD.%I', c.relname, ca.attname, pa.attname), ' AND ' ORDER BY k.n) "
        "FROM unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(ck, pk, n) "
        "JOIN pg_attribute ca ON ca.attrelid = con.conrelid AND ca.attnum = k.ck JOIN pg_attribute pa ON pa.attrelid = con.confrelid AND pa.attnum = k.pk) "
        "FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid JOIN pg_class p ON p.oid = con.confrelid "
        "WHERE con.contype = 'f' AND con.confdeltype IN ('c', 'n') AND c.relnamespace = current_schema()::regnamespace ORDER BY 1, 2, con.conname"));
    // The rows of `child` that name OLD are removed, or (clears) their reference cleared.
    const auto ask = [&](const QString& parent, const QString& child, bool clears, const QString& naming) {
        const CMZTableRule *p = ruleOf(parent), *c = ruleOf(child);
        if (!c)
            return;
        const QString& change = clears ? c->update : c->remove;
        if ((!clears && change.isEmpty()) || (p && p->remove == change && p->select == c->select))
            return;
        QString may = QStringLiteral("false");
        if (!c->select.isEmpty())
            may = change.isEmpty() ? QStringLiteral("(%1)").arg(c->select) : QStringLiteral("(%1) AND (%2)").arg(change, c->select);
        if (may == QLatin1String("(true)"))
            return;
        const QString text = clears ? QStringLiteral("Removing this row of %1 would also clear a reference to it in rows of %2 that your rights "
                                                     "do not let you read or change.")
                                    : QStringLiteral("Removing this row of %1 would also remove rows of %2 that your rights do not let you "
                                                     "read or remove.");
        checks[parent] << QStringLiteral(
                              "IF EXISTS (SELECT 1 FROM %1 WHERE %2 AND NOT COALESCE(%3, false)) THEN RAISE EXCEPTION USING ERRCODE = "
                              "'insufficient_privilege', MESSAGE = %4; END IF; ")
                              .arg(QuoteIdent(child), naming, may, QuoteLiteral(text.arg(parent, child)));
    };
    while (q.next())
        ask(q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(), q.value(3).toString());
    q.finish();
    // A user's removal clears the keys of its records that name it without a foreign key (its fax
    // jobs' owner) as a foreign key's clearing does: asked the same.
    for (const CMStoreSchema::ClearedKey& k : CMStoreSchema::ClearedKeys()) {
        const QStringList key = FirstColumn(s, QStringLiteral("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(quote_ident(?)) "
                                                              "AND a.attidentity <> '' AND NOT a.attisdropped AND to_regclass(quote_ident(?)) IS NOT NULL"),
                                            {k.parent, k.table});
        if (key.size() == 1)
            ask(k.parent, k.table, true, QStringLiteral("%1.%2 = OLD.%3 AND %4").arg(QuoteIdent(k.table), QuoteIdent(k.column), QuoteIdent(key[0]), k.condition));
    }
    return checks;
}

// The cascades' checks, one trigger on each parent table (made anew: a cascade gone takes its check).
void AskCascades(CMSession& owner, const QString& path)
{
    const QStringList stale = FirstColumn(owner, QStringLiteral("SELECT quote_ident(c.relname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                                                "WHERE t.tgname = 'quadrel_cascades_ask' AND c.relnamespace = current_schema()::regnamespace"));
    for (const QString& table : stale)
        owner.Exec(QStringLiteral("DROP TRIGGER quadrel_cascades_ask ON %1").arg(table));
    const std::map<QString, QStringList> cascades = CascadeChecks(owner);
    QString body;
    for (const auto& [parent, checks] : cascades)
        body += QStringLiteral("%1 TG_TABLE_NAME = %2 THEN %3").arg(body.isEmpty() ? QStringLiteral("IF") : QStringLiteral("ELSIF"),
                                                                   QuoteLiteral(parent), checks.join(QString()));
    if (!body.isEmpty())
        body += QStringLiteral("END IF; ");
    owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_cascades_ask() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$ "
                              "BEGIN IF quadrel_acts_as_owner() THEN RETURN OLD; END IF; %2RETURN OLD; END $$")
                   .arg(path, body));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_cascades_ask() FROM PUBLIC"));
    for (const auto& [parent, checks] : cascades)
        owner.Exec(QStringLiteral("CREATE TRIGGER quadrel_cascades_ask BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION quadrel_cascades_ask()")
                       .arg(QuoteIdent(parent)));
}

// Nobody stops the others: a table-wide UPDATE or DELETE would also let a session LOCK the table in
// any mode, so the administrators' group holds neither. A table the log-on and the row policies
// read is deleted from only through the owner's functions of CreateOwnerDeletes; on any other
// table UPDATE (column by column) and DELETE go to a role per right ("<db>_right<n>"), of which
// an administrator is a member exactly while their profile holds the right (quadrel_sync_rights,
// after every change of the administrators or the profiles' rights).
// INSERT goes the same way (an administrator without a right that writes a table can lock it in no
// mode above ACCESS SHARE), so that nobody without the right draws a key's number (a statement
// refused for want of the privilege never reaches the sequence); the change log takes entries from
// the members of every right's role (whoever may write something), never its ID.
void GrantWritesByRight(CMSession& owner, const QString& path, const QString& db, const QString& group, const QString& ownerName)
{
    const QString prefix = RightRolePrefix(db);
    const std::vector<CMZTableRule> rules = CMZTableCatalog::Rules();
    const QStringList present = FirstColumn(owner, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                                  "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')"));
    std::map<int, std::vector<std::pair<QString, QString>>> grants;   // right -> (command, table)
    QStringList computing;   // tables with a column the store computes
    for (const CMZTableRule& rule : rules) {
        if (!present.contains(rule.table))
            continue;
        const QString t = QuoteIdent(rule.table);
        // A table's privilege taken away takes its columns' with it.
        owner.Exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %1 FROM %2").arg(t, group));
        const QStringList columns = WritableColumns(owner, t);
        // A table with a column the store computes is written column by column without it.
        const bool computes = std::ranges::any_of(CMStoreSchema::ComputedColumns(), [&](const auto& c) { return c.first == rule.table; });
        if (computes)
            computing << t;
        const QString insert = computes ? QStringLiteral("INSERT (%1)").arg(columns.join(QStringLiteral(", "))) : QStringLiteral("INSERT");
        for (int right : RightsIn(rule.update))
            grants[right].emplace_back(QStringLiteral("UPDATE (%1)").arg(columns.join(QStringLiteral(", "))), t);
        QList<int> inserters = RightsIn(rule.insert);
        // Whoever seals a secret records the check value of the store's key (ProtectKeyCheck).
        if (rule.table == QLatin1String("global_config_items"))
            for (const SecretTable& secrets : SecretTables())
                if (!secrets.sealed.isEmpty() && !inserters.contains(secrets.changeRole))
                    inserters << secrets.changeRole;
        for (int right : inserters)
            if (!(rule.table == QLatin1String("stored_files") && right == CMRoleFileStore))
                grants[right].emplace_back(insert, t);
        if (rule.remove.isEmpty())
            continue;
        if (CMZTableCatalog::LogOnTables().contains(rule.table))
            continue;
        for (int right : RightsIn(rule.remove))
            // The file store's right only narrows which files the server's or the users' right deletes.
            if (!(rule.table == QLatin1String("stored_files") && right == CMRoleFileStore))
                grants[right].emplace_back(QStringLiteral("DELETE"), t);
    }
    CreateOwnerDeletes(owner, path, group, rules);
    AskCascades(owner, path);

    if (present.contains(QStringLiteral("change_log"))) {
        const QStringList logColumns = FirstColumn(owner, QStringLiteral("SELECT quote_ident(attname) FROM pg_attribute WHERE attrelid = '\"change_log\"'::regclass "
                                                                         "AND attnum > 0 AND NOT attisdropped AND attname <> 'ID' ORDER BY attnum"));
        for (auto& [right, commands] : grants)
            commands.emplace_back(QStringLiteral("INSERT (%1)").arg(logColumns.join(QStringLiteral(", "))), QStringLiteral("\"change_log\""));
    }
    // The roles are the server's: made by its administrator, handed to the owner to give on.
    AsDatabaseAdministrator(owner, ownerName, [&] {
        for (const auto& [right, unused] : grants) {
            const QString role = prefix + QString::number(right);
            if (!CMStoreSecurity::RoleExists(owner, role))
                owner.Exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(QuoteIdent(role)));
            owner.Exec(QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(QuoteIdent(role), QuoteIdent(ownerName)));
        }
    });
    for (const auto& [right, commands] : grants) {
        const QString role = QuoteIdent(prefix + QString::number(right));
        // An earlier set-up gave every column: the table's privilege taken away takes its columns' with it.
        for (const QString& table : computing)
            owner.Exec(QStringLiteral("REVOKE INSERT, UPDATE ON %1 FROM %2").arg(table, role));
        for (const auto& [command, table] : commands)
            owner.Exec(QStringLiteral("GRANT %1 ON %2 TO %3").arg(command, table, role));
    }

    // Members of a right's role: the administrators (roles of the group) whose profile holds it. A
    // right's role is named by the prefix and the right's number alone: "<db>_rights_right4" is
    // another store's ("<db>_rights"), which this one neither gives nor takes.
    const QString rightRoles = QStringLiteral("SELECT rolname, (CASE WHEN substr(rolname, %1) ~ '^(0|[1-9][0-9]{0,3})$' THEN substr(rolname, %1)::integer END) AS n "
                                              "FROM pg_roles WHERE starts_with(rolname, %2) AND substr(rolname, %1) ~ '^(0|[1-9][0-9]{0,3})$'")
                                   .arg(prefix.size() + 1)
                                   .arg(QuoteLiteral(prefix));
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_sync_rights() RETURNS void LANGUAGE plpgsql VOLATILE SECURITY DEFINER %1 AS $$ "
        "DECLARE m record; BEGIN FOR m IN "
        "WITH rights AS (%2), "
        "admins AS (SELECT r.rolname FROM pg_auth_members am JOIN pg_roles r ON r.oid = am.member WHERE am.roleid = %3::regrole), "
        "wanted AS (SELECT a.rolname AS member, rt.rolname AS right_role FROM admins a "
        "JOIN \"admin_users\" u ON u.\"WindowsIdentitiy\" = %4 "
        "JOIN \"admin_profile_roles\" p ON p.\"AdminProfileID\" = u.\"AdminProfileID\" JOIN rights rt ON rt.n = p.\"Role\"), "
        "held AS (SELECT r.rolname AS member, g.rolname AS right_role FROM pg_auth_members am JOIN pg_roles g ON g.oid = am.roleid "
        "JOIN pg_roles r ON r.oid = am.member WHERE g.rolname IN (SELECT rolname FROM rights) AND r.rolname <> %5) "
        "SELECT member, right_role, true AS give FROM (SELECT * FROM wanted EXCEPT SELECT * FROM held) x "
        "UNION ALL SELECT member, right_role, false FROM (SELECT * FROM held EXCEPT SELECT * FROM wanted) y "
        "LOOP IF m.give THEN EXECUTE format('GRANT %I TO %I', m.right_role, m.member); "
        "ELSE EXECUTE format('REVOKE %I FROM %I', m.right_role, m.member); END IF; END LOOP; END $$")
                   .arg(path, rightRoles, QuoteLiteral(CMStoreSecurity::GroupRole(db)), IdentityOfRoleSql(QStringLiteral("a.rolname")),
                        QuoteLiteral(ownerName)));
    owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_sync_rights_after() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$ "
                              "BEGIN PERFORM quadrel_sync_rights(); RETURN NULL; END $$").arg(path));
    for (const char* f : {"quadrel_sync_rights()", "quadrel_sync_rights_after()"})
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f)));
    for (const char* table : {"admin_users", "admin_profile_roles"})
        owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_sync_rights AFTER INSERT OR UPDATE OR DELETE ON \"%1\" "
                                  "FOR EACH STATEMENT EXECUTE FUNCTION quadrel_sync_rights_after()").arg(QLatin1String(table)));
    owner.Exec(QStringLiteral("SELECT quadrel_sync_rights()"));
}

// The database holds every text to the bound the library holds it to, whatever program writes it:
// in every table an administrator may write, a field's CMZTableCatalog::TextLimit, a secret by the
// length of its sealed form, any other text (a table or column without an entry class) by the
// fields' default bound; each text of a change log entry to what the library's largest entry needs.
// Rows an earlier build let in stay readable; the check then holds for them once they are changed.
void BoundTexts(CMSession& owner)
{
    const auto bound = [&](const QString& table, const QString& name, const QStringList& checks) {
        if (checks.isEmpty())
            return;
        const QString t = QuoteIdent(table);
        // The old bound is dropped only where there is one: a first set-up, in a transaction or
        // not, tells of no bound it skipped.
        QSqlQuery there = owner.Exec(QStringLiteral("SELECT 1 FROM pg_constraint WHERE conrelid = ?::regclass AND conname = ?"), {t, name});
        const bool exists = there.next();
        there.finish();
        const QString drop = exists ? QStringLiteral("DROP CONSTRAINT %1, ").arg(QuoteIdent(name)) : QString();
        owner.Exec(QStringLiteral("ALTER TABLE %1 %2ADD CONSTRAINT %3 CHECK (%4) NOT VALID")
                       .arg(t, drop, QuoteIdent(name), checks.join(QStringLiteral(" AND "))));
        const auto validate = [&] { owner.Exec(QStringLiteral("ALTER TABLE %1 VALIDATE CONSTRAINT %2").arg(t, QuoteIdent(name))); };
        try {
            if (owner.TransactionDepth() > 0)
                owner.RunInSavepoint(validate);
            else
                validate();
        } catch (const CMException&) {
        }
    };
    std::map<QString, const CMZTableDef*> defs;
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        defs.emplace(QLatin1String(def->table), def);
    // Every text column of the schema's tables, read at once.
    std::map<QString, QStringList> texts;
    QSqlQuery q = owner.Exec(QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                            "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                                            "AND a.attnum > 0 AND NOT a.attisdropped AND a.atttypid = 'text'::regtype ORDER BY c.relname, a.attnum"));
    while (q.next())
        texts[q.value(0).toString()] << q.value(1).toString();
    q.finish();
    for (const CMZTableRule& rule : CMZTableCatalog::Rules()) {
        if (rule.insert.isEmpty() && rule.update.isEmpty())
            continue;
        const auto def = defs.find(rule.table);
        QStringList checks;
        for (const QString& column : texts[rule.table]) {
            int limit = rule.table == QLatin1String("change_log") ? CMZChangeLog::MaxEntryTextLength() : CMZFieldDef::DefaultMaxTextLength;
            const int f = def != defs.end() ? def->second->FieldIndex(column) : -1;
            if (f >= 0) {
                limit = CMZTableCatalog::TextLimit(*def->second, f);
                if (def->second->fields[static_cast<size_t>(f)].type == CMZFieldType::Secret)
                    limit = CMSecretBox::SealedLength(limit);
            }
            checks << QStringLiteral("char_length(%1) <= %2").arg(QuoteIdent(column)).arg(limit);
        }
        bound(rule.table, QStringLiteral("quadrel_text_bounds"), checks);
    }
}

// An administrator's session that leaves a transaction open ends after a minute, locks and all
// (the console never leaves one idle), and a statement ends after the console's own time-out, so
// that a raw session holds no lock past both; the console's connections set their own per session
// (CMSession::SetTimeouts: a worker's and the set-up tool's longer ones). Set per role for the
// store's database only, since a Linux account's role may log on elsewhere too.
// A role the database administrator may not change (a superuser's, say, for an administrator without
// that attribute) keeps its settings.
// The console's own connection ends a statement as a raw session does; long work takes longer.
static_assert(CMSession::InteractiveStatementTimeoutMs == CMStoreSecurity::StatementTimeoutMs);
static_assert(CMSession::LongWorkStatementTimeoutMs > CMStoreSecurity::StatementTimeoutMs);

void RoleTimeouts(CMSession& admin, const QString& db, const QString& role, bool set)
{
    const std::pair<const char*, int> settings[] = {{"idle_in_transaction_session_timeout", CMStoreSecurity::IdleTransactionTimeoutMs},
                                                    {"statement_timeout", CMStoreSecurity::StatementTimeoutMs}};
    for (const auto& [name, ms] : settings) {
        const QString change = set ? QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET %3 = %4").arg(QuoteIdent(role), QuoteIdent(db), QLatin1String(name)).arg(ms)
                                   : QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET %3").arg(QuoteIdent(role), QuoteIdent(db), QLatin1String(name));
        admin.Exec(QStringLiteral("DO $quadrel$ BEGIN EXECUTE %1; EXCEPTION WHEN insufficient_privilege THEN NULL; END $quadrel$").arg(QuoteLiteral(change)));
    }
}

// The members of the rights' roles in step with the administrators (on a store set up by this build).
void SyncRights(CMSession& owner)
{
    if (!FirstColumn(owner, QStringLiteral("SELECT 1 WHERE to_regprocedure('quadrel_sync_rights()') IS NOT NULL")).isEmpty())
        owner.Exec(QStringLiteral("SELECT quadrel_sync_rights()")).finish();
}

// Who holds the lock a save waited for in vain: the role and the start of each holder's transaction,
// of the transactions that hold the row (the tuple the server named) or, for a table, of a session
// holding it in a mode above ROW EXCLUSIVE, or for the administrators' tables the guards' lock of the
// last holders (CMProfileGuards); nothing else of the server's sessions. It answers only
// about a row the caller's read rule shows, and about a table the caller writes or reads whole:
// nobody learns who is busy with rows hidden from them. The owner reads the start time of another
// role's transaction only as a member of pg_read_all_stats, which a superuser's set-up gives it.
void CreateLockHolderFunction(CMSession& owner, const QString& path, const QString& group, const QString& ownerName)
{
    AsDatabaseAdministrator(owner, ownerName, [&] {
        if (CMStoreSecurity::IsSuperuser(owner))
            owner.Exec(QStringLiteral("GRANT pg_read_all_stats TO %1").arg(QuoteIdent(ownerName)));
    });
    QStringList readRules, wholeReaders;
    for (const CMZTableRule& rule : CMZTableCatalog::Rules()) {
        if (rule.select.isEmpty())
            continue;
        readRules << QStringLiteral("WHEN %1 THEN %2").arg(QuoteLiteral(rule.table), QuoteLiteral(rule.select));
        // A rule that names no column holds for every row alike.
        if (!rule.select.contains(u'"'))
            wholeReaders << QStringLiteral("WHEN %1 THEN %2").arg(QuoteLiteral(rule.table), rule.select);
    }
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_lock_holder(tbl text, tup text) RETURNS TABLE (holder text, since timestamptz) "
        "LANGUAGE plpgsql VOLATILE SECURITY DEFINER %1 AS $$ DECLARE rel regclass := to_regclass(quote_ident(tbl)); base oid; locker xid; "
        "again xid; lockers xid[]; members xid[]; tname text; rule text; "
        "BEGIN "
        "IF rel IS NULL THEN RETURN; END IF; "
        "SELECT i.indrelid INTO base FROM pg_index i WHERE i.indexrelid = rel; "
        "IF base IS NOT NULL THEN rel := base; END IF; "
        "SELECT c.relname INTO tname FROM pg_class c WHERE c.oid = rel AND c.relnamespace = current_schema()::regnamespace; "
        "rule := CASE tname %2 END; "
        "IF rule IS NULL THEN RETURN; END IF; "
        "IF tup IS NOT NULL THEN "
        "EXECUTE format('SELECT xmax FROM %s WHERE ctid = $1::tid AND (%s)', rel, rule) INTO locker USING tup; "
        "IF locker IS NULL OR locker = '0'::xid THEN RETURN; END IF; "
        // The row's lock number is a transaction's, or a multixact's where several hold the row (FOR
        // SHARE, say); which, only the row's header tells, and the numbers of both kinds meet. So a
        // holder is named only while the row is held (a lock tried and given back), its number the
        // same, and exactly one reading of it has running holders.
        "BEGIN EXECUTE format('SELECT 1 FROM %s WHERE ctid = $1::tid FOR UPDATE NOWAIT', rel) USING tup; "
        "RAISE SQLSTATE 'QH001'; "
        "EXCEPTION WHEN lock_not_available THEN NULL; WHEN OTHERS THEN RETURN; END; "
        "EXECUTE format('SELECT xmax FROM %s WHERE ctid = $1::tid', rel) INTO again USING tup; "
        "IF again IS DISTINCT FROM locker THEN RETURN; END IF; "
        "IF EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'transactionid' AND transactionid = locker AND granted) THEN lockers := ARRAY[locker]; END IF; "
        "BEGIN members := ARRAY(SELECT m.xid FROM pg_get_multixact_members(locker) m WHERE EXISTS (SELECT 1 FROM pg_locks l "
        "WHERE l.locktype = 'transactionid' AND l.transactionid = m.xid AND l.granted)); "
        "EXCEPTION WHEN OTHERS THEN members := '{}'; END; "
        "IF cardinality(members) > 0 THEN IF lockers IS NOT NULL THEN RETURN; END IF; lockers := members; END IF; "
        "IF lockers IS NULL THEN RETURN; END IF; "
        "ELSIF NOT (has_any_column_privilege(session_user, rel, 'UPDATE') OR has_table_privilege(session_user, rel, 'DELETE') "
        "OR COALESCE(CASE tname %3 END, false)) THEN RETURN; END IF; "
        "RETURN QUERY SELECT a.usename::text, a.xact_start FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        // Table and advisory locks are the database's own (the server lists every database's).
        "WHERE l.granted AND l.pid <> pg_backend_pid() AND (l.locktype = 'transactionid' OR l.database = "
        "(SELECT oid FROM pg_database WHERE datname = current_database())) AND CASE WHEN locker IS NOT NULL "
        "THEN l.locktype = 'transactionid' AND l.transactionid = ANY (lockers) "
        "ELSE l.locktype = 'relation' AND l.relation = rel AND l.mode IN ('ShareLock', 'ShareRowExclusiveLock', 'ExclusiveLock', 'AccessExclusiveLock') "
        "OR (tname IN ('admin_users', 'admin_profile_roles') AND l.locktype = 'advisory' AND l.classid = %4 AND l.objid = 0 AND l.objsubid = 2) END "
        "ORDER BY a.xact_start NULLS LAST, a.usename; END $$")
                   .arg(path, readRules.join(u' '), wholeReaders.isEmpty() ? QStringLiteral("WHEN NULL THEN false") : wholeReaders.join(u' '),
                        QString::number(CMProfileGuards::LastHolderLockClass)));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_lock_holder(text, text) FROM PUBLIC"));
    owner.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION quadrel_lock_holder(text, text) TO %1").arg(group));
}

} // namespace

QString CMStoreSecurity::IdentitySql()
{
    // A store account's role "<db>:login" is "quadrel:login", a role without a colon is the Linux
    // account of that name, any other role is nobody.
    return QStringLiteral(
        "(CASE WHEN position(':' in session_user) = 0 THEN session_user::text "
        "WHEN starts_with(session_user, current_database() || ':') "
        "AND position(':' in substr(session_user, length(current_database()) + 2)) = 0 "
        "THEN 'quadrel:' || substr(session_user, length(current_database()) + 2) END)");
}

QString CMStoreSecurity::StampTimeSql()
{
    return QStringLiteral("(floor(extract(epoch FROM statement_timestamp()) * 1000)::bigint)");
}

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

QString CMStoreSecurity::SetUpMark()
{
    return QStringLiteral("quadrel_set_up_%1()").arg(CMStoreSchema::CurrentVersion());
}

bool CMStoreSecurity::IsSetUp(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT to_regprocedure(?) IS NOT NULL"), {SetUpMark()});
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
    // The guards keep what a statement found in a table of the session that only the owner's
    // functions make and reach (CMProfileGuards); no administrator makes one of the same name.
    admin.Exec(QStringLiteral("GRANT TEMPORARY ON DATABASE %1 TO %2").arg(QuoteIdent(db), QuoteIdent(owner)));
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
    RevokeServerFunctions(admin, owner);
    admin.Exec(QStringLiteral("SET ROLE %1").arg(QuoteIdent(owner)));
}

void CMStoreSecurity::RevokeServerFunctions(CMSession& admin, const QString& owner)
{
    // Only a superuser may change the rights of the server's own functions (in this database only).
    if (!IsSuperuser(admin))
        return;
    // Large objects would let any session fill the server's disk past every table's rights, and an
    // advisory lock held for a whole session would stop every write that takes the same lock: the
    // store takes its own only for a write's transaction, in the owner's functions.
    for (const QString& function : FirstColumn(admin, QStringLiteral(
             "SELECT p.oid::regprocedure::text FROM pg_proc p WHERE p.pronamespace = 'pg_catalog'::regnamespace "
             "AND (p.proname LIKE 'lo\\_%' OR p.proname IN ('loread', 'lowrite') OR p.proname LIKE 'pg\\_%advisory%')")))
        admin.Exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM PUBLIC").arg(function));
    for (const QString& function : FirstColumn(admin, QStringLiteral(
             "SELECT p.oid::regprocedure::text FROM pg_proc p WHERE p.pronamespace = 'pg_catalog'::regnamespace "
             "AND p.proname LIKE 'pg\\_%advisory\\_xact\\_lock%'")))
        admin.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(function, QuoteIdent(owner)));
}

bool CMStoreSecurity::IsSuperuser(CMSession& s)
{
    QSqlQuery q = s.Exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    return q.next() && q.value(0).toBool();
}

void CMStoreSecurity::ApplyPolicies(CMSession& owner)
{
    const QString db = CurrentDatabaseOf(owner);
    const QString schema = QuoteIdent(CurrentSchemaOf(owner));
    const QString ownerRole = QuoteIdent(OwnerRole(db)), group = QuoteIdent(GroupRole(db));
    const QString path = QStringLiteral("SET search_path = %1, pg_temp").arg(schema);

    // The functions of an earlier build that took or gave a key in 32 bits; the policies that call
    // them go with them and are made again below.
    owner.Exec(QStringLiteral(
        "DO $quadrel$ BEGIN "
        "IF (SELECT prorettype FROM pg_proc WHERE oid = to_regprocedure('quadrel_admin_id()')) = 'integer'::regtype THEN "
        "DROP FUNCTION quadrel_admin_id() CASCADE; END IF; "
        "IF (SELECT prorettype FROM pg_proc WHERE oid = to_regprocedure('quadrel_own_users()')) = 'integer[]'::regtype THEN "
        "DROP FUNCTION quadrel_own_users() CASCADE; END IF; "
        "DROP FUNCTION IF EXISTS quadrel_sealed(text, text, integer); "
        "DROP FUNCTION IF EXISTS quadrel_lock_feature_profile(integer); "
        "END $quadrel$"));
    // Who logs on.
    owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_identity() RETURNS text LANGUAGE sql STABLE %1 AS $$ SELECT %2 $$")
                   .arg(path, IdentitySql()));
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_admin_id() RETURNS bigint LANGUAGE sql STABLE %1 AS $$ "
        "SELECT \"AdminUserID\" FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = quadrel_identity() $$").arg(path));
    // The one function that reads the rights past the policies: the owner's, with its path fixed.
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_has_role(integer) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER %1 AS $$ "
        "SELECT EXISTS (SELECT 1 FROM \"admin_users\" u JOIN \"admin_profile_roles\" r ON r.\"AdminProfileID\" = u.\"AdminProfileID\" "
        "WHERE u.\"WindowsIdentitiy\" = quadrel_identity() AND r.\"Role\" = $1) $$").arg(path));
    // Both locks are marked as the store's own locks are (quadrel_lock_stamped, schema version 34),
    // so that a check under them never reads a snapshot older than an earlier holder's commit.
    owner.Exec(CMStoreSchema::LockStampedFunction(path));
    owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION quadrel_lock_stamped(integer, integer) FROM PUBLIC"));
    // The feature-profile limit's lock, for the transaction of a write of users (a key past 32 bits
    // shares its lock with others by its hash).
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_lock_feature_profile(bigint) RETURNS void LANGUAGE sql VOLATILE SECURITY DEFINER %1 AS $$ "
        "SELECT quadrel_lock_stamped(%2, CASE WHEN $1 BETWEEN -2147483648 AND 2147483647 THEN $1::integer ELSE hashint8($1) END) "
        "WHERE quadrel_has_role(%3) $$").arg(path).arg(CMProfileRules::FeatureProfileLockClass).arg(CMRoleUsersChange));
    // The routing records' lock of a trunk group, for the transaction of a write of them (see
    // LockRoutingRecords).
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_lock_routing_records(bigint) RETURNS void LANGUAGE sql VOLATILE SECURITY DEFINER %1 AS $$ "
        "SELECT quadrel_lock_stamped(%2, CASE WHEN $1 BETWEEN -2147483648 AND 2147483647 THEN $1::integer ELSE hashint8($1) END) "
        "WHERE quadrel_has_role(%3) $$").arg(path).arg(RoutingRecordsLockClass).arg(CMRoleTrunksChange));
    // A removal's mark on the record it holds (CMStoreRecords::RemovalLockClass), for its transaction.
    // Only one who may write the table marks its records: the right is asked before the lock.
    QStringList writers;
    for (const CMZTableDef* def : CMZTableCatalog::Definitions())
        if (def->writeRole >= 0)
            writers << QStringLiteral("WHEN '%1' THEN quadrel_has_role(%2)").arg(QLatin1String(def->table)).arg(def->writeRole);
    owner.Exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION quadrel_hold_for_removal(text, text) RETURNS void LANGUAGE sql VOLATILE SECURITY DEFINER %1 AS $$ "
        "SELECT pg_advisory_xact_lock(%2, hashtext($1 || ':' || $2)) WHERE CASE $1 %3 ELSE false END $$")
                   .arg(path).arg(CMStoreRecords::RemovalLockClass).arg(writers.join(u' ')));
    for (const char* f : {"quadrel_identity()", "quadrel_admin_id()", "quadrel_has_role(integer)", "quadrel_lock_feature_profile(bigint)",
                          "quadrel_lock_routing_records(bigint)", "quadrel_hold_for_removal(text, text)"}) {
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f)));
        owner.Exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QLatin1String(f), group));
    }
    CreatePolicyFunctions(owner, path, group);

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
        // as they are (PostgreSQL leaves them out of the update, as it does for a delete). An update
        // or delete reaches only rows the writer may read: PostgreSQL asks the read rule only of a
        // statement that reads a column, so the write rules carry it themselves.
        const QString readable = rule->select == QLatin1String("true") ? QString() : rule->select;
        const auto seen = [&](const QString& condition) {
            return readable.isEmpty() || condition.isEmpty() ? condition : QStringLiteral("(%1) AND (%2)").arg(readable, condition);
        };
        const struct {
            QString condition, check;
            const char* command;
        } policies[] = {
            {rule->select, {}, "SELECT"},
            {{}, rule->insert, "INSERT"},
            {seen(rule->update), rule->update, "UPDATE"},
            {seen(rule->remove), {}, "DELETE"},
        };
        for (const auto& p : policies) {
            if (p.condition.isEmpty() && p.check.isEmpty())
                continue;
            const QString command = QLatin1String(p.command);
            QString clauses;
            if (!p.condition.isEmpty())
                clauses += QStringLiteral("USING (%1)").arg(p.condition);
            if (!p.check.isEmpty())
                clauses += QStringLiteral(" WITH CHECK (%1)").arg(p.check);
            owner.Exec(QStringLiteral("CREATE POLICY quadrel_%1 ON %2 FOR %3 TO %4 %5").arg(command.toLower(), t, command, group, clauses));
            GrantCommand(owner, command, table, group);
        }
    }
    // Views read their tables with the reader's rights and policies, not the owner's.
    for (const QString& view : FirstColumn(owner, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                           "WHERE n.nspname = current_schema() AND c.relkind = 'v'"))) {
        owner.Exec(QStringLiteral("ALTER VIEW %1 SET (security_invoker = true)").arg(QuoteIdent(view)));
        owner.Exec(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(QuoteIdent(view), group));
    }
    ProtectHistory(owner, path, OwnerRole(db));
    ProtectSecrets(owner, path, group);
    ProtectKeyCheck(owner, path, group, OwnerRole(db));
    CMProfileGuards::Apply(owner);
    CMUserGuards::Apply(owner);
    GrantWritesByRight(owner, path, db, group, OwnerRole(db));
    BoundTexts(owner);
    CreateLockHolderFunction(owner, path, group, OwnerRole(db));
    // Last: the mark of a whole set-up, the earlier builds' marks gone.
    owner.Exec(QStringLiteral("DO $$ DECLARE f regprocedure; BEGIN FOR f IN SELECT p.oid::regprocedure FROM pg_proc p "
                              "WHERE p.pronamespace = current_schema()::regnamespace AND p.proname LIKE 'quadrel\\_set\\_up\\_%' LOOP "
                              "EXECUTE 'DROP FUNCTION ' || f; END LOOP; END $$"));
    owner.Exec(QStringLiteral("CREATE FUNCTION %1 RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT %2'")
                   .arg(SetUpMark())
                   .arg(CMStoreSchema::CurrentVersion()));
}

void CMStoreSecurity::LockRoutingRecords(CMSession& s, qint64 portBundleId)
{
    if (s.Dialect() == CMStoreSchema::PostgreSQL)
        s.Exec(QStringLiteral("SELECT quadrel_lock_routing_records(?)"), {portBundleId}).finish();
}

void CMStoreSecurity::GrantCommand(CMSession& owner, const QString& command, const QString& table, const QString& group)
{
    const QString t = QuoteIdent(table);
    if (command != QLatin1String("UPDATE")) {
        owner.Exec(QStringLiteral("GRANT %1 ON %2 TO %3").arg(command, t, group));
        return;
    }
    // Column by column: a table-wide UPDATE would also let a session LOCK the whole table against
    // every other (as DELETE does, where the console deletes rows).
    owner.Exec(QStringLiteral("GRANT UPDATE (%1) ON %2 TO %3").arg(WritableColumns(owner, t).join(QStringLiteral(", ")), t, group));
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
        RoleTimeouts(owner, db, role, true);
    });
    SyncRights(owner);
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
        else
            RoleTimeouts(owner, db, role, false);
    });
    SyncRights(owner);
}

QStringList CMStoreSecurity::ServerNotes(CMSession& s)
{
    QStringList notes;
    QSqlQuery q = s.Exec(QStringLiteral("SELECT (SELECT setting::integer FROM pg_settings WHERE name = 'auth_delay.milliseconds'), "
                                        "has_function_privilege(?, 'pg_catalog.pg_advisory_lock(bigint)', 'EXECUTE')"),
                         {GroupRole(CurrentDatabaseOf(s))});
    q.next();
    if (q.value(0).toInt() <= 0)
        notes << QStringLiteral("The database server answers failed log-ons at once, which speeds up password guessing: its "
                                "administrator adds auth_delay to shared_preload_libraries, sets auth_delay.milliseconds "
                                "(500, say) and restarts it (see the store library's README).");
    if (q.value(1).toBool())
        notes << QStringLiteral("The administrators can still take the server's advisory locks and large objects: a superuser "
                                "runs \"quadrel-store upgrade SERVER --admin-url URL\" to take them away.");
    return notes;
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
    // The mapper reads a secret's flag column in its place.
    for (const SecretTable& t : SecretTables())
        for (const QString& column : t.columns)
            if (present.contains(t.table) && FirstColumn(s, QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                                                                           "AND table_name = ? AND column_name = ?"),
                                                         {t.table, CMZSetFlagColumn(column.toLatin1().constData())})
                                                 .isEmpty())
                problems << QStringLiteral("table %1 has no flag column for its secret %2").arg(t.table, column);
    problems << CMProfileGuards::Audit(s);
    problems << CMUserGuards::Audit(s);
    static const char* const cascades[][2] = {{"user_nt_accounts", "quadrel_windows_accounts_go"}};
    problems << CMProfileGuards::MissingTriggers(s, cascades, std::size(cascades),
                                                 QStringLiteral("asks the rights to remove a user's Windows accounts of their cascade"));
    const QStringList asking = FirstColumn(s, QStringLiteral("SELECT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                                             "WHERE t.tgname = 'quadrel_cascades_ask' AND c.relnamespace = current_schema()::regnamespace"));
    for (const auto& [parent, checks] : CascadeChecks(s))
        if (!asking.contains(parent))
            problems << QStringLiteral("table %1 lacks the trigger quadrel_cascades_ask that asks the rights of the rows its deletion "
                                       "cascades into").arg(parent);
    return problems;
}

} // namespace ZConfigStore
