/*
 * Fills the store with three trunk groups and twelve routing records taken from two constant
 * tables. Fill first looks up users, groups and locations by name, then builds one entry per trunk
 * group and keeps a handle to each, so that a record can be hung under its group by table
 * position. AddSlices turns a record's days and minutes into time slices. One Update at the end
 * saves the whole tree. The names looked up are rows the server demo inserts, so that demo has to
 * run first.
 */
#include "storedemorouting.h"
#include "storedemokeys.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmportbundleenum.h"
#include "platform/storeclient/cmsession.h"

#include <QHash>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

enum DemoDays { Week, Weekdays, Weekend };
enum DemoParty { Nobody, UserAnna, GroupSales, LocationPotsdam };

struct DemoRoute {
    int group;                 // index into the demo's trunk groups
    const wchar_t* filter;     // the store's prefix form
    const wchar_t* description;
    int priority;
    bool grant;
    // Null and empty text have the same effect in Fill: no prefix is set and the default stays.
    const wchar_t* prefix;
    int retries;
    DemoDays days;
    // 480 to 1020 is 08:00 to 17:00; 0 to 1440 is the whole day.
    int start, end;            // minutes of the day
    DemoParty party;
    bool enabled;
};

struct DemoGroup {
    const wchar_t* name;
    const wchar_t* description;
    int kind;
    const wchar_t* accessPrefix;
};

// The order matters: a route's group is a position in this table, so 2 means Link Hamburg. The
// trunk demo finds these groups again by name and chooses settings by their kind, so a changed
// name or kind has to be followed there.
const DemoGroup kGroups[] = {
    {L"ISDN Berlin", L"Primary rate interface of the head office", 2, L"0"},
    {L"SIP provider", L"Internet telephony carrier", 4, L"8"},
    {L"Link Hamburg", L"Inter-site link to the Hamburg branch", 16, nullptr},
};

const DemoRoute kRoutes[] = {
    {0, L"", L"Everything else", 900, true, nullptr, 2, Week, 0, 1440, Nobody, true},
    {0, L"0049", L"National calls", 500, true, nullptr, 1, Week, 0, 1440, Nobody, true},
    {1, L"00", L"International calls in office hours", 400, true, L"010", 1, Weekdays, 480, 1020, Nobody, true},
    {0, L"0900", L"Premium rate numbers", 100, false, nullptr, 0, Week, 0, 1440, Nobody, true},
    {1, L"sip:example.org", L"Partner company over SIP", 300, true, nullptr, 0, Week, 0, 1440, Nobody, true},
    {2, L"4940", L"Hamburg numbers over the link", 200, true, nullptr, 0, Week, 0, 1440, Nobody, true},
    {1, L"0151", L"Mobile calls of the management", 350, true, nullptr, 1, Week, 0, 1440, UserAnna, true},
    {1, L"0170", L"Mobile calls of sales", 360, true, nullptr, 1, Weekdays, 420, 1140, GroupSales, true},
    {0, L"0331", L"Potsdam office to local numbers", 450, true, L"", 0, Week, 0, 1440, LocationPotsdam, true},
    {1, L"0049", L"Cheap national calls at the weekend", 450, true, nullptr, 1, Weekend, 0, 1440, Nobody, true},
    {2, L"0040", L"Old link route, kept for reference", 600, true, nullptr, 0, Week, 0, 1440, Nobody, false},
    {1, L"0800", L"Freephone numbers at night", 480, true, nullptr, 0, Weekdays, 1200, 1440, Nobody, true},
};

void AddSlices(CMRoutedNumberEntry& number, DemoDays days, int start, int end)
{
    for (int day = 0; day < 7; ++day) {
        // Days 0 and 6 form the weekend, so the count starts on Sunday. Weekdays yields five
        // slices (days 1 to 5), Weekend two and Week seven.
        const bool weekend = day == 0 || day == 6;
        if ((days == Weekdays && weekend) || (days == Weekend && !weekend))
            continue;
        CMTimeSliceEntry slice;
        slice.SetDefaultValues();
        slice.set_DayOfWeek(day);
        slice.set_StartMinOfDay(start);
        slice.set_EndMinOfDay(end);
        number.get_TimeSliceEntryCollection().Add(slice);
    }
}

} // namespace

void CStoreDemoRouting::Fill(CMLibManager& manager)
{
    const auto users = DemoKeys(manager, QStringLiteral("SELECT \"UserID\", \"Name\" FROM \"users\""));
    const auto groups = DemoKeys(manager, QStringLiteral("SELECT \"GroupID\", \"Name\" FROM \"groups\""));
    const auto locations = DemoKeys(manager, QStringLiteral("SELECT \"LocationID\", \"Name\" FROM \"locations\""));

    CMPortBundleEnum bundles = manager.GetPortBundleEnum();
    bundles.Clear();
    CMPortBundlePrimaryCollection collection = bundles.get_PrimaryCollection();
    std::vector<CMPortBundleEntry> made;
    for (const DemoGroup& g : kGroups) {
        CMPortBundleEntry bundle;
        bundle.SetDefaultValues();
        bundle.set_Name(g.name);
        bundle.set_Description(g.description);
        bundle.set_PortBundleType(g.kind);
        if (g.accessPrefix)
            bundle.set_AccessPrefix(g.accessPrefix);
        if (locations.contains(QStringLiteral("Berlin")))
            bundle.set_LocationID(locations.value(QStringLiteral("Berlin")));
        collection.Add(bundle);
        // The handle is kept because the routes are added through it after the group has joined
        // the collection.
        made.push_back(bundle);
    }
    for (const DemoRoute& r : kRoutes) {
        CMRoutedNumberEntry number;
        number.SetDefaultValues();
        number.set_NumberFilter(r.filter);
        number.set_Description(r.description);
        number.set_Priority(r.priority);
        number.set_GrantAccess(r.grant);
        // A blocking record also ends the search: the 0900 route has grant false, so no further
        // retries follow it.
        number.set_NoFurtherRetries(!r.grant);
        number.set_Retries(r.retries);
        number.set_Enabled(r.enabled);
        if (r.prefix && *r.prefix)
            number.set_Prefix(r.prefix);
        // A restriction is set only if the name was found. Otherwise the record is still added,
        // without that restriction.
        if (r.party == UserAnna && users.contains(QStringLiteral("Anna Berger")))
            number.set_UserRestriction(users.value(QStringLiteral("Anna Berger")));
        if (r.party == GroupSales && groups.contains(QStringLiteral("Sales team")))
            number.set_GroupRestriction(groups.value(QStringLiteral("Sales team")));
        if (r.party == LocationPotsdam && locations.contains(QStringLiteral("Potsdam")))
            number.set_LocationRestriction(locations.value(QStringLiteral("Potsdam")));
        AddSlices(number, r.days, r.start, r.end);
        made[static_cast<size_t>(r.group)].get_RoutedNumberEntryCollection().Add(number);
    }
    // Has to come last, once the groups carry their routes and the routes their slices.
    bundles.Update();
}
