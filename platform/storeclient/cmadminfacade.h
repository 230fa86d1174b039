#pragma once
#include <functional>
#include <optional>
#include <vector>
// The administration service of a store: the logged-on administrator, the rights, the
// administrators and their profiles, the connected sites, product and server information.
// Operations with a trailing result code write 0 on success and a negative value on failure.
#include "platform/storeclient/cmzfacade.h"
#include "platform/storeclient/cmzinuse.h"
#include "platform/storeclient/cmzintlist.h"
#include "platform/storeclient/cmfeaturelist.h"
#include "platform/storeclient/cmadminuserentry.h"
#include "platform/storeclient/cmadminprofileentry.h"
#include "platform/storeclient/cmconnectedsiteentry.h"
#include "platform/storeclient/cmproductinfo.h"
#include "platform/storeclient/cmrecordingcodec.h"
#include "platform/storeclient/cmactivecallentry.h"
#include "platform/storeclient/cmchangelogentry.h"
#include "platform/storeclient/cmphonecontrollerentry.h"
#include "platform/storeclient/cmuseradminview1entry.h"
#include "platform/storeclient/cmzcllcrrate.h"
#include "platform/storeclient/cmzstringlist.h"
#include "platform/storeclient/cmzmailboxinfo.h"
#include "platform/storeclient/cmstandbystates.h"
#include "platform/storeclient/cmeditablephonebookchanges.h"
#include "platform/storeclient/cmtrunkgroupadminview1entry.h"
#include "platform/storeclient/cmroutingtableadminview1entry.h"
#include "platform/storeclient/cmautomaticroutingtableadminviewentry.h"
#include "platform/storeclient/cmnumbermappingadminviewentry.h"
#include <QSet>
#include <QStringList>
#include "platform/storeclient/cmtrunkadminview1entry.h"
#include "platform/storeclient/cmnumberrangeadminviewentry.h"
#include "platform/storeclient/cmgroupadminview1entry.h"
#include "platform/storeclient/cmsignalrelationentry.h"
#include "platform/storeclient/cmsignalrelationsaggregatedtypeentry.h"

namespace ZConfigStore::ZAdmin {

class CMAdminFacade : public CMZFacade {
public:
    using CMZFacade::CMZFacade;

    // Whether the logged-on administrator holds the role (0 to 56; any other number: FALSE).
    BOOL HasRole(int role) const;
    // Whether this console holds the key the store's secrets are sealed with.
    BOOL HasStoreKey() const;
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
    // Removes the administrator only as `asRead` holds its row (CMAdminUserEntry's fields, as the
    // console read it): one another connection changed since is kept and the removal refused,
    // naming the field; a call without such a read is refused. -1 when it is no longer stored.
    int DeleteAdminUser(int adminUserId, const QVariantList& asRead);
    // The rows elsewhere whose setting a deletion of these rows of `table` would clear (a location's
    // number for undeliverable calls, when a user's number goes with the user), as the store is now.
    std::vector<CMZInUse::Cleared> GetClearedByDeletion(const char* table, const QVariantList& keys) const;
    // Administration profiles in AdminProfileID order, with their roles.
    CMAdminProfilePrimaryCollection GetAdminProfilesView() const;

    // ---- features of users ----
    // Every client feature the server offers, in its order, with its texts (none enabled).
    CMFeatureList CreateUserFeatureList() const;
    // Sets Enabled of each feature of the list: whether the user's feature profile holds it
    // (a user without a profile, or no such user: none).
    void CheckFeatureList(int userId, CMFeatureList& list) const;

    // Connected sites in store order (the local site among them).
    CMConnectedSitePrimaryCollection GetConnectedSites() const;
    CMZIntList GetLooseConnectedSiteIDs() const;
    // The same for a connected site (CMConnectedSiteEntry's fields, as the console read it; its last
    // confirmation, which the server writes, is not held to the read). -1 when it is no longer
    // stored or is this server's own site, which stays.
    int DeleteConnectedSite(int siteId, const QVariantList& asRead);
    // Asks the server for a full synchronisation with its connected sites.
    void StartFullSync(BOOL full);

