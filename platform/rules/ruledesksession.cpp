/*
 * Keeps the one store connection of the rule editor and the user it is opened for. Set stores
 * server, log-on and user id, Connect turns them into manager settings and opens the session, and
 * MayChange and UserName then ask through the same manager. Only Connect reports a failure to the
 * administrator; the two questions turn one into "no" or an empty name.
 */
#include "platform/rules/ruledesksession.h"

#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserenum.h"

#include <QMessageBox>

namespace {
// The store's change right on users.
constexpr int kRoleChangeUsers = 1;
const QString kStoreAccountPrefix = QStringLiteral("quadrel:");
} // namespace

// Store exceptions go through the library's trace source, which gives the text for the box; for
// any other exception what() is read in the local 8-bit encoding.
QString RuleDeskErrorText(const std::exception& e)
{
    if (const auto* store = dynamic_cast<const ZConfigStore::CMException*>(&e))
        return ZConfigStore::CMZExternalTraceSource::GetSource(L"Rules", L"RuleDesk").TraceForBox(L"Store", *store);
    return QString::fromLocal8Bit(e.what());
}

// The static local is built on the first call and shared by the whole process.
RuleDeskSession& RuleDeskSession::Current()
{
    static RuleDeskSession session;
    return session;
}

// The comparison must come before the new values are stored. Another user id alone keeps the
// connection, since only server and log-on decide which connection is needed.
void RuleDeskSession::Set(const QString& server, const QString& login, int userId)
{
    if (server != m_server || login != m_login)
        m_manager.Disconnect();
    m_server = server;
    m_login = login;
    m_userId = userId;
}

bool RuleDeskSession::Connect(QWidget* owner)
{
    try {
        // All settings are made before Session() is called, which uses them.
        m_manager.set_WSBaseUrl(m_server.toStdWString().c_str());
        m_manager.set_PoolingEnabled(TRUE);
        // An empty log-on means the running account; otherwise "anna" is sent as "quadrel:anna".
        if (m_login.isEmpty()) {
            m_manager.set_AuthenticationMode(ZConfigStore::CMLibManager::IntegratedAccount);
        } else {
            m_manager.set_AuthenticationMode(ZConfigStore::CMLibManager::StoreAccount);
            const QString user = kStoreAccountPrefix + m_login;
            m_manager.set_Username(user.toStdWString().c_str());
        }
        // Called for its effect: the result is dropped, and a failure arrives as an exception.
        m_manager.Session();
        return true;
    } catch (const std::exception& e) {
        QMessageBox::warning(owner, QObject::tr("Rule Editor"), RuleDeskErrorText(e));
        return false;
    }
}

bool RuleDeskSession::MayChange()
{
    try {
        return m_manager.Session()->HasRole(kRoleChangeUsers);
    } catch (const std::exception&) {
        // A right that cannot be confirmed counts as not held.
        return false;
    }
}

// Loads just this one user into an enumerator and copies the name before releasing it. A failure
// gives an empty string, as the name only serves titles.
QString RuleDeskSession::UserName()
{
    try {
        ZConfigStore::ZUsers::CMUserEnum users = m_manager.GetUserEnum();
        users.AddUserToEnumByUserID(m_userId);
        wchar_t* name = users.GetCurrentObject().get_NamePTR();
        const QString text = name ? QString::fromWCharArray(name) : QString();
        ZConfigStore::CMObject::ReleaseString(name);
        return text;
    } catch (const std::exception&) {
        return QString();
    }
}
