#pragma once
// RuleDeskSession: what SetAuthData handed over, and the store connection it opens: the
// console's own connection when the console is logged on to that server with that log-on (the
// store library shares it), else a log-on of the running account. No password is asked or kept.
#include "platform/storeclient/cmlibmanager.h"

#include <QString>

class QWidget;

class RuleDeskSession {
public:
    static RuleDeskSession& Current();
    void Set(const QString& server, const QString& login, int userId);
    int UserId() const { return m_userId; }
    // Connects when needed; false, with the reason shown to the administrator, when it cannot.
    bool Connect(QWidget* owner);
    ZConfigStore::CMLibManager& Manager() { return m_manager; }
    // Whether the administrator may change users.
    bool MayChange();
    // The user's name, for titles.
    QString UserName();
    void Close() { m_manager.Disconnect(); }

private:
    ZConfigStore::CMLibManager m_manager;
    QString m_server, m_login;
    int m_userId = 0;
};

// The text of a store failure.
QString RuleDeskErrorText(const std::exception& e);
