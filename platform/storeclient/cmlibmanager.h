#pragma once
// The connection to one server's store. The settings take effect at the next hand-out of a facade
// or enumerator, which connects and logs on: the server name is looked up in the server directory
// (CMServerDirectory); authentication mode 1 is a store account ("quadrel:" and its name, with
// its password), mode 2 the Linux account running the program. Changing a setting closes the
// connection; the proxies handed out before then go stale.
#include <memory>
#include "platform/storeclient/cmobject.h"
#include "platform/storeclient/cmsessionticket.h"

namespace ZConfigStore {
namespace ZAdmin { class CMEditablePhonebookEnum; class CMAdminFacade; class CMAdminProfileEnum; class CMGlobalConfigEnum; class CMGlobalConfigItems; class CMFirmwareEnum; }
namespace ZUsers { class CMAccessProfileEnum; class CMFeatureProfileEnum; class CMUserEnum; class CMGroupEnum; class CMInternalNumberEnum; class CMPublicNumberEnum; class CMUserPhonebookEnum; }
namespace ZPortBundle { class CMPortBundleEnum; }
namespace ZLocations { class CMLocationEnum; }
namespace ZFiles { class CMFilesFacade; }
namespace ZReporting { class CMReportingFacade; }
namespace ZFaxServer { class CMFaxAdminFacade; class CMFaxClientFacade; }

class CMLibManager {
public:
    // The flag is kept for the callers' sake; the manager is always ready to use.
    explicit CMLibManager(bool initialise = true);
    ~CMLibManager();
    CMLibManager(const CMLibManager&) = delete;
    CMLibManager& operator=(const CMLibManager&) = delete;

    enum AuthenticationMode { StoreAccount = 1, IntegratedAccount = 2 };

    void set_WSBaseUrl(const wchar_t* serverName);
    wchar_t* get_WSBaseUrlPTR() const;
    void set_BaseProtocol(int protocol);
    int get_BaseProtocol() const;
    // With pooling (the default) a log-on is shared: another manager of this process and thread
    // that opens the same server with the same log-on works on this connection, without a
    // password; closing it is left to the manager that opened it.
    void set_PoolingEnabled(BOOL enabled);
    BOOL get_PoolingEnabled() const;
    // A manager that owns its connection (the console's) always logs on by itself, with the rights
    // the store gives now, and offers the connection to the others.
    void set_OwnsConnection(BOOL owns);
    void set_AuthenticationMode(int mode);
    int get_AuthenticationMode() const;
    // "quadrel:" followed by the store account's name.
    void set_Username(const wchar_t* name);
    // Kept only until the log-on has used it.
    void set_Password(const wchar_t* password);

    // Each connects first when not connected. Failures: CMException "UriFormatException" (a server
    // name that cannot be one), "SocketException" (no such server in the directory, or its
    // database cannot be reached), "SchemaVersionException" (the store is of a newer schema),
    // CMZSecurityException (log-on refused).
    ZAdmin::CMAdminFacade GetAdminFacade();
    ZAdmin::CMGlobalConfigItems GetGlobalConfigItems();
    ZAdmin::CMGlobalConfigEnum GetGlobalConfigEnum();
    ZAdmin::CMAdminProfileEnum GetAdminProfileEnum();
    ZAdmin::CMFirmwareEnum GetFirmwareEnum();
    ZUsers::CMUserEnum GetUserEnum();
    ZUsers::CMGroupEnum GetGroupEnum();
    ZUsers::CMInternalNumberEnum GetInternalNumberEnum();
    ZUsers::CMPublicNumberEnum GetPublicNumberEnum();
    ZPortBundle::CMPortBundleEnum GetPortBundleEnum();
    ZUsers::CMAccessProfileEnum GetAccessProfileEnum();
    ZUsers::CMFeatureProfileEnum GetFeatureProfileEnum();
    ZAdmin::CMEditablePhonebookEnum GetEditablePhonebookEnum();
    ZUsers::CMUserPhonebookEnum GetUserPhonebookEnum();
    ZLocations::CMLocationEnum GetLocationEnum();
    ZFiles::CMFilesFacade GetFilesFacade();
    ZReporting::CMReportingFacade GetReportingFacade();
    ZFaxServer::CMFaxAdminFacade GetFaxAdminFacade();
    ZFaxServer::CMFaxClientFacade GetFaxClientFacade();

    // Closes the connection; every proxy handed out goes stale.
    void Disconnect();
    // The connection, opened and logged on when needed (library side and the tool).
    std::shared_ptr<CMSession> Session();
    BOOL IsConnected() const;
    // Works on a session opened elsewhere (quadrel-store on the owner's session of a shared store).
    void UseSession(std::shared_ptr<CMSession> session);

    // Another thread's connection as the administrator logged on here (CMSession::TicketForThread).
    // Never logs on by itself: refused (CMZSecurityException) when not connected.
    CMSessionTicket TicketForThread() const;
    // Opens the ticket on the calling thread and works on that connection; the manager then
    // belongs to this thread. It keeps no log-on settings, so a lost connection is not opened
    // again under another account.
    void OpenTicket(CMSessionTicket ticket);

private:
    struct Settings;
    std::unique_ptr<Settings> m_settings;
    std::shared_ptr<CMSession> m_session;
    bool m_borrowed = false; // the connection is another manager's
};

} // namespace ZConfigStore
