#pragma once
// The entries of the editable phonebook, in the order they were added.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmeditablephonebookentry.h"

namespace ZConfigStore::ZAdmin {

class CMEditablePhonebookEnum : public CMZEnumT<CMEditablePhonebookEntry, CMEditablePhonebookPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // Every entry; the cursor stands before the first.
    void ExecuteFilter() { ExecuteAllFilter(); }
};

} // namespace ZConfigStore::ZAdmin
