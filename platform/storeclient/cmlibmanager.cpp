/*
 * Connects to a server's store on demand and hands out facades and enumerators that work on that
 * connection. Each getter goes through Session(), which returns the open session or finds the
 * server in the directory, then borrows a matching session from the process-wide pool or logs on
 * anew. Settings therefore have to be in place before the first getter is called. Whether the
 * session was borrowed decides if Disconnect closes it or merely lets go of it.
 */
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmaccessprofileenum.h"
#include "platform/storeclient/cmfeatureprofileenum.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmgroupenum.h"
#include "platform/storeclient/cmadminprofileenum.h"
#include "platform/storeclient/cmglobalconfigenum.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmfilesfacade.h"
#include "platform/storeclient/cmreportingfacade.h"
#include "platform/storeclient/cmfaxadminfacade.h"
#include "platform/storeclient/cmfaxclientfacade.h"
#include "platform/storeclient/cmfirmwareenum.h"
#include "platform/storeclient/cmuserenum.h"
#include "platform/storeclient/cminternalnumberenum.h"
#include "platform/storeclient/cmpublicnumberenum.h"
#include "platform/storeclient/cmportbundleenum.h"
#include "platform/storeclient/cmeditablephonebookenum.h"
#include "platform/storeclient/cmuserphonebookenum.h"
#include "platform/storeclient/cmlocationenum.h"

#include <QThread>
#include <map>
#include <mutex>

