#pragma once
// Library side: builds the value lists an enumerator hands out, one query per list asked for.
#include <memory>
#include "platform/storeclient/cmvaluelistcollection.h"

namespace ZConfigStore {

class CMSession;

class CMValueListQuery {
public:
    // One list an enumerator offers: the bit that asks for it, its name, and its query, which
    // selects key, text, description and (for other sites' parties) the site, in list order.
    struct Spec {
        int bit;
        const char* name;
        const char* sql;
    };
    static CMValueListCollection Build(const std::shared_ptr<CMSession>& session, const Spec* specs, int count,
                                       int selector);
};

} // namespace ZConfigStore
