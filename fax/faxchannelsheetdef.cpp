#include "fax/faxchannelsheetdef.h"

#include "fax/faxchannelpropgeneralpage.h"
#include "fax/faxchannelpropnumberspage.h"
#include "fax/faxids.h"
#include "fax/scopepanefaxchannels.h"
#include "store/accesscds.h"

namespace {

struct FaxChannelSheetData : SheetData {
    FaxChannelRecord channel;
    CAccessCDS* access = nullptr;
    BOOL canWrite = FALSE;
    bool applyToAll = false;
};
using ChannelData = FaxChannelSheetData;

} // namespace

SheetDef MakeFaxChannelSheetDef(CScopePaneFaxChannels* node, int channelId)
{
    SheetDef def;
    def.read = [node, channelId](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<ChannelData>();
        d->access = node->Access();
        d->canWrite = node->CanWrite();
        if (!d->access || !d->access->GetFaxChannelInfo(channelId, &d->channel)) {
            if (why) {
                why->captionId = IDS_FAX_CAPTION;
                why->text = d->access ? d->access->GetLastErrorText() : LoadText(IDS_FAX_CHANNEL_NOT_READ);
                if (why->text.IsEmpty())
                    why->text = LoadText(IDS_FAX_CHANNEL_NOT_READ);
            }
            return nullptr;
        }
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
            if (!page.Save(d.channel))
                return false;
            d.applyToAll = page.ApplyToAll();
            return true;
        }));
    def.save = [node, channelId](SheetData& data) {
        auto& d = static_cast<ChannelData&>(data);
        return node->SaveChannel(channelId, d.channel, d.applyToAll);
    };
    // The channel as the list shows it now (after a save, as stored).
    def.itemName = [node, channelId] {
        CString text;
        for (const FaxChannelRow& row : node->Rows())
            if (row.channel.ChannelID == channelId)
                text.FormatMessage(LoadText(IDS_SHEET_ITEM_FAX_CHANNEL).GetString(), row.channel.Name.GetString());
        return text;
    };
    return def;
}
