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
#include "platform/storeclient/cmactivecallentry.h"
#include "platform/storeclient/cmphonecontrollerentry.h"
#include "platform/storeclient/cmuseradminview1entry.h"
#include "platform/storeclient/cmzcllcrrate.h"
#include "platform/storeclient/cmzstringlist.h"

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
    // Six values in kilobytes: store size, its size limit (-1: none), data, free space inside the
    // store, indexes, and space free on its disk (0 where the store cannot tell). FALSE when the
    // store cannot be asked.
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
    // ---- server-wide state the telephone server publishes, and its checks ----
    // Whether a newer phone firmware is on offer.
    bool FirmwareUpdateAvaiable(int& result) const;
    // The phone controller with that ID (0: every one), with its address ranges.
    CMPhoneControllerPrimaryCollection GetPhoneControllerConfiguration(int controllerId) const;
    // The state the server reports for its phone controller; result -1 when there is none.
    int GetPhoneControllerState(int& result) const;
    // Need role 38. Add answers the new PhoneControllerID.
    int AddPhoneControllerConfiguration(int period, int rescanInterval, const CMZDateTime& start);
    void ModifyPhoneControllerConfiguration(int controllerId, int period, int rescanInterval, const CMZDateTime& start);
    void DeletePhoneControllerAddressRanges(int controllerId);
    void AddPhoneControllerAddressRange(int controllerId, const wchar_t* begin, const wchar_t* end,
                                        const wchar_t* fallbackPhoneMgr, int flags, const wchar_t* phoneMgr);
    // Least-cost-routing rates in RateID order; enabling needs role 38.
    CMZClLCRRateList GetLCRRates(int& result) const;
    void EnableLCRRate(unsigned rateId, bool enable, int& result);
    // The date of the rate data; result -1 when the server has none.
    CMZDateTime GetLCRDataVersion(int& result) const;
    // Calls in progress in CallID order; cancelling one needs role 32 (result 1: no such call).
    CMActiveCallPrimaryCollection GetActiveCallsView() const;
    void CancelCall(int callId, int& result);
    // The users with their administration profile's name; flags are reserved (0).
    ZUsers::CMUserAdminView1PrimaryCollection GetUserAdminView1(int flags) const;
    // A PIN of that many digits that no user has (empty when none was found).
    wchar_t* GetUnusedPinPTR(BYTE length) const;
    bool IsPinUnused(const wchar_t* pin) const;
    // The user whose owner account has that SID; 0 when none.
    int GetUserIDByADOwner(const wchar_t* sid, CMZStringList& reserved) const;
    // The SID of each account name (empty for a name that is no account here).
    CMZStringList AccountName2SID(const CMZStringList& accountNames) const;
    // 0 when the server can write call records into that folder, else negative.
    int CheckCDRFilePath(const wchar_t* path) const;
};

} // namespace ZConfigStore::ZAdmin
