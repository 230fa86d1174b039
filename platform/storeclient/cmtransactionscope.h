#pragma once
// Several writes that must land together: everything the library writes while a scope is open
// commits with Complete, or rolls back when the scope ends without it (a failure thrown through).
// Scopes nest; only the outermost one commits.
#include <memory>
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore {

class CMLibManager;

class CMTransactionScope {
public:
    explicit CMTransactionScope(CMLibManager& manager);
    explicit CMTransactionScope(std::shared_ptr<CMSession> session);
    ~CMTransactionScope();
    CMTransactionScope(const CMTransactionScope&) = delete;
    CMTransactionScope& operator=(const CMTransactionScope&) = delete;

    void Complete();

private:
    std::shared_ptr<CMSession> m_session;
    bool m_done = false;
};

} // namespace ZConfigStore
