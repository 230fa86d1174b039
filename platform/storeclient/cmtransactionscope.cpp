/*
 * Begins a transaction on the session when a scope is constructed and ends it through Commit in
 * Complete or, if Complete was not reached, through Rollback in the destructor.
 */
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmsession.h"

namespace ZConfigStore {

CMTransactionScope::CMTransactionScope(CMLibManager& manager) : CMTransactionScope(manager.Session())
{
}

CMTransactionScope::CMTransactionScope(std::shared_ptr<CMSession> session) : m_session(std::move(session))
{
    // The session must not be null. If Begin throws, the scope was never constructed, so its
    // destructor does not run and no Rollback follows.
    m_session->Begin();
}

CMTransactionScope::~CMTransactionScope()
{
    if (!m_done)
        m_session->Rollback();
}

void CMTransactionScope::Complete()
{
    if (m_done)
        return;
    // Set ahead of Commit: once Commit has been tried, the destructor no longer calls Rollback,
    // even if Commit throws.
    m_done = true;
    m_session->Commit();
}

} // namespace ZConfigStore
