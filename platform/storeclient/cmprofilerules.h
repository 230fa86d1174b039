#pragma once
// What the store holds true of profiles on every write through the library, in the transaction of
// the write: a feature profile takes no more users than its limit, and an administrator hands on
// only the rights they hold. A profile still in use is kept from deletion by CMZInUse.
#include <memory>

namespace ZConfigStore {

class CMSession;
class CMZEntryData;

class CMProfileRules {
public:
    // Called by the mapper before it inserts, updates (removing false) or deletes a row.
    static void BeforeWrite(CMSession& session, const CMZEntryData& entry, bool removing);
    // Throws CMZSecurityException when the administration profile holds a role the logged-on
    // administrator lacks.
    static void RequireProfileWithinRights(CMSession& session, qint64 adminProfileId);
    // Throws CMUserDbException (CMErrLimitReached) when the user may not join the feature profile.
    static void RequireFeatureProfileRoom(CMSession& session, qint64 featureProfileId, qint64 userId);

    // Advisory-lock class of the feature-profile limit on PostgreSQL: assignments to one profile
    // wait for each other, so two administrators cannot both take its last place. Taken only
    // through the owner's function quadrel_lock_feature_profile, for the write's transaction.
    static constexpr int FeatureProfileLockClass = 0x5144;
};

} // namespace ZConfigStore
