/*
 * Describes an entry's sheet as a set of callbacks: read fills a data object, the page is loaded
 * from it and saved back into it, and save passes its values to the node. The callbacks keep plain
 * pointers to node and row, so both have to outlive the sheet.
 */
#include "directory/phonebookentrysheetdef.h"

#include "directory/directoryids.h"
#include "directory/phonebookfolder.h"
#include "store/accesscds.h"

#include <memory>

namespace {

struct PhonebookEntrySheetData : SheetData {
    PhonebookEntryValues values;
    BOOL canWrite = FALSE;
};
using PhonebookEntryData = PhonebookEntrySheetData;

} // namespace

SheetDef MakePhonebookEntrySheetDef(CPhonebookFolder* node, PhonebookRow* row)
{
    SheetDef def;
    def.read = [node, row](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<PhonebookEntryData>();
        // A null result means there is nothing to show; EntryValues puts the reason in why when
        // the store read fails.
        if (!node->Access() || !node->EntryValues(row, &d->values, why))
            return nullptr;
        d->canWrite = node->CanWrite();
        return d;
    };
    def.pages.push_back(MakeSheetPage<CPhonebookPropGeneralPage, PhonebookEntryData>(
        IDD_PHONEBOOK_GENERAL, {},
        [](PhonebookEntryData& d) {
            auto* page = new CPhonebookPropGeneralPage(d.canWrite);
            page->Load(d.values);
            return page;
        },
        [](CPhonebookPropGeneralPage& page, PhonebookEntryData& d) { return page.Save(d.values); }));
    def.oneWrite = OneWriteOf(node);
    def.save = [node, row](SheetData& d) { return node->SaveEntry(row, static_cast<PhonebookEntryData&>(d).values); };
    // The entry as the list names it, not by a name another console gave it meanwhile.
    def.itemName = [row] {
        CString text;
        // A deleted entry's row has no record any more, so the title falls back to an empty name.
        text.FormatMessage(LoadText(IDS_SHEET_ITEM_PHONEBOOK_ENTRY).GetString(), row->record && row->record->Name ? row->record->Name : L"");
        return text;
    };
    return def;
}
