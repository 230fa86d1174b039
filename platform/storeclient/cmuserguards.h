#pragma once
// What a shared PostgreSQL store holds of the users' rights where a row policy cannot see it:
// which users an administrator owns (their account's SID against the users' Windows accounts, the
// key to those users' private files) is set only by the store's owner (the set-up tool) or by an
// administrator with the right to change users; and the user-name check answers only a writer the
// users' insert policy lets through, so an administrator who may not add users learns nothing of
// the names there are. The library's CMProfileRules say the first with the console's words.
// Refusals are SQLSTATE 42501.
#include <QStringList>

namespace ZConfigStore {

class CMSession;

class CMUserGuards {
public:
    // On the owner's session, after CMProfileGuards::Apply: the functions and triggers (idempotent).
    static void Apply(CMSession& owner);
    // The triggers the store lacks; empty when all are there.
    static QStringList Audit(CMSession& s);
};

} // namespace ZConfigStore
