#include "platform/storeclient/cmprofileguards.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include <QSqlQuery>

namespace ZConfigStore {
namespace {

// The guards' triggers: (table, trigger).
const char* const GuardTriggers[][2] = {
    {"admin_profile_roles", "quadrel_hand_on"},
    {"admin_users", "quadrel_hand_on"},
    {"users", "quadrel_hand_on"},
    {"global_config_items", "quadrel_hand_on"},
    {"admin_profile_roles", "quadrel_keep_holders_update"},
    {"admin_profile_roles", "quadrel_keep_holders_delete"},
    {"admin_users", "quadrel_keep_holders_update"},
    {"admin_users", "quadrel_keep_holders_delete"},
    {"admin_profile_roles", "quadrel_holders_before"},
    {"admin_users", "quadrel_holders_before"},
};

// Whether an administrator holds every right, and whether one holds right 17, over the rows the
// two sets give (administrators: AdminUserID, AdminProfileID; roles: AdminProfileID, Role).
QString HoldersSql(const QString& admins, const QString& roles, const QString& into)
{
    return QStringLiteral(
               "WITH a AS (%1), r AS (%2), held AS (SELECT a.\"AdminUserID\", r.\"Role\" FROM a JOIN r ON r.\"AdminProfileID\" = a.\"AdminProfileID\") "
               "SELECT EXISTS (SELECT 1 FROM held GROUP BY \"AdminUserID\" HAVING COUNT(DISTINCT \"Role\") = %3), "
               "EXISTS (SELECT 1 FROM held WHERE \"Role\" = %4) INTO %5")
        .arg(admins, roles, QString::number(CMRoleLast - CMRoleFirst + 1), QString::number(CMRoleAdminProfiles), into);
}

// The rows of a table as they were before the statement: now, less what it wrote, plus what it removed.
QString BeforeStatement(const char* table, const QString& columns, bool updated)
{
    const QString now = QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns, QLatin1String(table));
    return updated ? QStringLiteral("(%1 EXCEPT SELECT %2 FROM came) UNION SELECT %2 FROM gone").arg(now, columns)
                   : QStringLiteral("%1 UNION SELECT %2 FROM gone").arg(now, columns);
}

// Past the lock, a transaction that reads one snapshot throughout (REPEATABLE READ, SERIALIZABLE)
// would still count holders that another has taken away since. It locks the rows that make the
// holders it sees instead: a row changed or removed by a transaction committed since its snapshot
// raises a serialization failure, so its count stands for the store as committed. Each table is
// locked on its own: a row passed over because another transaction holds it is one nobody has
// removed (a removed row can be held by nobody), and never hides a row of the other table that
// was. A row a waiting transaction has changed but not committed is passed over: that one is judged
// after this one. Passing over rather than waiting, the guard never waits for a transaction that
// waits for its lock. In READ COMMITTED each statement past the lock reads what is committed already.
QString LockHolderRows()
{
    const QString holderProfiles = QStringLiteral("SELECT \"AdminProfileID\" FROM \"admin_profile_roles\" GROUP BY \"AdminProfileID\" "
                                                  "HAVING COUNT(DISTINCT \"Role\") = %1 OR bool_or(\"Role\" = %2)")
                                       .arg(QString::number(CMRoleLast - CMRoleFirst + 1), QString::number(CMRoleAdminProfiles));
    return QStringLiteral(
               "IF current_setting('transaction_isolation') <> 'read committed' THEN "
               "PERFORM 1 FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" IN (%1) FOR SHARE SKIP LOCKED; "
               "PERFORM 1 FROM \"admin_users\" WHERE \"AdminProfileID\" IN (%1) FOR SHARE SKIP LOCKED; "
               "END IF")
        .arg(holderProfiles);
}

} // namespace

