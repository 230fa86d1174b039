/*
 * Builds the server node's property sheet as functions working on one ServerSheetData. The read
 * step reloads the node's settings and the phone controller, or returns nothing; the page
 * factories fill their pages from that data, and the collecting functions write the pages' values
 * back into it in collectOrder. Save turns the data into one ServerSheetWrite, with null for the
 * optional parts that are not to be written. After a successful save the stored step clears the
 * site deletions and reloads the node. The functions keep the bare server pointer, so the node has
 * to outlive the sheet.
 */
#include "server/serversheetdef.h"

#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "server/pbxservercallrecordingdialog.h"
#include "server/pbxservercdrdialog.h"
#include "server/pbxserverchargesdialog.h"
#include "server/pbxservercommondialog.h"
#include "server/pbxserverfallbackdialog.h"
#include "server/pbxserverlcrdialog.h"
#include "server/pbxserverlogindevice.h"
#include "server/pbxservermailserverdialog.h"
#include "server/pbxservernewvoicemaildialog.h"
#include "server/pbxserverphone.h"
#include "server/pbxserverphonecontroller.h"
#include "server/pbxserverpropconnectedsitespage.h"
#include "server/pbxserverpropfilespage.h"
#include "server/pbxserverpropgeneralpage.h"
#include "server/pbxserverpropholdmusicpage.h"
#include "server/pbxserverpropinternalnumberspage.h"
#include "server/pbxserverpropreportingpage.h"
#include "server/serverids.h"
// The store's headers name their own caption id like the console's; the sheet uses the console's.
namespace {
constexpr UINT kSheetCaption = IDS_APP_TITLE;
}
// The macro renames the store's id while its header is read, so the declaration does not clash
// with the console's; the #undef gives the name back to the code below.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE
#include "platform/win/timeformat.h"

#include <QDate>
#include <QDateTime>

