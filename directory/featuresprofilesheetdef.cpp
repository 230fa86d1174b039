#include "directory/featuresprofilesheetdef.h"

#include "directory/directoryids.h"
#include "directory/featuresprofilepropfeaturespage.h"
#include "directory/featuresprofilepropgeneralpage.h"
#include "directory/scopepanefeaturesprofile.h"
#include "store/accesscds.h"

namespace {

struct FeaturesProfileSheetData : SheetData {
    FeatureProfileRecord record;
    FeatureProfileGeneralValues general;
    std::vector<FeatureRecord> features;
};
using FeaturesData = FeaturesProfileSheetData;

} // namespace

SheetDef MakeFeaturesProfileSheetDef(CScopePaneFeaturesProfile* node)
{
    SheetDef def;
    def.read = [node](SheetMessage* why) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = node->Access();
        if (!access)
            return nullptr;
        // The profile as the store holds it now; a profile that cannot be read opens no sheet.
        std::vector<FeatureProfileRecord> all;
        if (!access->GetFeatureProfiles(&all)) {
            why->captionId = IDS_APP_TITLE;
            why->text = access->GetLastErrorText();
            return nullptr;
        }
        for (FeatureProfileRecord& r : all)
            if (r.FeatureProfileID == node->Record().FeatureProfileID) {
                auto d = std::make_unique<FeaturesData>();
                d->record = std::move(r);
                // Shown as the server held it at this read, which the save compares with.
                d->general = FeatureProfileGeneralValues::Of(d->record, d->record.DefaultAsRead.value_or(QVariant()).toInt());
                d->features = d->record.Features;
                return d;
            }
        why->captionId = IDS_APP_TITLE;
        why->textId = IDS_PROFILE_GONE;
        return nullptr;
    };
    def.pages.push_back(MakeSheetPage<CFeaturesProfilePropGeneralPage, FeaturesData>(
        IDD_FEATURE_PROFILE_GENERAL, {},
        [node](FeaturesData& d) {
            auto* page = new CFeaturesProfilePropGeneralPage(node->Access(), node->CanWrite());
            page->Load(d.general);
            return page;
        },
        [](CFeaturesProfilePropGeneralPage& page, FeaturesData& d) { return page.Save(d.general); }));
    def.pages.push_back(MakeSheetPage<CFeaturesProfilePropFeaturesPage, FeaturesData>(
        IDD_FEATURE_PROFILE_FEATURES, {},
        [node](FeaturesData& d) { return new CFeaturesProfilePropFeaturesPage(node->Access(), d.features); },
        [](CFeaturesProfilePropFeaturesPage& page, FeaturesData& d) {
            d.features = page.GetFeatures();
            return true;
        }));
    def.oneWrite = OneWriteOf(node);
    // The writer renews the read of the sheet's own record, which outlives the Apply: the edit goes
    // into it, never into a copy.
    def.save = [node](SheetData& sd) {
        auto& d = static_cast<FeaturesData&>(sd);
        d.general.To(&d.record);
        d.record.Features = d.features;
        return node->Save(d.record, d.general.IsNewDefault(), [&d] { d.general.WasDefault = d.general.IsDefault; });
    };
    // Its default is a setting of the server's, written with the profile.
    def.otherRecords = {{QStringLiteral("Setting"), IDS_SHEET_RECORD_SERVER_SETTINGS}};
    def.itemName = [node] {
        CString text;
        // By the name the console shows it by.
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_FEATURE_PROFILE).GetString(), node->Record().DisplayName.GetString());
        return text;
    };
    return def;
}