    // Whether the server accepts calls and device log-ins.
    void CallsLoginsEnabled(bool& calls, bool& logins, int& result) const;
    // Needs role 41. Writes the switches given; one not given stays as stored. With the global
    // configuration row as the writer read it (asRead), a given switch another connection changed
    // since to something else is refused, naming it.
    void EnableCallsLogins(std::optional<bool> calls, std::optional<bool> logins, int& result, const QVariantList& asRead = {});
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
    // Least-cost-routing rates in RateID order; enabling needs role 38.
    CMZClLCRRateList GetLCRRates(int& result) const;
    void EnableLCRRate(unsigned rateId, bool enable, int& result);
    // The date of the rate data; result -1 when the server has none.
    CMZDateTime GetLCRDataVersion(int& result) const;
    // Calls in progress in CallID order; cancelling one needs role 32 (result 1: no such call).
    CMActiveCallPrimaryCollection GetActiveCallsView() const;
    // The change log (role 54): the calendar months in local time that hold entries, oldest
    // first, the current month last and open (it ends 31.12.9999); the entries of the local days
    // from and to (whole days), oldest first; an entry that names the kinds.
    CMChangeLogPeriodList GetChangeLogPeriods() const;
    CMChangeLogCollection GetChangeLog(const CMZDateTime& from, const CMZDateTime& to) const;
    // The same entries handed over as they are read, for long lists.
    void ReadChangeLog(const CMZDateTime& from, const CMZDateTime& to, const std::function<void(const CMChangeLogEntry&)>& each) const;
    CMChangeLogEntry NewChangeLogEntry() const;
    void CancelCall(int callId, int& result);
    // The users with their administration profile's name; flags are reserved (0).
    ZUsers::CMUserAdminView1PrimaryCollection GetUserAdminView1(int flags) const;
    // The rows whose key column (UserID, LocationID, ProfileID or FeatureProfileID of the view)
    // equals id, filtered by the store; any other field gives every row. With columns (fields in
    // their order), only those are read and the others read as null.
    ZUsers::CMUserAdminView1PrimaryCollection GetUserAdminView1Where(int field, int id, const std::vector<int>& columns = {}) const;
    // The rows of those users in one query (at most MaxUsersPerRead IDs; an empty list gives none).
    ZUsers::CMUserAdminView1PrimaryCollection GetUserAdminView1Of(const std::vector<int>& userIds) const;
    static constexpr size_t MaxUsersPerRead = 10000;
    // A PIN of that many digits that no user has (empty when none was found).
    wchar_t* GetUnusedPinPTR(BYTE length) const;
    bool IsPinUnused(const wchar_t* pin) const;
    // The user whose owner account has that SID; 0 when none.
    int GetUserIDByADOwner(const wchar_t* sid, CMZStringList& reserved) const;
    // The SID of each account name (empty for a name that is no account here).
    CMZStringList AccountName2SID(const CMZStringList& accountNames) const;
    // 0 when the server can write call records into that folder, else negative;
    // CDRPathNotCheckable when the folder is on the server's disk, which this computer cannot see
    // (every store but an SQLite file of this computer).
    int CheckCDRFilePath(const wchar_t* path) const;
    static constexpr int CDRPathNotCheckable = 1;

    // ---- requests to the telephone server and tests of its settings ----
    // Asks the server to log the user's devices off (role 32); 0, or 1 when there is no such user.
    int ForceLogoffUser(int userId);
    // Asks the server to log the trunk off (role 32); 0, or 1 for a key no trunk can have.
    int ForceLogoffTrunk(int portId);
    // Sends a test message from the address to itself through the mail server (port 1 to 65535;
    // ssl: TLS from the start, else STARTTLS when offered; user and password only when a user is
    // given). 0 when the server took it; -1 for unusable settings; else the mail client's code.
    int SendTestEMail(const wchar_t* server, const wchar_t* sender, const wchar_t* user, const wchar_t* password, int port,
                      bool ssl) const;
    // The music-on-hold volume (0 to 200) the server applies at once; with keep also the stored
    // setting. Role 38. 0, or -1 outside the range (nothing written).
    int AdjustHoldMusicVolume(int volume, bool keep);
    // The mailbox of an account: the exact account first, else the one account that matches
    // without regard to case. The two texts are reserved (empty). 0 found, 1 not found.
    int HasMailbox(const wchar_t* account, const wchar_t* reserved1, const wchar_t* reserved2, CMZMailBoxInfo& info) const;
    // Opens the call-record database the text names and closes it again: result 0 with a success
    // text, 1 with the reason (never with the password).
    wchar_t* TestCDRDBConnectionPTR(const wchar_t* connection, int& result) const;
    // The standby pair as the server publishes it.
    CMStandbyStates GetIFBStates(int& result) const;
    // Asks the server to make this server the active one of its pair (or the partner). Role 38.
    // Result -1 when the server belongs to no standby pair (nothing written).
    void SetIFBServerState(bool active, int& result);

