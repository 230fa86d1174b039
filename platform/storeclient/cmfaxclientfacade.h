#pragma once
// What the fax server allows its clients.
#include "platform/storeclient/cmzfacade.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxClientFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    // The three client permissions of the server's settings (a value never written allows):
    // keep failed faxes, keep sent faxes, attach the entire fax.
    void GetServerTransmitReportingRestrictions(bool& keepFailed, bool& keepSent, bool& attachEntire) const;
};

} // namespace ZConfigStore::ZFaxServer
