#include "trunks/trunkgroupsheetdef.h"

#include "console/folder.h"
#include "store/accesscds.h"
#include "trunks/recordsheetpage.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/trunkgrouppropgeneralpage.h"
#include "trunks/trunkgrouproplocationpage.h"
#include "trunks/trunkgrouppropproviderenumpage.h"
#include "trunks/trunkgrouppropproviderselectpage.h"
#include "trunks/trunkgrouppropprovidersipgwpage.h"
#include "trunks/trunkgrouppropprovidersippage.h"
#include "trunks/trunkgroupproproutingrecordspage.h"
#include "trunks/trunkgroupproprightspage.h"
#include "trunks/trunkids.h"
#include "trunks/trunkkinds.h"
#include "trunks/trunktexts.h"

#include <algorithm>

namespace {

struct TrunkGroupSheetData : SheetData {
    TrunkGroupRecord record;
    // The select page and the SIP page know each other while the sheet holds them.
    CTrunkGroupPropProviderSelectPage* select = nullptr;
    CTrunkGroupProviderSettingsPage* sip = nullptr;
};

template <typename Page, typename Load>
SheetPageDef GroupPage(UINT templateId, Load load)
{
    return RecordSheetPage<Page, TrunkGroupSheetData>(templateId, load);
}

void Link(TrunkGroupSheetData& d)
{
    if (d.select && d.sip) {
        d.select->LinkSipPage(d.sip);
        d.sip->LinkSelectPage(d.select);
    }
}

} // namespace