    // ---- the editable phonebook (writes need role 8) ----
    // The texts are the name, the number, a reserved text and the description. The console passes
    // the number again as the reserved text; the store keeps the second text as the number and
    // ignores the third. Add answers the new EntryID; delete throws CMUserDbException
    // (CMErrNotFound) when the entry is gone. Entries are changed through the import's updates.
    int AddEditablePhoneBookEntry(const wchar_t* name, const wchar_t* number, const wchar_t* reserved,
                                  const wchar_t* description, bool hide);
    // read: the entry's name, number, description and hide flag as the list read them, which the
    // removal compares with (empty: none).
    void DeleteEditablePhoneBookEntry(int entryId, const QVariantList& read = {});
    // Deletion of every entry (when asked), the updates and the additions in one transaction:
    // all or nothing. Answers the new EntryIDs in the order of the additions.
    // leftAlone: the keys of the updates not written because their entry changed since its read.
    std::vector<int> ImportEditablePhoneBookEntries(const CMEditablePhoneBookChanges& changes, std::vector<int>* leftAlone = nullptr);
    // ---- trunk groups and the routing table (role 11 to read) ----
    // The trunk groups with their location's and rights profile's names, by name.
    ZPortBundle::CMTrunkGroupAdminView1PrimaryCollection GetTrunkGroupAdminView1() const;
    // The routing-table row of one routed number (an empty collection when there is none).
    // days: false leaves out the days and the window the view makes of the routed number's slices
    // (they read as null), for a reader of the slices themselves, which then costs the store nothing.
    ZPortBundle::CMRoutingTableAdminView1PrimaryCollection GetRoutingTableAdminView1(int routedNumberId, bool days = true) const;
    // Every routed number's row, by trunk group name, priority and key; the automatic routes to the
    // connected sites go into automatic, by site name. days: as above.
    ZPortBundle::CMRoutingTableAdminView1PrimaryCollection
    GetRoutingTableAdminView2(ZPortBundle::CMAutomaticRoutingTableAdminViewPrimaryCollection& automatic, bool days = true) const;
    // The rows of the routed numbers restricted to one of these users, groups or locations (field:
    // the view's UserRestriction, GroupRestriction or LocationRestriction), by trunk group name,
    // priority and key, without the days (as above).
    ZPortBundle::CMRoutingTableAdminView1PrimaryCollection GetRoutingTableRestrictedTo(int field, const QVariantList& keys) const;
    // The time slices of one routed number (0: of every one) in the order of their keys, each as
    // its routed number, day, first minute and end: one query for the whole table, for what its
    // rows read.
    void ReadTimeSlices(int routedNumberId, const std::function<void(int routedNumberId, int day, int start, int end)>& each) const;
    // Runs reads of this facade in one snapshot of the store (CMSession::ReadInOneSnapshot): a
    // routing-table row and its slices read there belong together.
    void ReadInOneSnapshot(const std::function<void()>& reads) const;
    // ---- number mappings (role 5 to read) ----
    // Every public number with its internal number and owner, by public number.
    CMNumberMappingAdminViewPrimaryCollection GetNumberMappingsAdminView1() const;
    // The row of one public number (an empty collection when there is none).
    CMNumberMappingAdminViewPrimaryCollection GetNumberMappingAdminView1(int publicNumberId) const;
    // Who owns the public number (exact text) through its internal number: a user or a group, its
    // key and name. The flags and the rest are left as they were when nobody owns it.
    void GetPublicNumberOwner(const wchar_t* number, bool& userFlag, bool& groupFlag, int& id, QString* name = nullptr) const;
    // Which of these public numbers (exact texts) some user or group owns, in one query.
    QSet<QString> GetOwnedPublicNumbers(const QStringList& numbers) const;
    // Whether the ranges of some trunk cover the public number (the coverage rule of the ranges).
    BOOL IsPublicNumberConfiguredOnTrunk(const wchar_t* number) const;
    // For each number, the names of the trunks whose ranges cover it, joined by ", " (in order).
    QStringList TrunksCoveringNumbers(const QStringList& numbers) const;
    // The conference rooms the server has: the internal numbers of its conference users.
    int GetNumberOfConferenceRooms() const;

