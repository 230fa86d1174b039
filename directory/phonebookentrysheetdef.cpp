#include "directory/phonebookentrysheetdef.h"

#include "directory/directoryids.h"
#include "directory/phonebookfolder.h"

namespace {

struct PhonebookEntrySheetData : SheetData {
    PhonebookEntryValues values;
    BOOL canWrite = FALSE;
};
using Data = PhonebookEntrySheetData;

} // namespace

SheetDef MakePhonebookEntrySheetDef(CPhonebookFolder* node, PhonebookRow* row)
{
    SheetDef def;
    def.read = [node, row](SheetMessage*) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<Data>();
        if (!node->Access() || !node->EntryValues(row, &d->values))
            return nullptr;
        d->canWrite = node->CanWrite();
        return d;
    };
    def.pages.push_back(MakeSheetPage<CPhonebookPropGeneralPage, Data>(
        IDD_PHONEBOOK_GENERAL, {},
        [](Data& d) {
            auto* page = new CPhonebookPropGeneralPage(d.canWrite);
            page->Load(d.values);
            return page;
        },
        [](CPhonebookPropGeneralPage& page, Data& d) { return page.Save(d.values); }));
    def.save = [node, row](SheetData& d) { return node->SaveEntry(row, static_cast<Data&>(d).values); };
    return def;
}
