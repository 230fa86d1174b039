#include "platform/storeclient/cmuserguards.h"
#include "platform/storeclient/cmprofileguards.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <algorithm>
#include <QSqlQuery>

namespace ZConfigStore {
namespace {

// (table, trigger). The users' trigger sorts before the name check's ("users_name_folded"), so it
// runs first: PostgreSQL fires a table's triggers of one event in the order of their names.
const char* const UserGuardTriggers[][2] = {
    {"admin_users", "quadrel_own_users"},
    {"users", "quadrel_users_may_add"},
};

} // namespace

void CMUserGuards::Apply(CMSession& owner)
{
    QSqlQuery schema = owner.Exec(QStringLiteral("SELECT quote_ident(current_schema())"));
    schema.next();
    const QString path = QStringLiteral("SET search_path = %1, pg_temp").arg(schema.value(0).toString());
    schema.finish();
    const int usersChange = ZUsers::CMUserEntry::Definition().writeRole;

    // An administrator owns the users one of whose Windows accounts is their account's SID
    // (quadrel_own_users): a SID given to a row, or a row with a SID given to another identity,
    // decides whose private files that administrator reads, so it takes the right to change users.
    // Taking a SID away hands nothing on.
    owner.Exec(QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_own_users_set() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        BEGIN
            IF quadrel_acts_as_owner() OR quadrel_has_role(%2) OR (TG_OP = 'UPDATE' AND NEW."SID" IS NOT DISTINCT FROM OLD."SID"
                    AND NEW."WindowsIdentitiy" IS NOT DISTINCT FROM OLD."WindowsIdentitiy") THEN
                RETURN NEW;
            END IF;
            RAISE EXCEPTION 'You do not hold right %2 (changing users), so you cannot set which users an administrator''s account stands for.'
                USING ERRCODE = 'insufficient_privilege';
        END $$)")
                   .arg(path)
                   .arg(usersChange));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_own_users BEFORE INSERT OR UPDATE OF \"SID\", \"WindowsIdentitiy\" ON \"admin_users\" "
                              "FOR EACH ROW WHEN (NEW.\"SID\" IS NOT NULL) EXECUTE FUNCTION quadrel_own_users_set()"));

    // The name check sees every user; a writer the insert policy refuses is refused before it.
    const std::vector<CMZTableRule> rules = CMZTableCatalog::Rules();
    const auto users = std::find_if(rules.begin(), rules.end(), [](const CMZTableRule& r) { return r.table == QLatin1String("users"); });
    owner.Exec(QStringLiteral(R"(CREATE OR REPLACE FUNCTION quadrel_users_may_add() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER %1 AS $$
        BEGIN
            IF quadrel_acts_as_owner() OR %2 THEN
                RETURN NEW;
            END IF;
            RAISE EXCEPTION 'You do not hold right %3 (changing users), so you cannot add a user.' USING ERRCODE = 'insufficient_privilege';
        END $$)")
                   .arg(path, users != rules.end() && !users->insert.isEmpty() ? users->insert : QStringLiteral("false"))
                   .arg(usersChange));
    owner.Exec(QStringLiteral("CREATE OR REPLACE TRIGGER quadrel_users_may_add BEFORE INSERT ON \"users\" FOR EACH ROW "
                              "EXECUTE FUNCTION quadrel_users_may_add()"));

    for (const char* f : {"quadrel_own_users_set()", "quadrel_users_may_add()"})
        owner.Exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f)));
}

QStringList CMUserGuards::Audit(CMSession& s)
{
    return CMProfileGuards::MissingTriggers(s, UserGuardTriggers, std::size(UserGuardTriggers),
                                            QStringLiteral("keeps its users to the users' rights"));
}

} // namespace ZConfigStore
