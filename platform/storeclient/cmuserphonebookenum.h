#pragma once
// The entries of users' own phonebooks.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmuserphonebookentry.h"

#include <QString>
#include <vector>

namespace ZConfigStore::ZUsers {

class CMUserPhonebookEnum : public CMZEnumT<CMUserPhonebookEntry, CMUserPhonebookPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    struct Row {
        QString name, number, description;
    };
    // One user's entries, in the order they were added.
    void ExecuteUserFilter(int userId);
    // Puts rows in place of every entry the user had, in one transaction; an entry the rows hold as
    // it is stays, unwritten.
    void ReplaceUserEntries(int userId, const std::vector<Row>& rows);
};

} // namespace ZConfigStore::ZUsers
