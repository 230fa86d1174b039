#include "trunks/trunksheetdef.h"

#include "console/sheetcontroller.h"
#include "store/accesscds.h"
#include "trunks/recordsheetpage.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/trunkids.h"
#include "trunks/trunkkinds.h"
#include "trunks/trunkpropcodecspage.h"
#include "trunks/trunkpropcontrollerpage.h"
#include "trunks/trunkpropgeneralpage.h"
#include "trunks/trunkproplinespage.h"
#include "trunks/trunkproplinkpage.h"
#include "trunks/trunkpropnumberspage.h"
#include "trunks/trunkpropsipaccountpage.h"
#include "trunks/trunkpropsipregpage.h"
#include "trunks/trunkpropurispage.h"
#include "trunks/trunktexts.h"

#include <algorithm>
#include <list>
#include <set>

namespace {

struct TrunkSheetData : SheetData {
    TrunkRecord record;
    // The trunk's group as the general page hands it to an Apply that changed it.
    TrunkGroupRecord group;
};

template <typename Page, typename Load>
SheetPageDef TrunkPage(UINT templateId, Load load)
{
    return RecordSheetPage<Page, TrunkSheetData>(templateId, load);
}

bool AnyRangeChange(const std::vector<NumberRangeRecord>& ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [](const NumberRangeRecord& r) { return r.ID < 0 || r.Deleted; });
}

// A failed save's text: which trunk (as the console lists it, not by a name just typed on the
// sheet), then the store's reason. A question the administrator declined says nothing more.
CString NotSaved(const TrunkResultItem& item, CAccessCDS* access)
{
    if (access->GetLastErrorText().IsEmpty())
        return CString();
    CString text;
    text.FormatMessage(LoadText(IDS_SAVE_TRUNK_FAILED).GetString(), WithoutTabs(item.record.Name).GetString());
    return text + L"\n\n" + WithoutTabs(access->GetLastErrorText());
}

} // namespace

