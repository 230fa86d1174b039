/*
 * Creates the internal numbers of users and groups, with the public numbers mapped to them. Owners
 * are named in the table, so two maps from name to key are built first, one through the user
 * enumeration and one by SQL. The entries are then gathered in one collection and saved together
 * by a single update at the end. A number whose owner is not found is left out.
 */
#include "storedemonumbers.h"
#include "platform/storeclient/cminternalnumberenum.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserenum.h"

#include <QHash>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZUsers;

namespace {

struct DemoNumber {
    const wchar_t* owner;      // a user's or, with group set, a group's name
    bool group;
    const wchar_t* number;
    const wchar_t* publicNumber; // null: reachable only inside
    bool hidden;
    bool fax;
};

const DemoNumber kDemoNumbers[] = {
    {L"Hotline", true, L"200", L"+4930123450", false, false},
    {L"Sales team", true, L"210", L"+49301234210", false, false},
    {L"Anna Berger", false, L"201", L"+49301234201", false, false},
    {L"Bernd Krause", false, L"202", L"+49301234202", false, false},
    {L"Clara Schmidt", false, L"203", nullptr, false, false},
    {L"David Wolf", false, L"204", L"+49301234204", false, false},
    {L"Eva Lang", false, L"205", L"+49301234205", true, false},
    {L"Eva Lang", false, L"295", L"+49301234295", false, true},
};

} // namespace

void CStoreDemoNumbers::Fill(CMLibManager& manager)
{
    QHash<QString, int> users;
    CMUserEnum userEnum = manager.GetUserEnum();
    userEnum.ExecuteAllFilter();
    const CMUserPrimaryCollection allUsers = userEnum.get_PrimaryCollection();
    for (int i = 0; i < allUsers.get_Count(); ++i) {
        const CMUserEntry user = allUsers.get_Item(i);
        // The name arrives in a buffer that the caller must release; FromWide makes a QString of
        // it first, for use as the map's key.
        wchar_t* name = user.get_NamePTR();
        users.insert(CMObject::FromWide(name), user.get_UserID());
        CMObject::ReleaseString(name);
    }
    // Groups have no entries in the library yet: their keys come straight from the table.
    QHash<QString, int> groups;
    QSqlQuery q = manager.Session()->Exec(QStringLiteral("SELECT \"GroupID\", \"Name\" FROM \"groups\""));
    while (q.next())
        groups.insert(q.value(1).toString(), q.value(0).toInt());
    // Ends the query before the library starts to write on the same manager.
    q.finish();

    CMInternalNumberEnum numbers = manager.GetInternalNumberEnum();
    numbers.Clear();
    CMInternalNumberPrimaryCollection collection = numbers.get_PrimaryCollection();
    for (const DemoNumber& n : kDemoNumbers) {
        const QString owner = QString::fromWCharArray(n.owner);
        // The same name could belong to a user and a group, so the flag picks the map. Asking
        // contains() first matters, since value() would return 0 for an unknown owner.
        const QHash<QString, int>& owners = n.group ? groups : users;
        if (!owners.contains(owner))
            continue;
        CMInternalNumberEntry entry;
        entry.SetDefaultValues();
        entry.set_Number(n.number);
        entry.set_Hide(n.hidden);
        entry.set_IsFaxNumber(n.fax);
        // A number belongs to a group or to a user, so just one of the two keys is set.
        if (n.group)
            entry.set_GroupID(owners.value(owner));
        else
            entry.set_UserID(owners.value(owner));
        if (n.publicNumber) {
            // The public number takes over the hidden flag, so with 205 its number +49301234205 is
            // hidden too. It is put into the entry's own collection, which links the two without a
            // key set here. Clara's 203 has none and skips this.
            CMPublicNumberEntry mapped;
            mapped.SetDefaultValues();
            mapped.set_Number(n.publicNumber);
            mapped.set_Hide(n.hidden);
            entry.get_PublicNumberEntryCollection().Add(mapped);
        }
        collection.Add(entry);
    }
    numbers.Update();
}