namespace {

// What the server sheet edits: the settings read when it opens, what the other pages read (each
// record with its own read), and what the pages handed over for the next save.
struct ServerSheetData : SheetData {
    CPBXServer* server = nullptr;
    CAccessCDS* access = nullptr;
    // One copy shared by the settings pages. They write into it one after the other, so where two
    // pages set the same member the later one in collectOrder stands.
    ServerSettingsRecord settings;
    // Filled when the firmware page is made, not when the sheet opens. Until then it holds no
    // values from the store, which is why firmwareOnSheet guards its saving.
    FirmwareSettingsRecord firmware;
    PBXPhoneCtrlConfig phoneCtrl;
    // AsRead keeps the enabled state of each rate as the store gave it, Enabled the ids switched
    // on in the page; the save gets both.
    LCRRateSwitches rates;
    // Set once the firmware page has handed over its values; Save passes no firmware record before
    // that.
    bool firmwareOnSheet = false;
    bool controllerChanged = false;
    bool ratesOnSheet = false;
    // Sites marked for deletion. They stay here when a save fails, so the next Apply sends them
    // again, and are cleared after a successful one.
    std::vector<ConnectedSiteRecord> sitesToDelete;
};
using Data = ServerSheetData;

// Indexed by CPBXServer::LaterPage, so the entries have to keep the order of that enum. A list
// that is too short still compiles and leaves template id 0 at its end.
constexpr UINT kLaterPages[CPBXServer::LaterPageCount] = {
    IDD_SERVER_LCR,        IDD_SERVER_CDR,           IDD_SERVER_FIRMWARE, IDD_SERVER_CHARGES,
    IDD_SERVER_PHONE_CONTROLLER, IDD_SERVER_LOGIN_DEVICE, IDD_SERVER_STANDBY, IDD_SERVER_CALL_RECORDING,
    IDD_SERVER_VOICEMAIL,  IDD_SERVER_MAIL_SERVER,   IDD_SERVER_FILES,    IDD_SERVER_REPORTING,
    IDD_SERVER_CONNECTED_SITES};

// Offered while the node's flag for the page is set.
std::function<bool(const Data&)> Flag(CPBXServer::LaterPage page)
{
    // The flag is asked when the condition is evaluated, not when the definition is built.
    return [page](const Data& d) { return d.server->OffersPage(page) != FALSE; };
}

// A page of the settings record: loaded from it, writing its members back into it.
template <typename Page>
SheetPageDef SettingsPage(UINT templateId, std::function<bool(const Data&)> offered = {})
{
    // Pages without a condition pass an empty function. The factory hands the new page to its
    // caller and does not free it.
    return MakeSheetPage<Page, Data>(
        templateId, std::move(offered),
        [](Data& d) {
            auto* page = new Page;
            page->LoadConfig(&d.settings, d.access);
            return page;
        },
        [](Page& page, Data& d) { return page.SaveConfig(&d.settings); });
}

CPBXServerLCRDialog* MakeLCRPage(Data& d)
{
    CString text;
    SYSTEMTIME version{};
    if (d.access->GetLCRDataVersion(&version)) {
        const QDate date(version.wYear, version.wMonth, version.wDay);
        const QDateTime when(date, QTime(version.wHour, version.wMinute, version.wSecond));
        // Whole days, with the rest cut off: an age of 47 hours is 169200 seconds and gives 1,
        // while 48 hours give 2.
        const qint64 days = when.secsTo(QDateTime::currentDateTime()) / 86400;
        const CString dateText(LocaleDateText(date));
        text.FormatMessage(LoadText(IDS_LCR_DATA_AGE).GetString(), static_cast<int>(days), dateText);
    }
    auto* page = new CPBXServerLCRDialog;
    // The age text stays empty when the store has no version to report, and the page is loaded all
    // the same.
    page->LoadConfig(&d.settings, text);
    LCRRateRecord* rate = nullptr;
    // Cleared so that the map holds just the rates of this read, even if the page is made again
    // for the same data.
    d.rates.AsRead.clear();
    // Each record belongs to this loop and is freed before the next one is fetched, so its id and
    // state are copied first. Resetting the pointer lets the loop end when a call reports more but
    // delivers no record.
    for (BOOL more = d.access->GetFirstLCRRate(&rate); more && rate; more = d.access->GetNextLCRRate(&rate)) {
        page->AddEntry(rate);
        d.rates.AsRead[static_cast<int>(rate->ID)] = rate->Enabled != FALSE;
        d.access->FreeLCRRateRecord(rate);
        rate = nullptr;
    }
    return page;
}

// One Apply: every part the pages handed over in one transaction, saved together or not at all.
SheetSaveResult Save(Data& d)
{
    // The failure texts are filled in before the first return, so that a missing connection and a
    // failed write both leave with a message to show.
    SheetSaveResult result;
    result.failure.captionId = kSheetCaption;
    result.failure.text = LoadText(IDS_SETTINGS_NOT_SAVED);
    // The node's connection of now: one that was released since the sheet opened saves nothing.
    CAccessCDS* a = d.server->GetAccessCDS();
    if (!a) return result;
    ServerSheetWrite write;
    write.settings = &d.settings;
    write.sitesToDelete = d.sitesToDelete;
    // A null part tells the store to leave that record alone. Passing the address of a record no
    // page has filled would hand over default values.
    write.firmware = d.firmwareOnSheet ? &d.firmware : nullptr;
    // The controller is left out in two cases: its State is 1, whatever the page did, or the page
    // reported no change.
    write.controller = (d.phoneCtrl.State == 1 || !d.controllerChanged) ? nullptr : &d.phoneCtrl;
    write.rates = d.ratesOnSheet ? &d.rates : nullptr;
    // Zero means success here. On failure the store's own text, if there is one, is added below
    // the general message after a blank line.
    if (a->SaveServerSheet(&write) != 0) {
        // The pages keep what the administrator entered, so a later Apply can try again.
        const CString failure = a->GetLastErrorText();
        if (!failure.IsEmpty()) result.failure.text += L"\n\n" + failure;
        return result;
    }
    result.saved = true;
    result.refresh = FolderFlags::PropSelect;
    // Captures the sheet data by reference, so it must run while that data still exists. Clearing
    // the list keeps the next Apply from deleting the same sites again, and the reload brings the
    // node up to what was just stored.
    result.stored = [&d] {
        d.sitesToDelete.clear();
        d.server->LoadServerSettings();
        return 0u;
    };
    return result;
}

} // namespace