void CMProfileGuards::Apply(CMSession& owner)
{
    QSqlQuery schema = owner.Exec(QStringLiteral("SELECT quote_ident(current_schema())"));
    schema.next();
    const QString path = QStringLiteral("SET search_path = %1, pg_temp").arg(schema.value(0).toString());
    schema.finish();
    const QString refuse = QStringLiteral("USING ERRCODE = 'insufficient_privilege'");

    // Who may do anything: the owner's role and whoever can become it (the database administrator).
    owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION quadrel_acts_as_owner() RETURNS boolean LANGUAGE sql STABLE %1 AS $$ "
                              "SELECT pg_has_role(session_user, current_database() || '_owner', 'MEMBER') $$")
                   .arg(path));
    owner.Exec(QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_require_profile(bigint) RETURNS void LANGUAGE plpgsql STABLE %1 AS $$
        DECLARE missing integer;
        BEGIN
            SELECT MIN(r."Role") INTO missing FROM "admin_profile_roles" r WHERE r."AdminProfileID" = $1 AND NOT quadrel_has_role(r."Role");
            IF missing IS NOT NULL THEN
                RAISE EXCEPTION 'The administration profile grants rights that you do not have yourself (role %), so you cannot make anyone a member of it.', missing %2;
            END IF;
        END $$)")
                   .arg(path, refuse));

    // Before each row: what it would hand on, against the rights the writer holds. Each step that
    // gives a right needs it already, so no statement makes its writer hold more than before.
    const auto guard = [&](const char* name, const QString& body, const QString& declarations = QString()) {
        owner.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %2 AS $$ %3 BEGIN %4 END $$")
                       .arg(QLatin1String(name), path, declarations.isEmpty() ? QString() : QStringLiteral("DECLARE ") + declarations, body));
    };
    guard("quadrel_hand_on_role", QStringLiteral(R"(
        IF quadrel_acts_as_owner() OR (TG_OP = 'UPDATE' AND NEW."AdminProfileID" = OLD."AdminProfileID" AND NEW."Role" = OLD."Role") THEN
            RETURN NEW;
        END IF;
        IF NOT quadrel_has_role(NEW."Role") THEN
            RAISE EXCEPTION 'You do not hold right % yourself, so you cannot add it to an administration profile.', NEW."Role" %1;
        END IF;
        RETURN NEW;)")
                                      .arg(refuse));
    // An account's rights go with its identity too: giving a row another one hands its profile on.
    guard("quadrel_hand_on_admin", QStringLiteral(R"(
        IF NEW."AdminProfileID" IS NULL OR quadrel_acts_as_owner() OR (TG_OP = 'UPDATE' AND NEW."AdminProfileID" = OLD."AdminProfileID"
                AND NEW."WindowsIdentitiy" = OLD."WindowsIdentitiy") THEN
            RETURN NEW;
        END IF;
        PERFORM quadrel_require_profile(NEW."AdminProfileID");
        RETURN NEW;)"));
    // A new user may get the server's default profile, as the new-user wizard gives it; setting
    // that default hands the profile on in turn.
    guard("quadrel_hand_on_user", QStringLiteral(R"(
        IF NEW."AdminProfileID" IS NULL OR quadrel_acts_as_owner() OR (TG_OP = 'UPDATE' AND NEW."AdminProfileID" = OLD."AdminProfileID")
                OR (TG_OP = 'INSERT' AND NEW."AdminProfileID"::text = (SELECT "Value" FROM "global_config_items"
                    WHERE "Section" = 'Server' AND "Subsection" = 'Defaults' AND "Name" = 'AdminProfileID')) THEN
            RETURN NEW;
        END IF;
        PERFORM quadrel_require_profile(NEW."AdminProfileID");
        RETURN NEW;)"));
    guard("quadrel_hand_on_default", QStringLiteral(R"(
        IF quadrel_acts_as_owner() OR NEW."Value" IS NULL OR NEW."Value" !~ '^[0-9]{1,18}$' OR (TG_OP = 'UPDATE'
                AND (OLD."Section", OLD."Subsection", OLD."Name", OLD."Value") = (NEW."Section", NEW."Subsection", NEW."Name", NEW."Value")) THEN
            RETURN NEW;
        END IF;
        PERFORM quadrel_require_profile(NEW."Value"::bigint);
        RETURN NEW;)"));

    // Whether the store had its holders before the statement, for every table the guard reads:
    // the first guarded table a statement writes records it (before that statement has changed
    // either), in a table of the session that only the owner's functions reach. A statement is
    // the client's (a function's statements are judged together), so no split of one removal
    // into parts of several tables passes where the whole would not.
    const QString admins = QStringLiteral("\"AdminUserID\", \"AdminProfileID\""), roles = QStringLiteral("\"AdminProfileID\", \"Role\"");
    const QString adminsNow = QStringLiteral("SELECT %1 FROM \"admin_users\"").arg(admins);
    const QString rolesNow = QStringLiteral("SELECT %1 FROM \"admin_profile_roles\"").arg(roles);
    const QString seen = QStringLiteral("pg_temp.quadrel_holders_before");
    const QString ours = QStringLiteral("(SELECT c.relowner = r.oid FROM pg_class c, pg_roles r WHERE c.oid = to_regclass('%1') AND r.rolname = current_user)").arg(seen);
    guard("quadrel_holders_before", QStringLiteral(R"(
            IF quadrel_acts_as_owner() THEN
                RETURN NULL;
            END IF;
            IF to_regclass('%1') IS NOT NULL AND NOT %3 THEN
                RAISE EXCEPTION 'The session holds a table quadrel_holders_before of its own; end the session.' USING ERRCODE = 'insufficient_privilege';
            END IF;
            IF to_regclass('%1') IS NULL THEN
                CREATE TEMPORARY TABLE quadrel_holders_before (stmt timestamptz PRIMARY KEY, holds_every boolean NOT NULL,
                    holds_profiles boolean NOT NULL) ON COMMIT DELETE ROWS;
            END IF;
            IF EXISTS (SELECT 1 FROM %1 WHERE stmt = statement_timestamp()) THEN
                RETURN NULL;
            END IF;
            %2;
            INSERT INTO %1 VALUES (statement_timestamp(), before_every, before_profiles);
            RETURN NULL;)")
                                         .arg(seen, HoldersSql(adminsNow, rolesNow, QStringLiteral("before_every, before_profiles")), ours),
          QStringLiteral("before_every boolean; before_profiles boolean;"));

    // After each statement that takes rights away: a store that had an administrator with every
    // right, or with right 17, still has one. A statement that took nothing away takes no lock.
    const QString before = QStringLiteral("before_every, before_profiles");
    guard("quadrel_keep_holders", QStringLiteral(R"(
            IF quadrel_acts_as_owner() OR NOT EXISTS (SELECT 1 FROM gone) THEN
                RETURN NULL;
            END IF;
            PERFORM pg_advisory_xact_lock(%1, 0);
            %10;
            %2;
            IF after_every AND after_profiles THEN
                RETURN NULL;
            END IF;
            IF to_regclass('%9') IS NOT NULL AND (SELECT c.relowner = r.oid FROM pg_class c, pg_roles r
                    WHERE c.oid = to_regclass('%9') AND r.rolname = current_user) THEN
                SELECT holds_every, holds_profiles INTO before_every, before_profiles FROM %9 WHERE stmt = statement_timestamp();
            END IF;
            IF before_every IS NULL THEN
                IF TG_TABLE_NAME = 'admin_users' AND TG_OP = 'UPDATE' THEN
                    %3;
                ELSIF TG_TABLE_NAME = 'admin_users' THEN
                    %4;
                ELSIF TG_OP = 'UPDATE' THEN
                    %5;
                ELSE
                    %6;
                END IF;
            END IF;
            IF before_every AND NOT after_every THEN
                RAISE EXCEPTION 'The change would leave no administrator who holds every right; one must keep them all.' %7;
            END IF;
            IF before_profiles AND NOT after_profiles THEN
                RAISE EXCEPTION 'The change would leave no administrator who may change the members of the administration profiles (right %8).' %7;
            END IF;
            RETURN NULL;)")
                                      .arg(QString::number(LastHolderLockClass),
                                           HoldersSql(adminsNow, rolesNow, QStringLiteral("after_every, after_profiles")),
                                           HoldersSql(BeforeStatement("admin_users", admins, true), rolesNow, before),
                                           HoldersSql(BeforeStatement("admin_users", admins, false), rolesNow, before),
                                           HoldersSql(adminsNow, BeforeStatement("admin_profile_roles", roles, true), before),
                                           HoldersSql(adminsNow, BeforeStatement("admin_profile_roles", roles, false), before), refuse,
                                           QString::number(CMRoleAdminProfiles), seen, LockHolderRows()),
          QStringLiteral("before_every boolean; before_profiles boolean; after_every boolean; after_profiles boolean;"));

    for (const char* f : {"quadrel_acts_as_owner()", "quadrel_require_profile(bigint)", "quadrel_hand_on_role()", "quadrel_hand_on_admin()",
                          "quadrel_hand_on_user()", "quadrel_hand_on_default()", "quadrel_keep_holders()",
                          "quadrel_holders_before()"})
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f)));

    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_hand_on BEFORE INSERT OR UPDATE ON \"admin_profile_roles\" "
                              "FOR EACH ROW EXECUTE FUNCTION quadrel_hand_on_role()"));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_hand_on BEFORE INSERT OR UPDATE ON \"admin_users\" "
                              "FOR EACH ROW EXECUTE FUNCTION quadrel_hand_on_admin()"));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_hand_on BEFORE INSERT OR UPDATE OF \"AdminProfileID\" ON \"users\" "
                              "FOR EACH ROW WHEN (NEW.\"AdminProfileID\" IS NOT NULL) EXECUTE FUNCTION quadrel_hand_on_user()"));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_hand_on BEFORE INSERT OR UPDATE ON \"global_config_items\" FOR EACH ROW "
                              "WHEN (NEW.\"Section\" = 'Server' AND NEW.\"Subsection\" = 'Defaults' AND NEW.\"Name\" = 'AdminProfileID') "
                              "EXECUTE FUNCTION quadrel_hand_on_default()"));
    for (const char* table : {"admin_users", "admin_profile_roles"}) {
        owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_holders_before BEFORE INSERT OR UPDATE OR DELETE ON \"%1\" "
                                  "FOR EACH STATEMENT EXECUTE FUNCTION quadrel_holders_before()")
                       .arg(QLatin1String(table)));
        owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_keep_holders_update AFTER UPDATE ON \"%1\" "
                                  "REFERENCING OLD TABLE AS gone NEW TABLE AS came FOR EACH STATEMENT EXECUTE FUNCTION quadrel_keep_holders()")
                       .arg(QLatin1String(table)));
        owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_keep_holders_delete AFTER DELETE ON \"%1\" "
                                  "REFERENCING OLD TABLE AS gone FOR EACH STATEMENT EXECUTE FUNCTION quadrel_keep_holders()")
                       .arg(QLatin1String(table)));
    }
}

QStringList CMProfileGuards::MissingTriggers(CMSession& s, const char* const (*triggers)[2], size_t count, const QString& purpose)
{
    QStringList problems;
    QSqlQuery q = s.Exec(QStringLiteral("SELECT c.relname || '.' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND t.tgname LIKE 'quadrel\\_%'"));
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    for (size_t i = 0; i < count; ++i) {
        const QString table = QLatin1String(triggers[i][0]), trigger = QLatin1String(triggers[i][1]);
        if (!present.contains(QStringLiteral("%1.%2").arg(table, trigger)))
            problems << QStringLiteral("table %1 lacks the trigger %2 that %3").arg(table, trigger, purpose);
    }
    return problems;
}

QStringList CMProfileGuards::Audit(CMSession& s)
{
    return MissingTriggers(s, GuardTriggers, std::size(GuardTriggers), QStringLiteral("keeps administrators to the rights they hold"));
}

} // namespace ZConfigStore
