/*
 * Builds the definition of the fax server's sheet from callbacks that run later. The read callback
 * fetches the settings and the host into one FaxServerSheetData, each page is loaded from that
 * object and writes its part back into it, and the save callback sends the whole record to the
 * store. The callbacks hold the node as a plain pointer, so the node must outlive the definition.
 */
#include "fax/faxserversheetdef.h"

#include "console/folder.h"
#include "fax/faxids.h"
#include "fax/faxsrvpropcoverpage.h"
#include "fax/faxsrvpropgeneralpage.h"
#include "fax/faxsrvpropheadlinepage.h"
#include "fax/faxsrvpropjournalpage.h"
#include "fax/faxsrvproplogpage.h"
#include "fax/faxsrvpropparameterspage.h"
#include "fax/faxsrvpropreportingpage.h"
#include "fax/scopepanefax.h"
#include "store/accesscds.h"

namespace {

// The state shared by the pages while the sheet is open. The host stays empty when the node could
// not read its server information.
struct FaxServerSheetData : SheetData {
    CScopePaneFax* node = nullptr;
    CAccessCDS* access = nullptr;
    FaxServerSettingsRecord settings;
    CString host;
};

// A page of the settings record: loaded from it, writing its members back into it.
template <typename Page>
SheetPageDef FaxSettingsPage(UINT templateId)
{
    // The first callback creates and loads the page, the second takes its input. A false from
    // SaveToSettings means that a check refused the input.
    return MakeSheetPage<Page, FaxServerSheetData>(
        templateId, {},
        [](FaxServerSheetData& d) {
            auto* page = new Page;
            page->LoadFromSettings(d.settings, d.access);
            return page;
        },
        [](Page& page, FaxServerSheetData& d) { return page.SaveToSettings(d.settings); });
}

// The same for the two pages that also show the fax server's host.
template <typename Page>
SheetPageDef FaxHostPage(UINT templateId)
{
    // The host is only shown: it goes in when the page is loaded, and saving writes back the
    // settings alone.
    return MakeSheetPage<Page, FaxServerSheetData>(
        templateId, {},
        [](FaxServerSheetData& d) {
            auto* page = new Page;
            page->LoadFromSettings(d.settings, d.host, d.access);
            return page;
        },
        [](Page& page, FaxServerSheetData& d) { return page.SaveToSettings(d.settings); });
}

} // namespace

// The store's text is added only when there is a connection and it holds an error; with a null
// access the result is the plain text.
CString FaxFailureText(UINT textId, CAccessCDS* access)
{
    CString text = LoadText(textId);
    if (access && !access->GetLastErrorText().IsEmpty())
        text += L"\n\n" + access->GetLastErrorText();
    return text;
}

SheetDef MakeFaxServerSheetDef(CScopePaneFax* node)
{
    SheetDef def;
    def.read = [node](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<FaxServerSheetData>();
        d->node = node;
        d->access = node->Access();
        // Set before anything can fail, so that a refusal below already has its caption. The
        // caller may pass no message at all.
        if (why)
            why->captionId = IDS_FAX_SERVER;
        // Settings that were not read never pass for the server's: no sheet opens.
        if (!d->access || !d->access->GetFaxServerSettings(&d->settings)) {
            if (why)
                why->text = FaxFailureText(IDS_FAX_SETTINGS_NOT_READ, d->access);
            return nullptr;
        }
        // The node gets the fresh settings too, so that it does not go on with older ones than the
        // sheet shows.
        node->SettingsRead(d->settings);
        node->ReadServerInfo();
        // A missing host does not stop the sheet: only the settings are required.
        if (node->InfoRead())
            d->host = node->Info().Host;
        return d;
    };
    def.pages = {FaxHostPage<CFaxSrvPropGeneralPage>(IDD_FAX_GENERAL),
                 FaxSettingsPage<CFaxSrvPropCoverPage>(IDD_FAX_COVER),
                 FaxSettingsPage<CFaxSrvPropJournalPage>(IDD_FAX_JOURNAL),
                 FaxSettingsPage<CFaxSrvPropParametersPage>(IDD_FAX_PARAMETERS),
                 FaxSettingsPage<CFaxSrvPropHeadlinePage>(IDD_FAX_HEADLINE),
                 FaxSettingsPage<CFaxSrvPropReportingPage>(IDD_FAX_REPORTING),
                 FaxHostPage<CFaxSrvPropLogPage>(IDD_FAX_LOG)};
    def.oneWrite = OneWriteOf(node);
    def.save = [node](SheetData& data) {
        auto& d = static_cast<FaxServerSheetData&>(data);
        SheetSaveResult result;
        result.failure.captionId = IDS_FAX_SERVER;
        // The node's connection of now: one released since the sheet opened saves nothing.
        CAccessCDS* access = node->Access();
        if (!access || !node->CanWrite()) {
            result.failure.text = LoadText(IDS_FAX_NO_RIGHT);
            return result;
        }
        if (!access->SetFaxServerSettings(&d.settings)) {
            result.failure.text = FaxFailureText(IDS_FAX_SETTINGS_NOT_SAVED, access);
            return result;
        }
        // The callback refers to the sheet's data without copying it, so it has to run while that
        // data still exists. It hands the node the settings just written.
        result.stored = [node, &d] {
            node->SettingsRead(d.settings);
            return 0u;
        };
        result.saved = true;
        result.refresh = FolderFlags::PropRefresh | FolderFlags::PropRefillSummary;
        return result;
    };
    return def;
}