SheetDef MakeTrunkGroupSheetDef(CScopePaneTrunkGroup* node)
{
    SheetDef def;
    CAccessCDS* access = dynamic_cast<CAccessCDS*>(node->GetAccessServer());
    const TrunkGroupRecord& current = node->GetRecord();
    const CString kindName = GetTrunkGroupTypeName(current.PortBundleType);
    const BOOL locationFixed = node->GetLocationId() != -1;
    def.read = [node, access](SheetMessage* why) -> std::unique_ptr<SheetData> {
        const TrunkGroupRecord listed = node->GetRecord();
        node->ReloadRecord();
        if (!node->IsRecordValid()) {
            // A group that cannot be read opens no sheet: defaults never pass for it.
            why->captionId = IDS_ERROR_CAPTION;
            why->text = access ? WithoutTabs(access->GetLastErrorText()) : CString();
            return nullptr;
        }
        auto data = std::make_unique<TrunkGroupSheetData>();
        data->record = node->GetRecord();
        // The read fills in the provider the page shows where the group stores none; the group's
        // row goes on with the provider as listed, so a cancelled sheet shows none the store lacks.
        TrunkGroupRecord row = node->GetRecord();
        row.ProviderID = listed.ProviderID;
        row.ProviderSettingsName = listed.ProviderSettingsName;
        node->SetRecord(row);
        return data;
    };
    for (int index = 0; index < kTrunkGroupPageColumns; ++index) {
        switch (TrunkGroupPageAt(current.PortBundleType, index)) {
        case IDD_TG_GENERAL:
            def.pages.push_back(GroupPage<CTrunkGroupPropGeneralPage>(IDD_TG_GENERAL, [kindName, access](auto& p, TrunkGroupSheetData& d) {
                p.LoadFromRecord(d.record, kindName, access);
            }));
            break;
        case IDD_TG_PROVIDER:
            def.pages.push_back(GroupPage<CTrunkGroupPropProviderSelectPage>(IDD_TG_PROVIDER, [access](auto& p, TrunkGroupSheetData& d) {
                p.LoadFromRecord(d.record, access);
                d.select = &p;
                Link(d);
            }));
            break;
        case IDD_TG_SIP:
            def.pages.push_back(GroupPage<CTrunkGroupPropProviderSIPPage>(IDD_TG_SIP, [](auto& p, TrunkGroupSheetData& d) {
                p.LoadFromRecord(d.record);
                d.sip = &p;
                Link(d);
            }));
            break;
        case IDD_TG_ENUM:
            def.pages.push_back(GroupPage<CTrunkGroupPropProviderENUMPage>(
                IDD_TG_ENUM, [](auto& p, TrunkGroupSheetData& d) { p.LoadFromRecord(d.record); }));
            break;
        case IDD_TG_SIP_GATEWAY:
            def.pages.push_back(GroupPage<CTrunkGroupPropProviderSIPGwPage>(
                IDD_TG_SIP_GATEWAY, [](auto& p, TrunkGroupSheetData& d) { p.LoadFromRecord(d.record); }));
            break;
        case IDD_TG_ROUTING:
            def.pages.push_back(GroupPage<CTrunkGroupPropRoutingRecordsPage>(
                IDD_TG_ROUTING, [access](auto& p, TrunkGroupSheetData& d) { p.LoadFromRecord(d.record, access); }));
            break;
        case IDD_TG_RIGHTS:
            def.pages.push_back(GroupPage<CTrunkGroupPropRightsPage>(
                IDD_TG_RIGHTS, [access](auto& p, TrunkGroupSheetData& d) { p.LoadFromRecord(d.record, access); }));
            break;
        case IDD_TG_LOCATION:
            def.pages.push_back(GroupPage<CTrunkGroupPropLocationPage>(IDD_TG_LOCATION, [access, locationFixed](auto& p, TrunkGroupSheetData& d) {
                p.LoadFromRecord(d.record, access, locationFixed);
            }));
            break;
        default:
            break;
        }
    }
    def.collectOrder = {IDD_TG_GENERAL, IDD_TG_PROVIDER, IDD_TG_RIGHTS, IDD_TG_LOCATION, IDD_TG_ROUTING,
                        IDD_TG_ENUM,    IDD_TG_SIP,      IDD_TG_SIP_GATEWAY};
    if (access)
        def.oneWrite = access->OneWriteHook();
    def.save = [node, access](SheetData& sheetData) {
        auto& data = static_cast<TrunkGroupSheetData&>(sheetData);
        SheetSaveResult result;
        result.failure.captionId = IDS_ERROR_CAPTION;
        if (!access)
            return result;
        if (!access->UpdateTrunkGroup(data.record.PortBundleID, &data.record)) {
            // Named as the console lists it, not by a name just typed on the sheet.
            result.failure.text.FormatMessage(LoadText(IDS_SAVE_GROUP_FAILED), WithoutTabs(node->GetRecord().Name).GetString());
            result.failure.text += L"\n" + WithoutTabs(access->GetLastErrorText());
            return result;
        }
        result.saved = true;
        result.stored = [node, &data] {
            const UINT refresh = node->GroupSaved(data.record);
            // The pages go on from what is stored now: added routing records have their keys; the
            // next save still from what this one read and wrote.
            const ZConfigStore::CMZRowRead asSaved = data.record.AsRead;
            if (data.record.PortBundleID == node->GetRecord().PortBundleID)
                data.record = node->GetRecord();
            data.record.AsRead = asSaved;
            node->ReloadSheetLists(data.record);
            return refresh;
        };
        return result;
    };
    def.itemName = [node] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_TRUNK_GROUP).GetString(), node->GetRecord().Name.GetString());
        return text;
    };
    // The group's Apply also writes its routing records: a refusal of one names it as the routing
    // table does, by the group and its filter, and the field by its column on the Routing Records tab.
    def.ownArea = QStringLiteral("Port Bundle");
    def.otherItem = [node](const QString& area, const QString& name, const QString& field, CString* named, CString* label) {
        if (area != QLatin1String("Routed Number"))
            return false;
        const TrunkGroupRecord& group = node->GetRecord();
        const auto number = std::ranges::find(group.RoutedNumbers, name.toInt(), &RoutingRecord::RoutedNumbersEntryID);
        if (number == group.RoutedNumbers.end())
            return false;
        named->FormatMessage(LoadText(IDS_SHEET_ITEM_ROUTING_RECORD).GetString(),
                             WithoutTabs(group.Name + L": " + number->NumberFilter).GetString());
        *label = RoutingRecordFieldLabel(field);
        return true;
    };
    return def;
}
