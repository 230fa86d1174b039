/*
 * Ties a facade to its connection through a weak reference, so it counts as valid only while the
 * session is open.
 */
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {

bool CMZFacadeData::Valid() const
{
    const auto s = session.lock();
    return s && s->IsOpen();
}

std::shared_ptr<CMSession> CMZFacade::SessionOrThrow() const
{
    return RequireAs<CMZFacadeData>()->session.lock();
}

} // namespace ZConfigStore
