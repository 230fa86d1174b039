#pragma once
// Facade of an area whose operations arrive with that area; for now it only connects.
#include "platform/storeclient/cmzfacade.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxClientFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
};

} // namespace ZConfigStore::ZFaxServer
