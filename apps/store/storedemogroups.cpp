/*
 * Stores the demo's user groups with their members, then the signal relations between users,
 * groups and a party of a connected site. Names in the tables are turned into keys through two
 * maps: the users are read at the start, and the groups are entered as they are saved. That is why
 * the relations come last, as they need the groups' new keys. A member or relation whose name is
 * not found is left out and the rest goes on.
 */
#include "storedemogroups.h"
#include "storedemokeys.h"
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmgroupenum.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserenum.h"

#include <QHash>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZUsers;

namespace {

struct DemoUserGroup {
    const wchar_t* name;
    const wchar_t* comment;
    const wchar_t* alias; // null: none
    bool everyone;
    int callingType;
    int timeout; // milliseconds
    std::initializer_list<const char*> members; // in calling order
};

// Relation type 1 is stored as 2 and back.
struct DemoSignalRelation {
    const char* from;
    bool fromGroup;
    const char* to;
    bool toGroup;
    // Any value but 0 makes the target party 1 of the Hamburg branch, whatever name stands in the
    // table.
    int toSite; // 0: this server; 1: the demo's Hamburg branch
    int type;
};

} // namespace

void CStoreDemoGroups::Fill(CMLibManager& manager)
{
    const QHash<QString, int> users = DemoKeys(manager, QStringLiteral(R"(SELECT "UserID", "Name" FROM "users")"));
    const DemoUserGroup groups[] = {
        {L"Everyone", L"Every user of the server", L"everyone", true, 0, 5000,
         {"Anna Berger", "Bernd Krause", "Clara Schmidt", "David Wolf", "Eva Lang"}},
        {L"Hotline", L"First-level support", L"support", false, 2, 20000, {"Clara Schmidt", "Anna Berger", "Bernd Krause"}},
        {L"Sales team", L"All sales staff", L"sales", false, 1, 5000, {"Bernd Krause", "Eva Lang"}},
    };
    CMGroupEnum groupEnum = manager.GetGroupEnum();
    groupEnum.ExecuteAllFilter();
    CMGroupPrimaryCollection stored = groupEnum.get_PrimaryCollection();
    QHash<QString, int> groupKeys;
    for (const DemoUserGroup& g : groups) {
        CMGroupEntry entry;
        bool found = false;
        // Looks for a stored group of the same name, so a group that already exists is updated and
        // not added twice. The name comes in a buffer the caller has to release, on a match as
        // well, and so the comparison is done before that.
        for (int i = 0; i < stored.get_Count() && !found; ++i) {
            wchar_t* name = stored.get_Item(i).get_NamePTR();
            found = CMObject::FromWide(name) == CMObject::FromWide(g.name);
            if (found)
                entry = stored.get_Item(i);
            CMObject::ReleaseString(name);
        }
        if (!found) {
            entry.SetDefaultValues();
            stored.Add(entry);
            entry.set_Name(g.name);
        }
        entry.set_Comment(g.comment);
        if (g.alias)
            entry.set_InternalName(g.alias);
        entry.set_IsEveryoneGroup(g.everyone);
        entry.set_CallingType(g.callingType);
        entry.set_CallingTimeout(g.timeout);
        // Allowed just for calling type 0, which among these groups is Everyone.
        entry.set_AllowMemCalls(g.callingType == 0);
        // Saves the group before its key is read: the memberships and the signal relations below
        // both refer to that key.
        entry.Update(TRUE);
        const int key = entry.get_GroupID();
        groupKeys.insert(CMObject::FromWide(g.name), key);
        CMMembershipEntryCollection members = entry.get_MembershipEntryCollection();
        int position = 0;
        for (const char* user : g.members) {
            const int userId = users.value(QString::fromUtf8(user));
            // A look-up of an unknown name gives 0. The second test keeps a member who is already
            // in the group from being added again.
            if (!userId || members.ContainsObjectByPrimaryKey(key, userId))
                continue;
            CMMembershipEntry m;
            m.SetDefaultValues();
            members.Add(m);
            m.set_GroupID(key);
            m.set_UserID(userId);
            // The order counts for calling types 2 and 3, so Hotline gets Clara 0, Anna 1 and
            // Bernd 2. Members of the other groups all have position 0.
            m.set_Position(g.callingType == 2 || g.callingType == 3 ? position++ : 0);
        }
        // The second save is for the memberships, which were added after the first one.
        entry.Update(TRUE);
    }

    // Is 0 when there is no such site; the relation with a party of that site is then skipped, the
    // others are still stored.
    const int hamburg = DemoKeys(manager, QStringLiteral(R"(SELECT "ConnectedQuadrelID", "Name" FROM "connected_sites")")).value(QStringLiteral("Branch Hamburg"));
    const DemoSignalRelation relations[] = {
        {"Eva Lang", false, "David Wolf", false, 0, 1},     {"Eva Lang", false, "David Wolf", false, 0, 2},
        {"David Wolf", false, "Eva Lang", false, 0, 2},     {"Anna Berger", false, "Hotline", true, 0, 1},
        {"Hotline", true, "Anna Berger", false, 0, 2},      {"Clara Schmidt", false, "Frank Meyer", false, 1, 2},
        {"Hotline", true, "Hotline", true, 0, 1},           {"Hotline", true, "Hotline", true, 0, 2},
        {"Sales team", true, "Sales team", true, 0, 1},     {"Sales team", true, "Sales team", true, 0, 2},
        {"Everyone", true, "Everyone", true, 0, 1},         {"Everyone", true, "Everyone", true, 0, 2},
    };
    ZAdmin::CMAdminFacade admin = manager.GetAdminFacade();
    for (const DemoSignalRelation& r : relations) {
        const int from = r.fromGroup ? groupKeys.value(QString::fromUtf8(r.from)) : users.value(QString::fromUtf8(r.from));
        // Frank Meyer is party 1 of the Hamburg branch.
        const int to = r.toSite ? 1 : (r.toGroup ? groupKeys.value(QString::fromUtf8(r.to)) : users.value(QString::fromUtf8(r.to)));
        if (!from || !to || (r.toSite && !hamburg))
            continue;
        CMSignalRelationEntry entry;
        entry.SetDefaultValues();
        // Either side of a relation is a user or a group, so the key not in use is set to null
        // explicitly instead of being left at its default. The same holds for the target below.
        if (r.fromGroup) {
            entry.set_GroupId(from);
            entry.SetUserIdNull();
        } else {
            entry.set_UserId(from);
            entry.SetGroupIdNull();
        }
        entry.set_SiteId(0);
        if (r.toGroup) {
            entry.set_SignalToGroupId(to);
            entry.SetSignalToUserIdNull();
        } else {
            entry.set_SignalToUserId(to);
            entry.SetSignalToGroupIdNull();
        }
        entry.set_SignalToSiteId(r.toSite ? hamburg : 0);
        entry.set_Type(r.type == 1 ? 2 : 1);
        admin.AddSignalRelation(entry);
    }
}
