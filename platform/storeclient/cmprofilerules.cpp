/*
 * Refuses, by throwing, a write of a user or administrator row that would break the profile rules.
 * BeforeWrite is the entry: it picks the checks by the row's table definition, and deletions and
 * rows of other tables pass through unchecked. The checks set the row's new values against what
 * the store holds, read through the same session, so they must run before the row itself is
 * written. The two Require methods do the comparing and can also be called on their own.
 */
#include "platform/storeclient/cmprofilerules.h"
#include "platform/storeclient/cmaccessprofileentry.h"
#include "platform/storeclient/cmadminuserentry.h"
#include "platform/storeclient/cmfeatureprofileentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include <QSqlQuery>

namespace ZConfigStore {
namespace {

// Takes the first column of the first row. No row gives 0, and so does a NULL, because a null
// QVariant converts to 0.
qint64 IntOf(CMSession& session, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = session.Exec(sql, binds);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A null key becomes 0, which is why callers test for "> 0" to learn whether a profile is
// assigned.
qint64 KeyOf(const CMZEntryData& e, int field)
{
    return e.values[static_cast<size_t>(field)].IsNull() ? 0 : e.Value(field).toLongLong();
}

// The stored value of a column of the row with that key, 0 when null or absent.
qint64 Stored(CMSession& session, const char* table, const char* column, const char* keyColumn, qint64 key)
{
    // SQL binds values but not identifiers, so table and column names go into the text itself.
    // Pass only literals for them, as the callers here do; the key stays a bound value.
    return IntOf(session, QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?")
                              .arg(QLatin1String(column), QLatin1String(table), QLatin1String(keyColumn)),
                 {key});
}

// Gives 0 when no default is configured. CheckUser asks for it only with a profile above 0, so a
// missing default excuses no assignment.
qint64 DefaultAdminProfile(CMSession& session)
{
    QSqlQuery q = session.Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                              "\"Subsection\" = 'Defaults' AND \"Name\" = 'AdminProfileID'"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Looks only at the two profile columns, and only when the write changes them. Taking a profile
// away (null, so 0) hands on no rights and needs no place, so it passes.
void CheckUser(CMSession& session, const CMZEntryData& e)
{
    using ZUsers::CMUserEntry;
    const bool isNew = e.state == CMZEntryData::New;
    // A new row has no stored counterpart yet; 0 tells the checks below that there is no earlier
    // profile to compare with.
    const qint64 userId = isNew ? 0 : KeyOf(e, CMUserEntry::UserID);
    if (e.Changes(CMUserEntry::AdminProfileID)) {
        const qint64 profile = KeyOf(e, CMUserEntry::AdminProfileID);
        // A new user gets the server's default profile from its configuration, not from the
        // administrator's choice; every other assignment hands on rights and is checked.
        const bool unchanged = !isNew && Stored(session, "users", "AdminProfileID", "UserID", userId) == profile;
        // With a default of 3, a new user given 3 passes and one given 5 is checked. An existing
        // user whose stored profile is 5 passes when 5 is written again, but is checked on a move
        // to 3, default or not.
        if (profile > 0 && !unchanged && !(isNew && profile == DefaultAdminProfile(session)))
            CMProfileRules::RequireProfileWithinRights(session, profile);
    }
    if (e.Changes(CMUserEntry::FeatureProfileID)) {
        const qint64 profile = KeyOf(e, CMUserEntry::FeatureProfileID);
        if (profile > 0)
            CMProfileRules::RequireFeatureProfileRoom(session, profile, userId);
    }
}

// An administrator's SID decides which users they own (and whose private files they read): giving
// a row one, or a row that has one another identity, takes the right to change users.
void RequireOwnUsersRight(CMSession& session, const CMZEntryData& e)
{
    using ZAdmin::CMAdminUserEntry;
    // The value the row will have counts, not the stored one: clearing the SID leaves it null here
    // and so needs no right.
    if (e.values[static_cast<size_t>(CMAdminUserEntry::SID)].IsNull())
        return;
    if ((e.Changes(CMAdminUserEntry::SID) || e.Changes(CMAdminUserEntry::WindowsIdentitiy)) && !session.HasRole(CMRoleUsersChange))
        throw CMZSecurityException(QStringLiteral("You do not hold right %1 (changing users), so you cannot set which users an "
                                                  "administrator's account stands for.")
                                       .arg(CMRoleUsersChange));
}

} // namespace

// Compares role by role and throws at the first one the session lacks. A profile without roles
// grants nothing and passes.
void CMProfileRules::RequireProfileWithinRights(CMSession& session, qint64 adminProfileId)
{
    QSqlQuery q = session.Exec(QStringLiteral("SELECT \"Role\" FROM \"admin_profile_roles\" WHERE \"AdminProfileID\" = ?"), {adminProfileId});
    while (q.next()) {
        if (!session.HasRole(q.value(0).toInt()))
            throw CMZSecurityException(QStringLiteral("The administration profile grants rights that you do not have yourself "
                                                      "(role %1), so you cannot make anyone a member of it.")
                                           .arg(q.value(0).toInt()));
    }
}

void CMProfileRules::RequireFeatureProfileRoom(CMSession& session, qint64 featureProfileId, qint64 userId)
{
    // The lock must come before the limit and the count are read. With one place left, two
    // transactions could otherwise both count the same members and both go on to write.
    if (session.Dialect() == CMStoreSchema::PostgreSQL)
        session.Exec(QStringLiteral("SELECT quadrel_lock_feature_profile(?)"), {featureProfileId}).finish();
    QSqlQuery limit = session.Exec(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"),
                                   {featureProfileId});
    // A NULL limit means no limit, and a profile that is not stored sets none either. A limit of 0
    // is a real limit and admits nobody new.
    if (!limit.next() || limit.value(0).isNull())
        return;
    const int maxUsers = limit.value(0).toInt();
    limit.finish();
    // A user who already has the profile keeps the place they hold.
    const qint64 others = IntOf(session,
                             QStringLiteral("SELECT COUNT(*) FROM \"users\" WHERE \"FeatureProfileID\" = ? AND \"UserID\" <> ?"),
                             {featureProfileId, userId});
    const bool already = userId > 0 && Stored(session, "users", "FeatureProfileID", "UserID", userId) == featureProfileId;
    // With a limit of 10, 9 others give 10 > 10, so the user may join; 10 others give 11 > 10 and
    // the write is refused. A present member passes even when the limit has since dropped below
    // the number of members.
    if (!already && others + 1 > maxUsers)
        throw CMUserDbException(CMErrLimitReached, QStringLiteral("The feature profile already has as many users as it may take (%1).")
                                                       .arg(maxUsers));
}

void CMProfileRules::BeforeWrite(CMSession& session, const CMZEntryData& e, bool removing)
{
    // Definitions are compared by address, so the row must point to the very object Definition()
    // returns; an equal copy would match neither branch and go unchecked.
    if (e.def == &ZUsers::CMUserEntry::Definition()) {
        if (!removing)
            CheckUser(session, e);
    } else if (e.def == &ZAdmin::CMAdminUserEntry::Definition()) {
        // Unlike for users, the changed mark alone decides here: there is no comparison with the
        // stored profile and no exception for a default one.
        if (!removing && e.Changes(ZAdmin::CMAdminUserEntry::AdminProfileID) && KeyOf(e, ZAdmin::CMAdminUserEntry::AdminProfileID) > 0)
            RequireProfileWithinRights(session, KeyOf(e, ZAdmin::CMAdminUserEntry::AdminProfileID));
        if (!removing)
            RequireOwnUsersRight(session, e);
    }
}

} // namespace ZConfigStore
