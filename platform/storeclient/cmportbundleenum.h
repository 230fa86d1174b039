#pragma once
// The trunk groups (port bundles) of the telephone server; for now the value lists their pages
// choose from.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmvaluelistcollection.h"

namespace ZConfigStore::ZPortBundle {

// The lists getValueLists can produce; several may be asked for at once.
enum CMValueLists {
    CMValueListLocationID = 2,
    CMValueListProfileID = 4,
    CMValueListUserID = 8,
    CMValueListGroupID = 16,
};

class CMPortBundleEnum : public CMZFacade {
public:
    using CMZFacade::CMZFacade;
    CMValueListCollection getValueLists(int selector) const;
};

} // namespace ZConfigStore::ZPortBundle
