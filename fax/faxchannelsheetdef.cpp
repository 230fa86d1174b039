/*
 * Describes the property sheet of one fax channel as a set of callbacks around a shared
 * FaxChannelSheetData. Reading fills it from the store, both pages load from and save into its one
 * channel record, and saving hands that record to the node. With "Apply to all" the other channels
 * go along, and after a successful write they are replaced by what was written. The callbacks keep
 * the node as a plain pointer, so it must outlive the definition.
 */
#include "fax/faxchannelsheetdef.h"

#include "fax/faxchannelpropgeneralpage.h"
#include "fax/faxchannelpropnumberspage.h"
#include "fax/faxids.h"
#include "fax/scopepanefaxchannels.h"
#include "store/accesscds.h"

namespace {

struct FaxChannelSheetData : SheetData {
    FaxChannelRecord channel;
    // The other channels as the sheet read them when it opened: "Apply to all" writes against them.
    std::vector<FaxChannelRecord> others;
    // The channels as the Apply wrote them; kept until the Apply has ended.
    std::vector<FaxChannelRecord> written;
    CAccessCDS* access = nullptr;
    BOOL canWrite = FALSE;
    bool applyToAll = false;
};
using ChannelData = FaxChannelSheetData;

} // namespace

SheetDef MakeFaxChannelSheetDef(CScopePaneFaxChannels* node, int channelId)
{
    SheetDef def;
    // Returns null when the store is absent or either read fails. The reason is the store's own
    // error text, or a general one when there is no store or its text is empty.
    def.read = [node, channelId](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<ChannelData>();
        d->access = node->Access();
        d->canWrite = node->CanWrite();
        if (!d->access || !d->access->GetFaxChannelInfo(channelId, &d->channel) || !d->access->GetFaxChannels(&d->others)) {
            if (why) {
                why->captionId = IDS_FAX_CAPTION;
                why->text = d->access ? d->access->GetLastErrorText() : LoadText(IDS_FAX_CHANNEL_NOT_READ);
                if (why->text.IsEmpty())
                    why->text = LoadText(IDS_FAX_CHANNEL_NOT_READ);
            }
            return nullptr;
        }
        // GetFaxChannels fills the list with channels that may include this one, so it is taken
        // out: for channel 2 among 1, 2 and 3, 1 and 3 remain.
        std::erase_if(d->others, [channelId](const FaxChannelRecord& r) { return r.ChannelID == channelId; });
        return d;
    };
    def.pages.push_back(MakeSheetPage<CFaxChannelPropGeneralPage, ChannelData>(
        IDD_FAX_CHANNEL_GENERAL, {},
        [](ChannelData& d) {
            auto* page = new CFaxChannelPropGeneralPage(d.access, d.canWrite);
            page->Load(d.channel);
            return page;
        },
        [](CFaxChannelPropGeneralPage& page, ChannelData& d) { return page.Save(d.channel); }));
    def.pages.push_back(MakeSheetPage<CFaxChannelPropNumbersPage, ChannelData>(
        IDD_FAX_CHANNEL_NUMBERS, {},
        [](ChannelData& d) {
            auto* page = new CFaxChannelPropNumbersPage(d.access, d.canWrite);
            page->Load(d.channel);
            return page;
        },
        [](CFaxChannelPropNumbersPage& page, ChannelData& d) {
            // The page is saved first, because the question below compares the other channels with
            // the new values in d.channel. Any answer but Yes returns false, as a refused page
            // does.
            if (!page.Save(d.channel))
                return false;
            d.applyToAll = page.ApplyToAll();
            if (!d.applyToAll)
                return true;
            // Asked before the Apply's transaction opens: the channels whose reservation it replaces.
            const CString replaced = CScopePaneFaxChannels::ReservationsReplaced(d.channel, d.others);
            if (replaced.IsEmpty())
                return true;
            CString question;
            question.FormatMessage(LoadText(IDS_FAX_APPLY_ALL_RESERVATIONS).GetString(), replaced.GetString());
            return page.MessageBox(question, LoadText(IDS_FAX_CAPTION), MB_YESNO | MB_ICONQUESTION) == IDYES;
        }));
    def.oneWrite = OneWriteOf(node);
    def.save = [node, channelId](SheetData& data) {
        auto& d = static_cast<ChannelData&>(data);
        // A null list limits the save to this channel; otherwise the others are passed as they
        // were read.
        SheetSaveResult result = node->SaveChannel(channelId, d.channel, d.applyToAll ? &d.others : nullptr, d.written);
        if (!result.saved || !d.applyToAll)
            return result;
        // The next "Apply to all" goes on from what this one wrote.
        result.stored = [&d, shown = std::move(result.stored)] {
            // The first written entry is left out: from A, B, C the list becomes B, C. At least
            // one entry must be there, or begin() + 1 would pass the end.
            d.others.assign(d.written.begin() + 1, d.written.end());
            return shown ? shown() : 0u;
        };
        return result;
    };
    // The channel as the list shows it now (after a save, as stored).
    def.itemName = [node, channelId] {
        // Searched anew at each call, so the name follows the node's rows; the text stays empty
        // when the channel is no longer among them.
        CString text;
        for (const FaxChannelRow& row : node->Rows())
            if (row.channel.ChannelID == channelId)
                text.FormatMessage(LoadText(IDS_SHEET_ITEM_FAX_CHANNEL).GetString(), row.channel.Name.GetString());
        return text;
    };
    return def;
}
