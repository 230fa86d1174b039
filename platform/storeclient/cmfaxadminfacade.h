#pragma once
// The fax server's administration: what the fax service publishes.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmfaxprinterentry.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxAdminFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    // The printers the fax service publishes, in store order.
    CMFaxPrinterPrimaryCollection EnumFaxPrinters() const;
};

} // namespace ZConfigStore::ZFaxServer
