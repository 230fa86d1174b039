#pragma once
// A logged-on session's leave to open one more connection for another thread: the same store,
// the same administrator, the same rights and store key, without a second log-on dialogue.
// CMSession::TicketForThread makes it on the session's own thread; CMSession::OpenTicket opens it
// on the thread that will use the connection, which alone may use and close it. A ticket opens
// once; on PostgreSQL it carries the connection's password (the one libpq already holds for it)
// only until then, and wipes it when it goes.
#include <QString>
#include "platform/storeclient/cmstoreschema.h"

namespace ZConfigStore {

class CMSessionTicket {
public:
    CMSessionTicket() = default;
    ~CMSessionTicket();
    CMSessionTicket(CMSessionTicket&& other) noexcept;
    CMSessionTicket& operator=(CMSessionTicket&& other) noexcept;
    CMSessionTicket(const CMSessionTicket&) = delete;
    CMSessionTicket& operator=(const CMSessionTicket&) = delete;

    // False for an empty ticket and for one already opened.
    bool IsValid() const { return !m_sourceConnection.isEmpty(); }
    QString ServerName() const { return m_serverName; }
    QString Identity() const { return m_identity; }

private:
    friend class CMSession;
    void Wipe();

    QString m_sourceConnection; // the QtSql connection the clone copies its parameters from
    QString m_serverName;
    QString m_keyFile;
    CMStoreSchema::Dialect m_dialect = CMStoreSchema::SQLite;
    int m_logOnMode = 0;
    QString m_identity;
    QString m_role;     // PostgreSQL: the database role the session logged on as
    QString m_password; // PostgreSQL: what the connection was opened with, if anything
};

} // namespace ZConfigStore
