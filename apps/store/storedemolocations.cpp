/*
 * Sets up the locations by SQL, puts some users on them and adds a block of mapped numbers. A
 * location is found by name or inserted, then all its details are written by one update, so both
 * cases share the same path. The users and the internal numbers 200 and 210 have to be stored
 * already, because they are looked up by name and number. The users are moved after the loop, when
 * every location they refer to exists.
 */
#include "storedemolocations.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"

#include <QSqlQuery>

using namespace ZConfigStore;

namespace {

struct DemoLocation {
    const char* name;
    const char* description;
    const char* country;
    const char* area;
    const char* international;
    const char* longDistance;
    const char* zone;       // the platform's zone key name
    const char* prefixes[2];   // the first is also the location's default prefix
    const char* undeliverable; // an internal number of the demo; null: none
    int limit;                 // -1: no limit
};

// Each prefix belongs to one location, as the location pages require; Potsdam has no time zone.
const DemoLocation kLocations[] = {
    {"Berlin", "Head office", "49", "30", "00", "0", "W. Europe Standard Time", {"0", "00"}, "200", -1},
    {"Potsdam", "Sales office", nullptr, nullptr, nullptr, nullptr, nullptr, {"9", nullptr}, nullptr, -1},
    {"London", "Sales office", "44", "20", "00", "0", "GMT Standard Time", {"7", nullptr}, "210", 10},
    {"New York", "Support office", "1", "212", "011", "1", "Eastern Standard Time", {"8", "6"}, nullptr, 4},
};

// Users who work elsewhere than the head office.
const std::pair<const char*, const char*> kUserLocations[] = {{"David Wolf", "London"}, {"Eva Lang", "New York"}, {"Bernd Krause", "London"}};

// Turns a missing text into a NULL of string type, which is not the same as an empty text. Potsdam
// uses this for its dialling data and its time zone.
QVariant DemoText(const char* t)
{
    return t ? QVariant(QString::fromUtf8(t)) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

void CStoreDemoLocations::Fill(CMLibManager& manager)
{
    const auto s = manager.Session();
    // Returns the first column of the first row, or 0 without a row, so 0 stands for "not found"
    // in all the tests below. It serves inserts too, since RETURNING hands back the new key as a
    // row.
    const auto IdOf = [](const std::shared_ptr<CMSession>& session, const QString& sql, const QVariantList& binds) {
        QSqlQuery q = session->Exec(sql, binds);
        const int id = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        return id;
    };
    for (const DemoLocation& l : kLocations) {
        int id = IdOf(s, QStringLiteral("SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = ?"), {DemoText(l.name)});
        if (!id)
            id = IdOf(s, QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES (?) RETURNING \"LocationID\""), {DemoText(l.name)});
        // Stays 0 when the location names no number or the number is not stored; the update then
        // writes NULL, not a reference to a key 0.
        const int undeliverable =
            l.undeliverable ? IdOf(s, QStringLiteral("SELECT \"InternalNumberID\" FROM \"internal_numbers\" WHERE \"Number\" = ?"),
                                   {DemoText(l.undeliverable)})
                            : 0;
        // A limit of -1 becomes NULL, so Berlin and Potsdam have no limit, while London gets 10
        // and New York 4.
        s->Exec(QStringLiteral("UPDATE \"locations\" SET \"Description\" = ?, \"CountryCode\" = ?, \"AreaCode\" = ?, "
                               "\"InternationalCallPrefix\" = ?, \"LongDistCallPrefix\" = ?, \"SystemTimeZoneID\" = ?, "
                               "\"DefaultPublicAccessPrefix\" = ?, \"InternalNumberIDForUndeliverableCalls\" = ?, "
                               "\"MaxInterlocationCalls\" = ? WHERE \"LocationID\" = ?"),
                {DemoText(l.description), DemoText(l.country), DemoText(l.area), DemoText(l.international), DemoText(l.longDistance), DemoText(l.zone),
                 DemoText(l.prefixes[0]), undeliverable ? QVariant(undeliverable) : QVariant(QMetaType::fromType<int>()),
                 l.limit < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(l.limit), id})
            .finish();
        // The default prefix is entered here as well: Berlin gets the rows "0" and "00", Potsdam
        // just "9", as its second slot is null.
        for (const char* prefix : l.prefixes)
            if (prefix)
                s->Exec(QStringLiteral("INSERT INTO \"public_access_prefixes\" (\"LocationID\", \"Prefix\") VALUES (?, ?)"),
                        {id, DemoText(prefix)})
                    .finish();
    }
    for (const auto& [user, location] : kUserLocations)
        s->Exec(QStringLiteral("UPDATE \"users\" SET \"LocationID\" = (SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = ?) "
                               "WHERE \"Name\" = ?"),
                {DemoText(location), DemoText(user)})
            .finish();

    // A block of ten numbers of the support staff, each with the public number that ends like it.
    const int clara = IdOf(s, QStringLiteral("SELECT \"UserID\" FROM \"users\" WHERE \"Name\" = 'Clara Schmidt'"), {});
    // The block needs an owner. It is the last step, so returning here leaves the locations and
    // the moved users in place.
    if (!clara)
        return;
    for (int i = 0; i < 10; ++i) {
        // Gives 230 to 239; with the stem below, 230 is mapped to +49301234230.
        const QString number = QStringLiteral("23%1").arg(i);
        // The new key is needed at once, as the public number is tied to its internal number by
        // it.
        const int internal = IdOf(s, QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES (?, ?) "
                                                    "RETURNING \"InternalNumberID\""),
                                  {number, clara});
        s->Exec(QStringLiteral("INSERT INTO \"public_numbers\" (\"InternalNumberID\", \"Number\") VALUES (?, ?)"),
                {internal, QStringLiteral("+49301234") + number})
            .finish();
    }
}
