#pragma once
// An internal number belongs to one user or group: the library says whose a number is before it
// writes, in the write's transaction, in the console's words; the store refuses a second owner
// itself (schema version 27), so that two consoles cannot both pass the check.
#include <QString>
#include <QStringList>
#include <vector>

namespace ZConfigStore {

class CMSession;
class CMZEntryData;

class CMNumberRules {
public:
    struct Taken {
        QString number;   // as stored
        QString owner;    // in words: the user "Anna", the group "Sales"
    };
    // Called by the mapper before it inserts or updates (removing false) or deletes a row.
    static void BeforeWrite(CMSession& session, const CMZEntryData& entry, bool removing);
    // The stored internal numbers among these (compared as dialled: CMNumberKey) with their owners,
    // one query; rows the administrator may not read stay unseen (the store still refuses them).
    static std::vector<Taken> TakenNumbers(CMSession& session, const QStringList& numbers);
    // "The internal number 279 already belongs to the user "Anna"."
    static QString TakenText(const Taken& taken);
    // Several taken numbers as one sentence; nothing was stored.
    static QString RangeTakenText(const std::vector<Taken>& taken);
    // The numbers (as dialled) more than one row holds (a store of an earlier version), each as a sentence, at
    // most `limit` of them and one sentence for the rest.
    static QStringList SharedNumbers(CMSession& session, int limit = 20);
    // The public numbers (as dialled) that more than one user or group holds, the same way.
    static QStringList SharedPublicNumbers(CMSession& session, int limit = 20);
    // The number ranges a trunk carries more than once (a store of an earlier version; compared as
    // RangeKeyParts), the same way.
    static QStringList SharedRanges(CMSession& session, int limit = 20);
    // The parts of a trunk's number range (CountryCode, AreaCode, HeadNumber, TailNumberStart,
    // TailNumberEnd, Realm) as the store keeps a range once per trunk (schema version 37), in SQL
    // over the row `row`: an empty part and none are one; a telephone range's numbers compare as
    // dialled (quadrel_number_key, as internal numbers do). A SIP address (NumberType 1) and the
    // realm compare as written: a SIP address's user part is case-sensitive, so "Alice" and
    // "alice" are two addresses, which upper-casing would make one.
    static QStringList RangeKeyParts(const QString& row);
};

} // namespace ZConfigStore
