#pragma once
// A printer the fax service offers, as it publishes it.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxPrinterEntry : public CMZEntry {
public:
    enum Field { FaxPrinterID, Name, Gateway, Description };
    static const CMZTableDef& Definition();
    CMFaxPrinterEntry() : CMZEntry(Definition()) {}
    explicit CMFaxPrinterEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(FaxPrinterID, FaxPrinterID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Gateway, Gateway)
    CMZ_TEXT(Description, Description)
};

CMZ_DECLARE_COLLECTIONS(CMFaxPrinter)

} // namespace ZConfigStore::ZFaxServer