namespace ZConfigStore {

// What the next log-on will use. The password is the exception to settings that last: Session()
// wipes it once a session has been obtained.
struct CMLibManager::Settings {
    QString server;
    int protocol = 1;
    bool pooling = true;
    bool owner = false;
    int mode = IntegratedAccount;
    QString user;
    QString password;
};

CMLibManager::CMLibManager(bool) : m_settings(std::make_unique<Settings>())
{
}

namespace {
// Logged-on connections that other managers of this process may share: a component opening the
// same server with the same log-on works on the console's connection, without asking for the
// password again. A connection belongs to the thread that opened it, so only that thread's
// managers share it.
struct PooledSession {
    // Weak, so the pool keeps no connection alive: once the managers and other holders let go,
    // lock() gives null and the entry counts as absent.
    std::weak_ptr<CMSession> session;
    QThread* thread = nullptr;
};
// Held for each lookup and each entry in Pool(), since managers on different threads share the one
// map.
std::mutex& PoolMutex()
{
    static std::mutex m;
    return m;
}
std::map<QString, PooledSession>& Pool()
{
    static std::map<QString, PooledSession> pool;
    return pool;
}
// The server as the directory names it now (its store and key file), and the log-on.
QString PoolKey(const QString& server, const QString& store, const QString& keyFile, int mode, const QString& user)
{
    // Two managers share only if all five parts agree. The server name is case-folded, so Alpha
    // and alpha meet in one entry, while the user name is compared as typed.
    return QStringList{server.toCaseFolded(), store, keyFile, QString::number(mode), user}.join(QLatin1Char('\n'));
}
} // namespace

// Destroying the manager that opened a connection closes it for its borrowers too; destroying a
// borrower leaves it open.
CMLibManager::~CMLibManager()
{
    Disconnect();
}

namespace {
// Setting a value that is already there keeps the connection, so callers may repeat their settings
// freely. A real change drops it, and the next getter connects with the new value.
template <typename T> void Change(T& member, const T& value, CMLibManager* manager)
{
    if (member == value)
        return;
    member = value;
    manager->Disconnect();
}
} // namespace

void CMLibManager::set_WSBaseUrl(const wchar_t* serverName) { Change(m_settings->server, CMObject::FromWide(serverName), this); }
wchar_t* CMLibManager::get_WSBaseUrlPTR() const { return CMObject::AllocString(m_settings->server); }
void CMLibManager::set_BaseProtocol(int protocol) { Change(m_settings->protocol, protocol, this); }
int CMLibManager::get_BaseProtocol() const { return m_settings->protocol; }
// Pooling and ownership do not go through Change: they leave an open connection as it is and count
// only when Session() next has to connect.
void CMLibManager::set_PoolingEnabled(BOOL enabled) { m_settings->pooling = enabled != FALSE; }
BOOL CMLibManager::get_PoolingEnabled() const { return m_settings->pooling ? TRUE : FALSE; }
void CMLibManager::set_OwnsConnection(BOOL owns) { m_settings->owner = owns != FALSE; }
void CMLibManager::set_AuthenticationMode(int mode) { Change(m_settings->mode, mode, this); }
int CMLibManager::get_AuthenticationMode() const { return m_settings->mode; }
void CMLibManager::set_Username(const wchar_t* name) { Change(m_settings->user, CMObject::FromWide(name), this); }
void CMLibManager::set_Password(const wchar_t* password)
{
    // No comparison with the old value here: after a log-on the stored password is empty, so it
    // could not tell whether the new one differs.
    m_settings->password = CMObject::FromWide(password);
    Disconnect();
}

void CMLibManager::Disconnect()
{
    // May be called repeatedly; without a session it only clears the flag. The flag must be read
    // before it is cleared, or a borrowed connection would be closed under its opener.
    if (m_session) {
        // A shared connection stays open for the manager that opened it.
        if (!m_borrowed)
            m_session->Close();
        m_session.reset();
    }
    m_borrowed = false;
}

void CMLibManager::UseSession(std::shared_ptr<CMSession> session)
{
    // Disconnect also clears m_borrowed, so the manager treats the given session as its own and
    // will close it. The session is not entered in the pool.
    Disconnect();
    m_session = std::move(session);
}

CMSessionTicket CMLibManager::TicketForThread() const
{
    if (!IsConnected())
        throw CMZSecurityException(QStringLiteral("There is no log-on to hand to another thread."));
    return m_session->TicketForThread();
}

void CMLibManager::OpenTicket(CMSessionTicket ticket)
{
    // The ticket is opened before UseSession runs, so if that throws, the present connection stays
    // in use.
    UseSession(CMSession::OpenTicket(std::move(ticket)));
}

BOOL CMLibManager::IsConnected() const
{
    return m_session && m_session->IsOpen() ? TRUE : FALSE;
}

std::shared_ptr<CMSession> CMLibManager::Session()
{
    // A session that has been closed elsewhere, for example by the manager it was borrowed from,
    // fails this test and is replaced below.
    if (m_session && m_session->IsOpen())
        return m_session;
    m_session.reset();
    const QString name = m_settings->server;
    if (!CMServerDirectory::IsValidName(name))
        throw CMException(QStringLiteral("UriFormatException"), QStringLiteral("\"%1\" is not a usable server name.").arg(name));
    // Looked up again for each new connection, so a changed directory entry takes effect and,
    // through the store and key file in the pool key, no longer matches sessions of the old store.
    const auto entry = CMServerDirectory::Find(name);
    if (!entry)
        throw CMException(QStringLiteral("SocketException"),
                          QStringLiteral("The server %1 is not known. Add it to the server directory with \"quadrel-store create\".").arg(name));
    const auto location = CMStoreLocation::Parse(entry->store);
    if (!location)
        throw CMException(QStringLiteral("ConfigurationErrorsException"),
                          QStringLiteral("The server directory entry of %1 does not name a store.").arg(name));
    // The user name enters the key only for a store account; in the other mode a name left in the
    // settings would needlessly keep managers from sharing.
    const QString key = PoolKey(name, entry->store, entry->keyFile, m_settings->mode, m_settings->mode == StoreAccount ? m_settings->user : QString());
    // An owner skips this search and logs on itself, yet still offers its session to others
    // further down.
    if (m_settings->pooling && !m_settings->owner) {
        std::lock_guard<std::mutex> lock(PoolMutex());
        const auto it = Pool().find(key);
        // Locking yields a strong reference, so the session cannot vanish between the checks and
        // its use. It must also be open and belong to the calling thread.
        std::shared_ptr<CMSession> shared = it != Pool().end() ? it->second.session.lock() : nullptr;
        if (shared && shared->IsOpen() && it->second.thread == QThread::currentThread()) {
            // A borrowed session needs no password. Filling comes before clearing because clear()
            // alone gives up the buffer without overwriting its characters.
            m_settings->password.fill(u'\0');
            m_settings->password.clear();
            m_session = std::move(shared);
            m_borrowed = true;
            return m_session;
        }
    }
    // Runs without the pool mutex, so a slow log-on does not hold up other threads. If it throws,
    // the pool is untouched and the settings remain for another try.
    auto session = CMSession::Connect(*location, entry->keyFile, name, m_settings->mode, m_settings->user, m_settings->password);
    // The password has done its work; it is not kept.
    m_settings->password.fill(u'\0');
    m_settings->password.clear();
    m_session = std::move(session);
    m_borrowed = false;
    if (m_settings->pooling) {
        std::lock_guard<std::mutex> lock(PoolMutex());
        // A key has one entry, so the latest log-on replaces an earlier one, even one made on
        // another thread.
        Pool()[key] = PooledSession{m_session, QThread::currentThread()};
    }
    return m_session;
}

namespace {
// Callers pass Session() as the argument, so connecting, and any exception from it, comes before
// the facade is built.
template <typename TFacade> TFacade MakeFacade(const char* type, const std::shared_ptr<CMSession>& s)
{
    return TFacade(std::make_shared<CMZFacadeData>(type, s));
}
// The definition selects the table the enumerator works on. No filter is run here, so the caller
// has to run one before reading rows.
template <typename TEnum> TEnum MakeEnum(const CMZTableDef& def, const std::shared_ptr<CMSession>& s)
{
    return TEnum(std::make_shared<CMZEnumData>(def, s));
}
} // namespace

ZAdmin::CMAdminFacade CMLibManager::GetAdminFacade()
{
    return MakeFacade<ZAdmin::CMAdminFacade>("CMAdminFacade", Session());
}

ZAdmin::CMGlobalConfigItems CMLibManager::GetGlobalConfigItems()
{
    return MakeFacade<ZAdmin::CMGlobalConfigItems>("CMGlobalConfigItems", Session());
}

ZAdmin::CMGlobalConfigEnum CMLibManager::GetGlobalConfigEnum()
{
    // Unlike the other enumerators, this one is handed out already filled and moved to its first
    // entry.
    auto e = MakeEnum<ZAdmin::CMGlobalConfigEnum>(ZAdmin::CMGlobalConfigEntry::Definition(), Session());
    e.ExecuteAllFilter();
    e.MoveFirst();
    return e;
}

ZAdmin::CMAdminProfileEnum CMLibManager::GetAdminProfileEnum()
{
    return MakeEnum<ZAdmin::CMAdminProfileEnum>(ZAdmin::CMAdminProfileEntry::Definition(), Session());
}

ZAdmin::CMFirmwareEnum CMLibManager::GetFirmwareEnum()
{
    return MakeEnum<ZAdmin::CMFirmwareEnum>(ZAdmin::CMFirmwareEntry::Definition(), Session());
}

ZUsers::CMUserEnum CMLibManager::GetUserEnum()
{
    return MakeEnum<ZUsers::CMUserEnum>(ZUsers::CMUserEntry::Definition(), Session());
}

ZUsers::CMGroupEnum CMLibManager::GetGroupEnum()
{
    return MakeEnum<ZUsers::CMGroupEnum>(ZUsers::CMGroupEntry::Definition(), Session());
}

ZUsers::CMInternalNumberEnum CMLibManager::GetInternalNumberEnum()
{
    // GetNextInternalNumberPTR works on this enumerator straight away, since it needs the session
    // but no rows.
    return MakeEnum<ZUsers::CMInternalNumberEnum>(ZUsers::CMInternalNumberEntry::Definition(), Session());
}

ZUsers::CMPublicNumberEnum CMLibManager::GetPublicNumberEnum()
{
    return MakeEnum<ZUsers::CMPublicNumberEnum>(ZUsers::CMPublicNumberEntry::Definition(), Session());
}

ZPortBundle::CMPortBundleEnum CMLibManager::GetPortBundleEnum()
{
    return MakeEnum<ZPortBundle::CMPortBundleEnum>(ZPortBundle::CMPortBundleEntry::Definition(), Session());
}

ZUsers::CMAccessProfileEnum CMLibManager::GetAccessProfileEnum()
{
    return MakeEnum<ZUsers::CMAccessProfileEnum>(ZUsers::CMAccessProfileEntry::Definition(), Session());
}

ZUsers::CMFeatureProfileEnum CMLibManager::GetFeatureProfileEnum()
{
    return MakeEnum<ZUsers::CMFeatureProfileEnum>(ZUsers::CMFeatureProfileEntry::Definition(), Session());
}

ZFiles::CMFilesFacade CMLibManager::GetFilesFacade()
{
    return MakeFacade<ZFiles::CMFilesFacade>("CMFilesFacade", Session());
}

ZReporting::CMReportingFacade CMLibManager::GetReportingFacade()
{
    return MakeFacade<ZReporting::CMReportingFacade>("CMReportingFacade", Session());
}

ZFaxServer::CMFaxAdminFacade CMLibManager::GetFaxAdminFacade()
{
    return MakeFacade<ZFaxServer::CMFaxAdminFacade>("CMFaxAdminFacade", Session());
}

ZFaxServer::CMFaxClientFacade CMLibManager::GetFaxClientFacade()
{
    return MakeFacade<ZFaxServer::CMFaxClientFacade>("CMFaxClientFacade", Session());
}

ZAdmin::CMEditablePhonebookEnum CMLibManager::GetEditablePhonebookEnum()
{
    return MakeEnum<ZAdmin::CMEditablePhonebookEnum>(ZAdmin::CMEditablePhonebookEntry::Definition(), Session());
}

ZUsers::CMUserPhonebookEnum CMLibManager::GetUserPhonebookEnum()
{
    return MakeEnum<ZUsers::CMUserPhonebookEnum>(ZUsers::CMUserPhonebookEntry::Definition(), Session());
}

ZLocations::CMLocationEnum CMLibManager::GetLocationEnum()
{
    return MakeEnum<ZLocations::CMLocationEnum>(ZLocations::CMLocationEntry::Definition(), Session());
}

} // namespace ZConfigStore
