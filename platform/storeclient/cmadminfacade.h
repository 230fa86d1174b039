#pragma once
// The administration service of a store: the logged-on administrator, the rights, the
// administrators and their profiles, the connected sites, product and server information.
// Operations with a trailing result code write 0 on success and a negative value on failure.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmzintlist.h"
#include "platform/storeclient/cmadminuserentry.h"
#include "platform/storeclient/cmadminprofileentry.h"
#include "platform/storeclient/cmconnectedsiteentry.h"
#include "platform/storeclient/cmproductinfo.h"
#include "platform/storeclient/cmrecordingcodec.h"

namespace ZConfigStore::ZAdmin {

class CMAdminFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;

    // Whether the logged-on administrator holds the role (0 to 56; any other number: FALSE).
    BOOL HasRole(int role) const;
    // Throws a CMZBaseException when the store asks for a newer client than this library.
    void CheckClientVersion() const;
    // The logged-on administrator's AdminUserID.
    int GetCurrentUserID() const;
    CMProductInfo GetProductInfo(int& result) const;
    wchar_t* GetOSVersionPTR() const;
    // Six values in kilobytes: store size, data, indexes, free space inside the store, space free
    // on its disk, and the size limit (0: none). FALSE when the store cannot tell.
    BOOL GetDatabaseUsageInformations(LONGLONG values[6]) const;

    // Administrators in AdminUserID order.
    CMAdminUserPrimaryCollection GetAdminUsersView() const;
    // Makes an account an administrator with the profile; the new AdminUserID, or negative.
    int AddAdminUser(const wchar_t* accountName, int adminProfileId);
    int DeleteAdminUser(int adminUserId);
    // Administration profiles in AdminProfileID order, with their roles.
    CMAdminProfilePrimaryCollection GetAdminProfilesView() const;

    // Connected sites in store order (the local site among them).
    CMConnectedSitePrimaryCollection GetConnectedSites() const;
    CMZIntList GetLooseConnectedSiteIDs() const;
    int DeleteConnectedSite(int siteId);
    // Asks the server for a full synchronisation with its connected sites.
    void StartFullSync(BOOL full);

    // Whether the server accepts calls and device log-ins.
    void CallsLoginsEnabled(bool& calls, bool& logins, int& result) const;
    // Needs role 41.
    void EnableCallsLogins(bool calls, bool logins, int& result);
    // The standby state the server reports: active, connected to its peer, and its kind.
    CMStandbyServerType GetIFBServerStateAndType(bool& state1, bool& state2, int& result) const;
    // The codecs calls can be recorded with, in the server's order.
    CMRecordingCodecList GetRecordingCodecs() const;
};

} // namespace ZConfigStore::ZAdmin
