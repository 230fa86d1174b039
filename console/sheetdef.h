#pragma once
// SheetDef: a node kind's property sheet as data, kept in the kind's own folder. It names the
// pages in sheet order (template id, when the page is offered, how it is made and how it hands
// over its values), how the object is read when the sheet opens and how the collected values are
// saved. CSheetController runs every sheet from its definition.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CBasePropertyPage;

// What a sheet edits, read once when it opens; each node kind derives its own.
struct SheetData {
    virtual ~SheetData() = default;
};

// A text for the administrator: caption and text ids, or a caption id and a composed text.
struct SheetMessage {
    UINT captionId = 0;
    UINT textId = 0;
    CString text;
};

// The answer of a save (or of a wizard's one write).
struct SheetSaveResult {
    bool saved = false;
    // Shown as an error when not saved: the store's text belongs in it.
    SheetMessage failure;
    // What the node refreshes after a save (FolderFlags::Prop... of its OnPropertyChange).
    UINT refresh = 0;
    // What the pages and the node take over from the store once the whole Apply is stored (keys
    // of added rows, lists read again, the node's rows); never run for an Apply that was rolled
    // back. It answers what the node refreshes besides `refresh`.
    std::function<UINT()> stored = {};
};

// Runs a whole save as one store transaction: `save` runs inside it and answers whether all of
// it went through; only then is the transaction committed, else it is rolled back, and what the
// writers renewed in the records they were handed (what the sheet read) is put back, so that the
// next Apply compares with the same read. False when nothing was stored; where the store refused
// the commit itself, *error holds its text.
using OneWrite = std::function<bool(const std::function<bool()>& save, CString* error)>;

struct SheetPageDef {
    UINT templateId = 0;
    // Whether the page is offered (rights, server type, kind of object); null: always.
    std::function<bool(const SheetData&)> offered;
    // Creates the page on the heap and loads it from the data; null when it cannot be made.
    std::function<CBasePropertyPage*(SheetData&)> make;
    // Hands the page's values into the data before a save; false when a check refused them.
    // Null: the page has nothing to save.
    std::function<bool(CBasePropertyPage&, SheetData&)> collect;
};

struct SheetDef {
    std::vector<SheetPageDef> pages;
    // The template ids in the order the pages hand over their values; empty: page order.
    std::vector<UINT> collectOrder;
    // Reads the object; null, with the reason in *why, when it cannot be read: then no sheet opens.
    std::function<std::unique_ptr<SheetData>(SheetMessage* why)> read;
    // Saves what the pages handed over; it runs inside `oneWrite`, so a failure of any part
    // stores nothing of the Apply.
    std::function<SheetSaveResult(SheetData&)> save;
    // The store transaction every Apply of the sheet runs in, from the node's store connection.
    OneWrite oneWrite;
    // The object as the console names it in a message ("server vm"); null: the node's name.
    std::function<CString()> itemName;
    // The store's area of the record the sheet edits ("Port"): a refusal of a record of another
    // area that the save writes as well is not the sheet's record, and is named by `otherItem`.
    // Empty: every refusal is of the sheet's record.
    QString ownArea;
    // Names a refused record of another area from the store's area, name and field: *item as the
    // console names it, *label the field's label (empty keeps the store's). False keeps the text.
    std::function<bool(const QString& area, const QString& name, const QString& field, CString* item, CString* label)> otherItem;
    // Records that belong to the object and that the save writes besides its own (a user's client
    // configuration, a server's phone controller), by the store's area: a refusal of one names it
    // by its words, whose "%1" is the object as `itemName` names it ("the fax client settings of
    // user Anna Berger"); the field by the label of the control that shows it, as for the object's own.
    struct OtherRecord {
        QString area;
        UINT nameId;
        // A record of several rows (a group's members): the row the store names ("1, 2") as the
        // sheet's list names it, from the sheet's data (empty: none), and the words that name it
        // with the object ("%2" the row, "%1" the object).
        std::function<CString(const SheetData&, const QString& storeName)> rowName = {};
        UINT rowNameId = 0;
    };
    std::vector<OtherRecord> otherRecords;
    // The object's name in the sheet's title, where the list's first column does not name it;
    // null: the title the console gave.
    std::function<CString()> titleName;
};

// A page definition with typed functions: Page is the page class, Data the kind's SheetData.
template <typename Page, typename Data>
SheetPageDef MakeSheetPage(UINT templateId, std::function<bool(const Data&)> offered,
                            std::function<Page*(Data&)> make, std::function<bool(Page&, Data&)> collect = {})
{
    SheetPageDef def;
    def.templateId = templateId;
    if (offered)
        def.offered = [offered = std::move(offered)](const SheetData& d) { return offered(static_cast<const Data&>(d)); };
    def.make = [make = std::move(make)](SheetData& d) -> CBasePropertyPage* { return make(static_cast<Data&>(d)); };
    if (collect)
        def.collect = [collect = std::move(collect)](CBasePropertyPage& p, SheetData& d) {
            auto* page = dynamic_cast<Page*>(&p);
            return page ? collect(*page, static_cast<Data&>(d)) : true;
        };
    return def;
}