UINT ServerLaterPageTemplate(int laterPage)
{
    // An index below 0 or from LaterPageCount upwards gives 0 instead of reading outside the
    // table.
    return laterPage >= 0 && laterPage < CPBXServer::LaterPageCount ? kLaterPages[laterPage] : 0;
}

SheetDef MakeServerSheetDef(CPBXServer* server)
{
    using P = CPBXServer;
    SheetDef def;
    // Returning null keeps the sheet closed. Without a connection no reason is filled in here; a
    // failed read of the settings or of the controller sets a caption and a text.
    def.read = [server](SheetMessage* why) -> std::unique_ptr<SheetData> {
        CAccessCDS* access = server->GetAccessCDS();
        if (!access) return nullptr;
        // Reloaded before the copy is taken below, so that the sheet starts from the store's
        // values and not from what the node read earlier.
        server->LoadServerSettings();
        if (!server->IsSettingsLoaded()) {
            why->captionId = IDS_SETTINGS_NOT_READ_TITLE;
            why->textId = IDS_SETTINGS_NOT_READ;
            return nullptr;
        }
        auto d = std::make_unique<Data>();
        d->server = server;
        d->access = access;
        d->settings = server->GetSettings();
        // A phone controller that could not be read is never saved back: the sheet does not open.
        if (access->GetPhoneControllerConfiguration(&d->phoneCtrl) != 0) {
            why->captionId = IDS_SETTINGS_NOT_READ_TITLE;
            why->text = LoadText(IDS_SETTINGS_NOT_READ);
            if (!access->GetLastErrorText().IsEmpty()) why->text += L"\n\n" + access->GetLastErrorText();
            return nullptr;
        }
        return d;
    };
    // The connection of the Apply's moment: one released since the sheet opened stores nothing.
    def.oneWrite = OneWriteOver([server] { return server->GetAccessCDS(); });
    // This list gives the order of the pages on the sheet; the order in which they hand over their
    // values is set apart from it in collectOrder.
    def.pages = {
        MakeSheetPage<CPBXServerPropGeneralPage, Data>(
            IDD_SERVER_GENERAL, {},
            [](Data& d) {
                auto* page = new CPBXServerPropGeneralPage(d.server);
                page->LoadConfig(&d.settings, d.access, d.server->GetServerName());
                return page;
            },
            [](CPBXServerPropGeneralPage& page, Data& d) { return page.SaveConfig(&d.settings); }),
        SettingsPage<CPBXServerCommonDialog>(IDD_SERVER_COMMON),
        SettingsPage<CPBXServerPropHoldMusicPage>(IDD_SERVER_HOLD_MUSIC),
        SettingsPage<CPBXServerPropInternalNumbersPage>(IDD_SERVER_INTERNAL_NUMBERS),
        MakeSheetPage<CPBXServerLCRDialog, Data>(IDD_SERVER_LCR, Flag(P::PageLCR), &MakeLCRPage,
                                                 [](CPBXServerLCRDialog& page, Data& d) {
                                                     // The settings come first: if the page refuses them,
                                                     // the rates of the last successful hand-over stay as
                                                     // they are.
                                                     if (!page.SaveConfig(&d.settings)) return false;
                                                     unsigned count = 0;
                                                     // GetEnabledEntryIds hands over an array that this
                                                     // function has to delete. With no enabled entry the
                                                     // count is 0, and Enabled becomes an empty list.
                                                     int* ids = nullptr;
                                                     page.GetEnabledEntryIds(&count, &ids);
                                                     d.rates.Enabled.assign(ids, ids + count);
                                                     delete[] ids;
                                                     d.ratesOnSheet = true;
                                                     return true;
                                                 }),
        SettingsPage<CPBXServerCDRDialog>(IDD_SERVER_CDR),
        MakeSheetPage<CPBXServerPhone, Data>(
            IDD_SERVER_FIRMWARE, Flag(P::PageFirmware),
            [](Data& d) {
                d.access->GetFirmwareUpdateSettings(&d.firmware);
                auto* page = new CPBXServerPhone;
                page->LoadFirmwareSettings(&d.firmware, d.access);
                return page;
            },
            [](CPBXServerPhone& page, Data& d) {
                // A refusal returns before the flag is set, so firmware values that were never
                // accepted do not reach the store through this page.
                if (!page.SaveFirmwareSettings(&d.firmware)) return false;
                d.firmwareOnSheet = true;
                return true;
            }),
        SettingsPage<CPbxServerChargesDialog>(IDD_SERVER_CHARGES),
        MakeSheetPage<CPBXServerPhoneController, Data>(
            IDD_SERVER_PHONE_CONTROLLER, {},
            [](Data& d) {
                auto* page = new CPBXServerPhoneController;
                page->LoadControllerSettings(&d.phoneCtrl, d.access);
                return page;
            },
            [](CPBXServerPhoneController& page, Data& d) {
                // Taken anew at each hand-over, so it can fall back to false, unlike
                // firmwareOnSheet and ratesOnSheet, which stay set once they are true.
                d.controllerChanged = page.m_bChanged != FALSE;
                page.SaveControllerSettings(&d.phoneCtrl);
                return true;
            }),
        SettingsPage<CPBXServerLoginDevice>(IDD_SERVER_LOGIN_DEVICE),
        MakeSheetPage<CPBXServerFallbackDialog, Data>(IDD_SERVER_STANDBY, Flag(P::PageStandby), [](Data& d) {
            // This page has no collecting function and is missing from collectOrder: it gets the
            // server's name and the connection but adds nothing to the Apply. The files page below
            // is built the same way.
            auto* page = new CPBXServerFallbackDialog;
            page->SetServer(d.server->GetServerName(), d.access);
            return page;
        }),
        SettingsPage<CPBXServerCallRecordingDialog>(IDD_SERVER_CALL_RECORDING),
        SettingsPage<CPBXServerNewVoicemailDialog>(IDD_SERVER_VOICEMAIL),
        SettingsPage<CPBXServerMailServerDialog>(IDD_SERVER_MAIL_SERVER),
        MakeSheetPage<CPBXServerPropFilesPage, Data>(IDD_SERVER_FILES, {}, [](Data& d) {
            auto* page = new CPBXServerPropFilesPage;
            page->m_pAccess = d.access;
            return page;
        }),
        MakeSheetPage<CPBXServerPropReportingPage, Data>(
            IDD_SERVER_REPORTING, Flag(P::PageReporting),
            [](Data& d) {
                auto* page = new CPBXServerPropReportingPage;
                page->LoadConfig(&d.settings, d.access);
                return page;
            },
            [](CPBXServerPropReportingPage& page, Data& d) { return page.SaveConfig(&d.settings); }),
        MakeSheetPage<CPBXServerPropConnectedSitesPage, Data>(
            IDD_SERVER_CONNECTED_SITES, {},
            [](Data& d) {
                auto* page = new CPBXServerPropConnectedSitesPage;
                page->LoadSites(d.access);
                return page;
            },
            [](CPBXServerPropConnectedSitesPage& page, Data& d) {
                // Fills two targets, the shared settings and the list of sites to delete; both go
                // to the store in the same write.
                page.TakeMarkedSites(&d.settings, &d.sitesToDelete);
                return true;
            }),
    };
    // The pages hand over their values in the order the save has always taken them.
    def.collectOrder = {IDD_SERVER_GENERAL,     IDD_SERVER_COMMON,          IDD_SERVER_HOLD_MUSIC,
                         IDD_SERVER_VOICEMAIL,   IDD_SERVER_MAIL_SERVER,     IDD_SERVER_INTERNAL_NUMBERS,
                         IDD_SERVER_CDR,         IDD_SERVER_CHARGES,         IDD_SERVER_FIRMWARE,
                         IDD_SERVER_PHONE_CONTROLLER, IDD_SERVER_LOGIN_DEVICE, IDD_SERVER_CALL_RECORDING,
                         IDD_SERVER_REPORTING,   IDD_SERVER_CONNECTED_SITES, IDD_SERVER_LCR};
    // The cast holds because the read function above creates its data as ServerSheetData.
    def.save = [](SheetData& data) { return Save(static_cast<Data&>(data)); };
    // Asks the node for its name at each call, so the text follows a server renamed after the
    // definition was made.
    def.itemName = [server] {
        CString text;
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_SERVER).GetString(), server->GetServerName().GetString());
        return text;
    };
    // The phone controller is a record of its own, saved with the server's settings.
    def.otherRecords = {{QStringLiteral("Phone Controller"), IDS_PHONECTRL_ITEM}};
    return def;
}
