/*
 * Passes a ticket's fields from one holder to the next, leaving the source invalid; construction
 * goes through assignment, and the destructor wipes what is still held.
 */
#include "platform/storeclient/cmsessionticket.h"

#include <utility>

namespace ZConfigStore {

CMSessionTicket::~CMSessionTicket()
{
    Wipe();
}

CMSessionTicket::CMSessionTicket(CMSessionTicket&& other) noexcept
{
    *this = std::move(other);
}

CMSessionTicket& CMSessionTicket::operator=(CMSessionTicket&& other) noexcept
{
    // Without this test a self-move would wipe the ticket's own password and connection name
    // before taking them over.
    if (this == &other)
        return *this;
    Wipe();
    m_sourceConnection = std::exchange(other.m_sourceConnection, QString());
    m_serverName = std::exchange(other.m_serverName, QString());
    m_keyFile = std::exchange(other.m_keyFile, QString());
    m_dialect = other.m_dialect;
    m_logOnMode = std::exchange(other.m_logOnMode, 0);
    m_identity = std::exchange(other.m_identity, QString());
    m_role = std::exchange(other.m_role, QString());
    // Moved, not copied: the text stays in one buffer, which the last holder wipes.
    m_password = std::exchange(other.m_password, QString());
    return *this;
}

void CMSessionTicket::Wipe()
{
    m_password.fill(u'\0');
    m_password.clear();
    // IsValid tests only this name, so clearing it makes the ticket invalid.
    m_sourceConnection.clear();
}

} // namespace ZConfigStore