    // ---- trunks and their number ranges (role 11 to read) ----
    // Every trunk with its trunk group's name, kind and location, by trunk group and trunk name.
    ZPortBundle::CMTrunkAdminView1PrimaryCollection GetTrunkAdminView1() const;
    // Every number range of the server, by key.
    ZPortBundle::CMNumberRangeAdminView1PrimaryCollection GetNumberRangeAdminView1() const;
    // The public numbers (by PublicNumberID, ascending) that the view, changed by the caller
    // (ranges removed, new ranges added), would abandon: covered by a removed range and by no range
    // of the changed view. `read`, when given, takes each one's row as read here (CMPublicNumberEntry's
    // fields, in the same order), for its removal to compare with (CMPublicNumberEnum).
    CMZIntList GetAbandonedPublicNumbersByNumberRangeList(const ZPortBundle::CMNumberRangeAdminView1PrimaryCollection& view,
                                                          std::vector<QVariantList>* read = nullptr) const;
    // The public numbers (their PublicNumberIDs as decimal texts, ascending) that the trunk's
    // ranges cover and no other trunk's range does: those that deleting the trunk abandons; `read`
    // as above.
    CMZStringList GetDependantPublicNumbersByPort(int portId, std::vector<QVariantList>* read = nullptr) const;
    // What a trunk may link to: answer 1 the master or standby server of a connected site; 2 no
    // well-formed host name or IPv4/IPv6 address; 3 well-formed, but no connected site is known
    // there; 4 this server itself, or another inter-site trunk (not exceptPortId) links there.
    // Result 0 when answered.
    int CheckLinkAddress(const wchar_t* address, int& answer, int exceptPortId = 0) const;
    // ---- groups and signal relations ----
    // The users' administration view of a group's members, by UserID; columns as for
    // GetUserAdminView1Where.
    ZUsers::CMUserAdminView1PrimaryCollection GetGroupMembersAdminView1(int groupId, const std::vector<int>& columns = {}) const;
    // Every group with its numbers joined by ";", by GroupID.
    ZUsers::CMGroupAdminView1PrimaryCollection GetGroupAdminView1() const;
    // One group's row of that view (none when the group is gone).
    ZUsers::CMGroupAdminView1PrimaryCollection GetGroupAdminView1(int groupId) const;
    // Every relation, by SigRelID.
    ZUsers::CMSignalRelationPrimaryCollection GetAllSignalRelations() const;
    // One row per pair of parties with the pair's relation types as bits of Type, by first SigRelID.
    ZUsers::CMSignalRelationsAggregatedTypePrimaryCollection GetAllSignalRelationsWithAggregatedType() const;
    // The relations a local user or group owns or is signalled by, by SigRelID. The flag is
    // reserved: every such relation is answered either way.
    ZUsers::CMSignalRelationPrimaryCollection GetUsersSignalRelations(int userId, bool reserved) const;
    ZUsers::CMSignalRelationPrimaryCollection GetGroupSignalRelations(int groupId, bool reserved) const;
    // Stores a new relation in its own transaction; the entry receives its SigRelID. Needs the
    // change right of the owner (role 1 for a user, 4 for a group); a relation the store holds
    // already is refused as a duplicate (CMErrDuplicateKey).
    void AddSignalRelation(ZUsers::CMSignalRelationEntry& entry);
    // CMUserDbException (CMErrNotFound) when the relation is gone.
    // Only as read: `read` the relation's fields (CMZEntry::Values) and `version` the record's version
    // read with them. One another connection removed already is taken as removed.
    void DeleteSignalRelation(int sigRelId, const QVariantList& read, qint64 version);

private:
    // The rows with the trunks that carry each public number filled in.
    CMNumberMappingAdminViewPrimaryCollection WithTrunks(CMNumberMappingAdminViewPrimaryCollection rows) const;
};

} // namespace ZConfigStore::ZAdmin
