/*
 * Builds the definition of a group's property sheet as callbacks around one GroupSheetData. The
 * read callback loads the group and its relations and copies the basic values out, the page
 * factories fill their pages from that data, and the save callback hands it to the node. The
 * callbacks hold the node by plain pointer, so it must outlive the definition. Pages that get
 * pointers into the data need it to outlive them too.
 */
#include "directory/groupsheetdef.h"

#include "console/consoleids.h"

#include "directory/directoryids.h"
#include "directory/groupproppagemembers.h"
#include "directory/groupproppagerelations.h"
#include "directory/scopepaneusergroup.h"
#include "store/accesscds.h"
#include "users/userpropnumberspage.h"

SheetDef MakeGroupSheetDef(CScopePaneUserGroup* node)
{
    using Data = GroupSheetData;
    SheetDef def;
    def.read = [node](SheetMessage*) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = node->Access();
        if (!access)
            return nullptr;
        auto d = std::make_unique<Data>();
        d->group = std::make_unique<CGroupData>(access);
        // A group that cannot be read opens no sheet (the store's text was shown).
        if (d->group->Load(node->GroupID()) != 0)
            return nullptr;
        d->relations = std::make_unique<CRelationData>(access, FALSE);
        d->relations->Load(node->GroupID());
        // Taken after Load because Of copies the values; later changes to the group do not reach
        // this record.
        d->common = GroupCommonValues::Of(*d->group);
        return d;
    };
    def.pages.push_back(MakeSheetPage<CGroupPropPageCommon, Data>(
        IDD_GROUP_COMMON, {},
        [node](Data& d) {
            auto* page = new CGroupPropPageCommon(node->Access(), d.group->Name, node->CanWrite());
            page->Load(d.common);
            return page;
        },
        [](CGroupPropPageCommon& page, Data& d) {
            // A refused page leaves the group untouched; only a successful save carries the record
            // into it.
            if (!page.Save(d.common))
                return false;
            d.common.To(d.group.get());
            return true;
        }));
    // The users' numbers page over the group's numbers.
    def.pages.push_back(MakeSheetPage<CUserPropNumbersPage, Data>(
        CUserPropNumbersPage::IDD_TEMPLATE, {},
        [node](Data& d) {
            auto* page = new CUserPropNumbersPage();
            page->LoadData(nullptr, node->Access(), &d.group->InternalNumbers);
            return page;
        },
        [](CUserPropNumbersPage& page, Data& d) { return page.SaveData(nullptr, &d.group->InternalNumbers) != FALSE; }));
    // No save step is given here, since the page changes the group's members directly as the user
    // works.
    def.pages.push_back(MakeSheetPage<CGroupPropPageMembers, Data>(
        IDD_GROUP_MEMBERS, {}, [](Data& d) { return new CGroupPropPageMembers(d.group.get()); }));
    def.pages.push_back(MakeSheetPage<CGroupPropPageRelations, Data>(
        IDD_GROUP_RELATIONS, {},
        [node](Data& d) {
            auto* page = new CGroupPropPageRelations();
            std::vector<int> loose;
            node->Access()->GetLooseConnectedSiteIDs(&loose);
            page->SetRelationData(d.relations.get(), node->Access()->GetLocalSiteID(), loose);
            return page;
        },
        [](CGroupPropPageRelations& page, Data&) {
            page.Collect();
            return true;
        }));
    def.oneWrite = OneWriteOf(node);
    def.save = [node](SheetData& sd) { return node->Save(static_cast<Data&>(sd)); };
    // The node's name is read on each call and not fixed when the definition is made.
    def.itemName = [node] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_GROUP).GetString(), node->Name().GetString());
        return text;
    };
    // The members' order, written with the group.
    // A member's row ("group, user") by the member's name, as the members page lists it.
    const auto memberName = [](const SheetData& sd, const QString& keys) {
        // With the keys "12, 7" the user is 7. Keys that do not split in two, or whose second part
        // is no number, leave number false and give an empty name.
        const QStringList parts = keys.split(QStringLiteral(", "));
        bool number = false;
        const int user = parts.size() == 2 ? parts[1].toInt(&number) : 0;
        // Members marked deleted are searched as well, so a member removed on the page can still
        // be named.
        if (const CGroupData* group = static_cast<const Data&>(sd).group.get(); group && number)
            for (const CGroupMember& m : group->Members)
                if (m.UserID == user)
                    return m.Name;
        return CString();
    };
    def.otherRecords = {{QStringLiteral("Membership"), IDS_SHEET_RECORD_MEMBERS, memberName, IDS_SHEET_RECORD_MEMBER}};
    return def;
}