SheetDef MakeTrunkSheetDef(CScopePaneTrunkGroup* node, TrunkResultItem* item)
{
    SheetDef def;
    CAccessCDS* access = dynamic_cast<CAccessCDS*>(node->GetAccessServer());
    const int kind = item->record.PortBundleType;
    const CString kindName = GetTrunkGroupTypeName(kind);
    const BOOL locationFixed = node->GetLocationId() != -1;
    def.read = [item, access](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto data = std::make_unique<TrunkSheetData>();
        // A trunk that cannot be read opens no sheet: an empty record would be saved over it.
        if (!access || !access->GetTrunkData(item->record.PortID, item->record.PortBundleID, &data->record)) {
            why->captionId = IDS_ERROR_CAPTION;
            why->text = access ? WithoutTabs(access->GetLastErrorText()) : CString();
            return nullptr;
        }
        return data;
    };
    for (int index = 0; index < kTrunkPageColumns; ++index) {
        switch (TrunkPageAt(kind, index)) {
        case IDD_TRUNK_GENERAL:
            def.pages.push_back(TrunkPage<CTrunkPropGeneralPage>(IDD_TRUNK_GENERAL, [=](auto& p, TrunkSheetData& d) {
                p.LoadFromRecord(&d.record, kindName, item->record.PortBundleName, access, locationFixed);
            }));
            break;
        case IDD_TRUNK_NUMBERS:
            def.pages.push_back(TrunkPage<CTrunkPropNumbersPage>(
                IDD_TRUNK_NUMBERS, [access](auto& p, TrunkSheetData& d) { p.LoadFromRecord(d.record, access); }));
            break;
        case IDD_TRUNK_CODECS:
            def.pages.push_back(
                TrunkPage<CTrunkPropCodecsPage>(IDD_TRUNK_CODECS, [](auto& p, TrunkSheetData& d) { p.LoadFromRecord(d.record); }));
            break;
        case IDD_TRUNK_CONTROLLER:
            def.pages.push_back(TrunkPage<CTrunkPropControllerPage>(
                IDD_TRUNK_CONTROLLER, [](auto& p, TrunkSheetData& d) { p.LoadFromRecord(d.record); }));
            break;
        case IDD_TRUNK_LINK:
            def.pages.push_back(TrunkPage<CTrunkPropLinkPage>(
                IDD_TRUNK_LINK, [access](auto& p, TrunkSheetData& d) { p.LoadFromRecord(&d.record, access); }));
            break;
        case IDD_TRUNK_SIP_REGISTRATION:
            def.pages.push_back(TrunkPage<CTrunkPropSIPRegPage>(
                IDD_TRUNK_SIP_REGISTRATION, [access](auto& p, TrunkSheetData& d) { p.LoadFromRecord(&d.record, access); }));
            break;
        case IDD_TRUNK_URIS:
            def.pages.push_back(TrunkPage<CTrunkPropURIsPage>(
                IDD_TRUNK_URIS, [access](auto& p, TrunkSheetData& d) { p.LoadFromRecord(d.record, access); }));
            break;
        case IDD_TRUNK_LINES:
            def.pages.push_back(
                TrunkPage<CTrunkPropLinesPage>(IDD_TRUNK_LINES, [](auto& p, TrunkSheetData& d) { p.LoadFromRecord(d.record); }));
            break;
        case IDD_TRUNK_SIP_ACCOUNT:
            def.pages.push_back(TrunkPage<CTrunkPropSIPAccountPage>(
                IDD_TRUNK_SIP_ACCOUNT, [access](auto& p, TrunkSheetData& d) { p.LoadFromRecord(d.record, access); }));
            break;
        default:
            break;
        }
    }
    // The numbers page empties the record's ranges before the URIs page adds its own.
    def.collectOrder = {IDD_TRUNK_GENERAL, IDD_TRUNK_CODECS, IDD_TRUNK_NUMBERS, IDD_TRUNK_URIS, IDD_TRUNK_CONTROLLER,
                        IDD_TRUNK_LINES, IDD_TRUNK_LINK, IDD_TRUNK_SIP_REGISTRATION, IDD_TRUNK_SIP_ACCOUNT};
    // The ranges, the trunk and its group are one Apply: stored together or not at all.
    if (access)
        def.oneWrite = access->OneWriteHook();
    def.save = [node, item, access](SheetData& sheetData) {
        auto& data = static_cast<TrunkSheetData&>(sheetData);
        TrunkRecord& record = data.record;
        SheetSaveResult result;
        result.failure.captionId = IDS_ERROR_CAPTION;
        if (!access)
            return result;
        CSheetController* sheet = item->sheet.get();
        // A declined question or a failure anywhere stops the save; the Apply's rollback takes back
        // what was written before it.
        const bool rangesChanged = AnyRangeChange(record.NumberRanges);
        std::set<int> changedNumbers = record.ChangedInternalNumbers;
        if (rangesChanged) {
            std::list<int> changed;
            if (!access->SaveTrunkNumberRanges(record.PortBundleID, record.PortID, record.NumberRanges, &changed)) {
                result.failure.text = NotSaved(*item, access);
                return result;
            }
            changedNumbers.insert(changed.begin(), changed.end());
        }
        // The store leaves only the newly published items in the record: the sheet keeps them all,
        // or the next Apply would take the others back.
        const std::set<int> published = record.PublishedItemIDs;
        const bool saved = access->UpdatePort(&record);
        record.PublishedItemIDs = published;
        if (!saved) {
            result.failure.text = NotSaved(*item, access);
            return result;
        }
        auto* general = sheet ? dynamic_cast<CTrunkPropGeneralPage*>(sheet->Page(IDD_TRUNK_GENERAL)) : nullptr;
        const bool groupChanged = general && general->IsGroupChanged();
        if (groupChanged) {
            general->GetGroupRecord(&data.group);
            if (data.group.PortBundleID != -1 && !access->UpdateTrunkGroup(data.group.PortBundleID, &data.group)) {
                // The group as the lists name it, not by a name just typed for it.
                result.failure.text.FormatMessage(LoadText(IDS_SAVE_TRUNK_GROUP_FAILED), WithoutTabs(item->record.Name).GetString(),
                                                  WithoutTabs(item->record.PortBundleName).GetString());
                result.failure.text += L"\n\n" + WithoutTabs(access->GetLastErrorText());
                return result;
            }
        }
        result.saved = true;
        result.refresh = FolderFlags::ItemUpdate | (groupChanged ? FolderFlags::ItemSelectNode : 0);
        // Once all of it is stored, the pages and rows go on from the store.
        result.stored = [node, item, access, sheet, &data, rangesChanged, changedNumbers, groupChanged, general] {
            TrunkRecord& record = data.record;
            if (rangesChanged) {
                // The pages go on from the stored ranges, so nothing is added or removed twice.
                TrunkRecord stored;
                if (access->GetTrunkData(record.PortID, record.PortBundleID, &stored))
                    record.NumberRanges = stored.NumberRanges;
                for (UINT page : {IDD_TRUNK_NUMBERS, IDD_TRUNK_URIS})
                    if (auto* ranges = sheet ? dynamic_cast<CTrunkRangesPage*>(sheet->Page(page)) : nullptr)
                        ranges->ReplaceRanges(record.NumberRanges);
            }
            record.ChangedInternalNumbers.clear();
            if (!changedNumbers.empty())
                node->RefreshOwnersOfNumbers(changedNumbers);
            node->RefreshTrunkItem(item, record);
            if (!groupChanged)
                return 0u;
            TrunkGroupRecord& group = data.group;
            if (group.PortBundleID == -1) {
                general->GroupSaved(&group);
                return 0u;
            }
            // The group's lists go on with their stored keys: nothing is added twice.
            TrunkGroupRecord stored = group;
            const bool reread = access->GetTrunkGroupData(group.PortBundleID, &stored);
            node->GroupSavedFromTrunk(reread ? stored : group);
            general->GroupSaved(reread ? &stored : nullptr);
            return 0u;
        };
        return result;
    };
    def.itemName = [item] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_TRUNK).GetString(), item->record.Name.GetString());
        return text;
    };
    // The trunk's Apply also writes its group: a refusal of the group names the group as the lists
    // do, not by the name the store holds now.
    def.ownArea = QStringLiteral("Port");
    def.otherItem = [item](const QString& area, const QString&, const QString& field, CString* named, CString* label) {
        if (area != QLatin1String("Port Bundle"))
            return false;
        named->FormatMessage(LoadText(IDS_SHEET_ITEM_TRUNK_GROUP).GetString(), WithoutTabs(item->record.PortBundleName).GetString());
        if (field == QLatin1String("Name"))
            *label = LoadText(IDS_COLUMN_NAME);
        return true;
    };
    return def;
}
