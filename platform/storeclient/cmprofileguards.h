#pragma once
// What a shared PostgreSQL store itself holds of the administrators' rights, for every statement
// whoever sends it (the library's CMProfileRules say the same first, with the console's words):
// an administrator hands on only the rights they hold, whichever way a right reaches an account
// (a role added to an administration profile, an administrator account added, moved to another
// profile or given to another identity, a user's administration profile, the profile new users
// get), and no write takes away the last administrator who holds every right or right 17 (the
// members of the administration profiles), so that nobody locks the others out. The store's owner
// (the set-up tool) is not held to either. Refusals are SQLSTATE 42501.
#include <cstddef>
#include <QStringList>

namespace ZConfigStore {

class CMSession;

class CMProfileGuards {
public:
    // Advisory-lock class of the last holders: two transactions that each remove one of the last
    // two full administrators wait for each other, and the second sees the first's removal. A class
    // of its own: the store's other rules lock 0x5144 (feature profiles), 0x5145 (user names),
    // 0x5146 (public numbers) and 0x5147 (folded names).
    static constexpr int LastHolderLockClass = 0x5148;

    // On the owner's session: the guard functions and their triggers, made anew (idempotent).
    static void Apply(CMSession& owner);
    // The guard triggers the store lacks; empty when all are there.
    static QStringList Audit(CMSession& s);
    // The (table, trigger) pairs the store's schema lacks, each as "table T lacks the trigger G
    // that " + purpose.
    static QStringList MissingTriggers(CMSession& s, const char* const (*triggers)[2], size_t count, const QString& purpose);
};

} // namespace ZConfigStore
