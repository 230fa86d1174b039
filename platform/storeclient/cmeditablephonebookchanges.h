#pragma once
// What an import does to the editable phonebook, applied in one transaction by
// CMAdminFacade::ImportEditablePhoneBookEntries: first every entry deleted (when asked), then the
// updates by EntryID, then the additions.
#include <vector>
#include <QString>
#include <QVariantList>

namespace ZConfigStore::ZAdmin {

struct CMEditablePhoneBookChanges {
    struct Row {
        int entryId = 0;  // the entry an update changes; not read for an addition
        QString name;
        QString number;
        QString description;
        bool hide = false;
    };
    bool deleteAll = false;
    std::vector<Row> updates;
    // Each update's entry as the writer read it, in the same order: its row's columns in field
    // order (empty: not read). An entry another connection changed or deleted since that read is
    // left as it is.
    std::vector<QVariantList> updatesRead;
    std::vector<Row> additions;
};

} // namespace ZConfigStore::ZAdmin
