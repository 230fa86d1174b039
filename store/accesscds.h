#pragma once
// CAccessCDS: the one implementation of CAccessServer, one object per connected server.
// It holds the log-on to the server's store, the administrator's rights, and the last store
// failure; every store call runs inside a capture, so no store exception leaves this class.
#include "platform/storeclient/cmadminfacade.h"
#include <QHash>
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmfaxadminfacade.h"
#include "platform/storeclient/cmfaxclientfacade.h"
#include "platform/storeclient/cmfilesfacade.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmreportingfacade.h"
#include "platform/storeclient/cmtransactionscope.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzbaseexception.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmzsecurityexception.h"
#include "store/accessmessagebox.h"
#include "platform/com/comptr.h"
#include "platform/components/ilocalserver.h"
#include "store/accessserver.h"
#include "store/connectedsiterecord.h"
#include "store/ifbstatesrecord.h"
#include "store/storeids.h"
#include "store/profilerecords.h"
#include "store/valuelistrecords.h"
#include "store/serveradminrecords.h"
#include "store/serversettingscache.h"
#include "store/valuelistrecord.h"
#include "platform/storeclient/cmfirmwareenum.h"
#include "platform/storeclient/cmportbundleenum.h"
#include "platform/storeclient/cmuserenum.h"
#include "platform/storeclient/cmgroupenum.h"
#include "platform/storeclient/cminternalnumberenum.h"
#include "platform/storeclient/cmpublicnumberenum.h"
#include "platform/storeclient/cmeditablephonebookenum.h"
#include "platform/storeclient/cmaccessprofileenum.h"
#include "platform/storeclient/cmfeatureprofileenum.h"
#include "store/accessrecordops.h"
#include "store/filerecords.h"
#include "store/changelogrecords.h"
#include "store/reportingrecords.h"
#include "console/controls/inumberrangesource.h"

#include <array>
#include <QThread>
#include "platform/mfc/cstringarray.h"
#include "store/locationrecords.h"
#include "store/numbermappingrecords.h"
#include "platform/storeclient/cmlocationenum.h"
#include <QSet>
#include <QStringList>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

class CUserData;
class CGroupData;
class CFolder;
struct FaxServerSettingsRecord;
struct FaxChannelRecord;
struct FaxServerInfoRecord;
struct FaxJobQueueRecord;
struct FaxJobRecord;
struct FaxForwardingViewRecord;

class CAccessCDS : public CAccessServer, public INumberRangeSource {
public:
    // The records whose names are unique without regard to case, checked before a write.
    enum class NamedKind { Location, RightsProfile, FeatureProfile, Group, FaxChannel };

    CAccessCDS();
    ~CAccessCDS() override;

    // Connection (the log-on loop, the rights mask). Connect answers 0, 1243 server unreachable,
    // 1244 prompt cancelled or missing, 1638 client version refused, 6 store failure; user comes
    // in as the remembered name ("" tries the running account first, five blanks prompts at once)
    // and goes out as the name that logged on ("" for the running account).
    int Connect(const CString& server, CString& user) override;
    int Disconnect() override;
    bool RunAsOneWrite(const std::function<bool()>& save, CString* error) override;
    // For a writer that renews what a record holds as read (or the keys of its added rows) after
    // its write: inside an Apply's transaction (RunAsOneWrite) still open around it, a rollback of
    // that transaction puts each value back as it is now, so the next Apply compares with the same
    // read. The record must outlive that transaction (a sheet's data does).
    template <typename... T> void KeepForRollback(T&... held)
    {
        (OnOuterRollback([&held, before = held]() mutable { held = std::move(before); }), ...);
    }
    // An undo for the rollback of an Apply's transaction still open around this write; none
    // outside one.
    void OnOuterRollback(std::function<void()> undo);
    // Whether an Apply's transaction (RunAsOneWrite) is open.
    bool InOneWrite() const { return m_oneWriteDepth > 0; }
    // A step that may fail without undoing the write around it: inside a transaction it runs in a
    // savepoint that its failure rolls back. False when it failed.
    bool RunStepThatMayFail(const std::function<bool()>& step);
    // storeFault: the store answered, but not as a store of this program (a damaged file, a schema
    // of another version): no other account would do better. configurationBroken: the server
    // directory's entry of the server names no store.
    BOOL LogOn(const CString& server, const CString& user, const CString& password, CString* errorText,
               BOOL* unreachable, BOOL* storeFault = nullptr, BOOL* configurationBroken = nullptr);
    CString GetLoginUserName() const;

    // A long operation's own connection. The window's thread takes a ticket before the run (an
    // empty ticket, with the last error, when this object is not logged on); the worker opens it
    // in the operation's Open and gets an access object of its own, logged on as the same
    // administrator (rights as the store gives them), with no prompt and no second log-on. That
    // object belongs to the worker: used and deleted there (in Close). Its failures show no box:
    // the text stays in its last error, for the report.
    struct WorkerTicket {
        ZConfigStore::CMSessionTicket session;
        CString server;
        BOOL windowsAccount = FALSE;
        CString loginUserName;
        int localSiteId = 0;
        bool IsValid() const { return session.IsValid(); }
    };
    WorkerTicket TicketForWorker();
    // Null, with the reason in *error, when the ticket cannot be opened.
    static std::unique_ptr<CAccessCDS> OpenForWorker(WorkerTicket ticket, QString* error);
    BOOL GetServerName(const wchar_t** out) override;
    DWORD GetServerIPAddress() override;
    // The dotted IPv4 address the server's name resolves to, asked once per connection and given
    // a few seconds; empty when it does not resolve.
    CString GetServerAddressText();
    BOOL IsServerTypeOne() override;
    int GetLocalSiteID() override;
    HRESULT GetLocalServerInterface(IUnknown** out, ULONG* count) override;

    // Rights (bit n of the mask = store role n, read at connection)
    BOOL HasRight(int n) override;
    BOOL HasRight30() override;
    BOOL HasAnyRight(DWORD lowMask, DWORD highMask) const;
    ULONGLONG GetRightsMask() const { return m_rights; }

    // Last failure
    CString GetLastErrorText() const { return LastErrorText; }
    // The last error of a removal as the administrator reads it: a field another console changed
    // since the list read the record by the label the console gives it in the table, the record
    // as the list names it (`listed`).
    CString RemovalFailureText(const char* table, const CString& listed) const;
    int GetLastErrorCode() const { return LastErrorCode; }
    // How many failures so far said a record is no longer in the store: a node that sees the number
    // grow over what it asked reads its list again, so that the list drops what is gone.
    unsigned GoneRefusals() const { return m_goneRefusals; }

    // Checks that need the store; a check that could not run never answers "free".
    BOOL IsPinUnused(const wchar_t* pin) override;
    // The first user other than exceptUserId whose SIP user ID equals id without regard to case:
    // 1 found (its name in *owner), 0 none, -1 the store failed (last error set).
    int FindSipUserIdOwner(const CString& id, int exceptUserId, CString* owner);
    BOOL IsUserNameUnique(const wchar_t* name, int nameKind, int userId, UINT* messageId) override;
    BOOL IsNewInternalNumberValid(const wchar_t* number) override;
    int GetCurrentUserID();

    // Store text helpers: every text read from the store passes through one of these, which
    // hand the store's string back to the library.
    static CString* ConvertStoreString(CString* out, wchar_t* storeString);
    static void CopyStoreStringToHeap(wchar_t** out, wchar_t* storeString, BOOL copy);
    // The same two as values: a CString, and a heap copy the caller frees with the record.
    static CString StoreText(wchar_t* storeString);
    static wchar_t* StoreHeapText(wchar_t* storeString);
    static wchar_t* DuplicateString(const wchar_t* text);
    // A stored text as the console's records hold it: up to a NUL character, where the wide texts
    // end; `cut` is set when that is less than the store holds. Set back unchanged, the entry keeps
    // the whole text (CMZEntry::HeldAsStored).
    static CString HeldText(const ZConfigStore::CMZEntry& entry, int field, bool* cut = nullptr);
    // How many of the store's texts this thread has taken cut at a NUL, where the console's texts
    // end (every text the store hands passes ConvertStoreString or CopyStoreStringToHeap): a list
    // read marks a row that took one since its start.
    static unsigned CutTextsTaken();
    // A list of numbers of the users', groups' or fax forwardings' view (joined by ";", each
    // escaped within: CMZListField) as the lists show it: the numbers as stored, joined by ", ".
    static CString ListedNumbers(wchar_t* storeString);
    // The text of the map's item for the ID; empty for an ID not above 0, no map or no item.
    static CString* GetNameById(CString* out, int id, const ValueListMap* map);

    // Users list: one store query per listing. Filter kinds: 0 all, 1 the members of group id, 2 the users of
    // location id, 3 of rights profile id, 4 of feature profile id (by key).
    BOOL GetFirstUser(UserListRecord** out, int filterKind, int id) override;
    BOOL GetNextUser(UserListRecord** out) override;
    // One user's row, without its devices text; FALSE when there is no such user.
    BOOL GetUser(int userId, UserListRecord** out) override;
    void FreeUserRecord(UserListRecord* record) override;
    // The view's fields a users list record shows (all but the administration profile's), in order:
    // the list reads only these.
    static const std::vector<int>& UserListColumns();
    // 1 when filled; 0 for a null argument or a store failure (the fields not reached stay zero).
    int FillUserListRecord(const ZConfigStore::ZUsers::CMUserAdminView1Entry* entry, UserListRecord* record);
    // 0 deleted with everything that belongs to the user, 5 devices still logged on, 12 the fax
    // user ("FAX"), 6 store failure.
    int DeleteUser(int userId, const ListedRow& listed) override;
    // routing: the routing records the deletion's question named (AddDeletionRoutingRecords); those
    // restricted to the user go with it, compared with that read, and a routing record restricted to
    // the user that is not among them refuses the deletion, naming it.
    int DeleteUser(int userId, const ListedRow& listed, const std::vector<RoutingTableRow>& routing);
    // Adds to a deletion's question, on a line of its own, the settings elsewhere that deleting these
    // rows of the store's table would clear: "Deleting it also clears “Undeliverable calls go to” of
    // the location Berlin."; nothing when it clears none. FALSE when the store could not be asked
    // (last error set).
    BOOL AddDeletionClears(const char* table, const std::vector<int>& keys, CString* question);
    // Adds to a deletion's question of users, groups or locations (table), on a line of its own, the
    // routing records restricted to them, which the deletion removes with them, each named as the
    // routing table names it: "Deleting it also deletes the routing record ISDN: 0301*, restricted
    // to it."; routing: those records as read, for the deletion. FALSE when the store could not be
    // asked (last error set).
    BOOL AddDeletionRoutingRecords(const char* table, const std::vector<int>& keys, CString* question,
                                   std::vector<RoutingTableRow>* routing);
    // The routing records restricted to these rows of users, groups or locations, as the routing
    // table lists them (with the slices their removal compares).
    BOOL GetRoutingRecordsRestrictedTo(const char* table, const std::vector<int>& keys, std::vector<RoutingTableRow>* out);
    BOOL IsUserLoggedIn(int userId, int* loggedIn);
    // The public numbers of the user's internal numbers as the store joins them (";").
    CString* GetUserPublicNumbers(CString* out, int userId);
    // The same for many users, read in one query per MaxUsersPerRead users; users not found are
    // left out. FALSE on a store failure.
    BOOL GetUsersPublicNumbers(std::map<int, CString>* out, const std::set<int>& userIds);

    // Devices: the users list's packed devices text ("type#description##" ...) unpacked; TRUE when
    // the list holds a record afterwards.
    static BOOL ParseDevicesString(const CString* devices, UserDeviceList* out);
    // A desk phone's device text: the display name of its model (the second "#" field; a code not
    // known stays as it is, compared ignoring case) and its version (the third), as the users
    // list and the devices page show them.
    static void ReadDeskPhoneText(const CString& text, CString* model, CString* version);
    // Appends a description per device ("; " between) and ORs the device-kind bits into the two
    // bytes; FALSE for a null list.
    static BOOL DescribeUserDevices(const UserDeviceList* devices, CString* text, BYTE* loggedInDevices,
                                    BYTE* loggedInDevicesClient);
    // The user entry's current devices; FALSE for a null argument or a store failure.
    BOOL ReadUserDevices(const ZConfigStore::ZUsers::CMUserEntry* entry, UserDeviceList* out);

    // One user whole into the model (each record area with one query): TRUE when all was read.
    BOOL GetUserData(int userId, CUserData* data);
    // The model into the store in one transaction; FALSE with the store's text as last error.
    BOOL SetUserData(CUserData* user);
    // The client configuration record: 1 read (or put into the entry), 0 none, not readable, or
    // left as another console made it since the read.
    int ReadUserConfigData(const ZConfigStore::ZUsers::CMUserEntry* entry, CUserData* user);
    int WriteUserConfigData(ZConfigStore::ZUsers::CMUserEntry* entry, CUserData* user);
    BOOL LoadUserGroupNumbers(const ZConfigStore::ZUsers::CMUserEntry* entry, CUserData* user);
    void TraceInternalNumberList(CUserData* user);
    // A key of 0 or less changes nothing (FALSE).
    BOOL SetUserLocation(int userId, int locationId);
    BOOL SetUserProfile(int userId, int profileId);
    BOOL SetUserFeatureProfile(int userId, int featureProfileId);
    BOOL SetUserAdminProfile(int userId, int adminProfileId);
    // "operator" for a user named like the operator text, else empty.
    static CString* GetDefaultShortName(CString* out, CString name);
    BOOL IsShortNameUnique(const CString* shortName);
    CString* GetUserNTAccountsText(CString* out, int userId);
    int GetUserInternalNumberCount(int userId);
    // The internal number's key, 0 when there is none (or on a failure).
    int FindInternalNumberID(const CString& number);
    // Fax client settings: the model's record read and written; defaults for a new user.
    BOOL GetFaxClientLocalSettings(int userId, CUserData* user);
    BOOL SetFaxClientLocalSettings(CUserData* user);
    BOOL WriteDefaultFaxClientSettings(int userId);
    static FaxClientSettingsRecord DefaultFaxClientSettings();
    // How a group's calling timeout reads: a null as -1, "not set".
    static ZConfigStore::CMZReading GroupCallingTimeoutReading() { return ZConfigStore::CMZReading(QVariant(-1)); }

    // Whether a user (or with group, a group) of this server is in the store: 1 yes, 0 no (another
    // console removed it), -1 the store could not be asked (its text is the last error).
    int PartyExists(int id, BOOL group);
    // The keys of every user the store holds now, read in one query; FALSE when it could not be asked.
    BOOL ExistingUsers(std::unordered_set<int>* ids);

    // A new user, all or nothing: 0 created (a public number that failed is left as the last
    // error, files that could not be set up as GetNewUserFilesFailure), 6 refused or failed with
    // nothing stored. *out receives the users-list row.
    int CreateUser(const NewUserRecord* user, UserListRecord** out) override;
    // Copies the server's sample scripts and sample announcements to the user's own files (the
    // sample script named IDS_SAMPLE_SCRIPT_NAME renamed); FALSE when one could not be copied
    // (the others still are; the store's text is the last error).
    BOOL CopySampleFilesToUser(int userId);
    // TRUE when some files of the last created user could not be set up (sample files, the
    // template's files, the default keys), with the store's text of the failure.
    BOOL NewUserFilesFailed(CString* storeText) const;

    // A stored internal number as a record (state 1, no public numbers).
    static _InternalNumberDef InternalNumberRecord(const ZConfigStore::ZUsers::CMInternalNumberEntry& entry);
    // Every internal number of the server, appended (state 1, no public numbers).
    BOOL GetInternalNumbers(std::vector<_InternalNumberDef>* out);
    // TRUE when no new prefix (";"-separated, blanks ignored) begins like an internal number;
    // FALSE also when the numbers cannot be read (the store's text is the last error). On a clash,
    // prefix and number (when given) get the first prefix and the number it begins like.
    BOOL CheckPublicAccessPrefixes(CString newPrefixes, CString* prefix = nullptr, CString* number = nullptr);
    // The fax service's printers: ID, name (Text) and gateway (Description).
    BOOL GetFaxPrinters(std::vector<ValueListRecord>* out);
    // The prefixes of a ";"-separated text: each trimmed at its ends, empty pieces dropped, in order.
    // A piece in double quotes (a doubled one standing for one) is one prefix, ";" and all.
    static QStringList PublicAccessPrefixList(const CString& text);
    // A stored prefix as that text shows it: in double quotes where it holds a ";" or begins with a
    // quote, so that it reads back as the one prefix it is.
    static QString PublicAccessPrefixItem(const QString& prefix);

    // ---- locations ----
    // FALSE for a null record, a location that is not there, or a store failure.
    BOOL GetLocation(int locationId, LocationRecord* out);
    // 1 filled; 0 for a null argument. The undeliverable-calls number is looked up among the
    // internal numbers the enumerator holds.
    int LocationEntryToRecord(ZConfigStore::ZLocations::CMLocationEntry* entry, LocationRecord* out);
    // Every location in store order (out emptied first).
    BOOL GetLocations(std::vector<LocationRecord>* out);
    // A new location's record: no limit, the computer's zone (else the list's first).
    static void InitLocationRecord(LocationRecord* record);
    // Record, prefixes, undeliverable-calls number and, with makeDefault, the default location in
    // one transaction; the record's undeliverable-calls number is replaced by what the store
    // knows (empty and 0 when no internal number has it). Add writes the new key into the record.
    BOOL UpdateLocation(int locationId, LocationRecord* record, BOOL makeDefault = FALSE);
    BOOL AddLocation(LocationRecord* record, BOOL makeDefault = FALSE);
    // A location users or trunk groups still use is refused: last error 1 with its text.
    // read: the location as its node holds it (its Listed: the row and its prefixes); the removal
    // compares the row and its prefixes with it.
    BOOL DeleteLocation(int locationId, const LocationRecord& read, const std::vector<RoutingTableRow>& routing = {});
    // FALSE (outputs untouched) when the store names no default location.
    BOOL ReadDefaultLocation(int* locationId, CString* name, CString* description);
    // Every prefix of every location, a shared one as often as it stands; locations and
    // locationIds (when given) get the name and the key of each prefix's location, in the same order.
    BOOL GetAllPublicAccessPrefixes(std::vector<CString>* out, std::vector<CString>* locations = nullptr,
                                    std::vector<int>* locationIds = nullptr);

    // ---- number mappings ----
    // The mapping list in one pass (by public number); FALSE at the end or after a failure.
    BOOL GetFirstNumberMapping(NumberMappingRecord* out);
    BOOL GetNextNumberMapping(NumberMappingRecord* out);
    BOOL GetNumberMapping(int publicNumberId, int internalNumberId, NumberMappingRecord* out);
    int NumberMappingEntryToRecord(const ZConfigStore::ZAdmin::CMNumberMappingAdminViewEntry* entry, NumberMappingRecord* out);
    // A new internal number (of record->UserID) with one public number. An owned public number is
    // refused with last error 18; the new keys go into the record.
    BOOL AddNumberMapping(NumberMappingRecord* record);
    // A block of new internal numbers, each with the next public number (a SIP address with the
    // same one); taken internal numbers and owned public numbers are left out. The block must be
    // digits of equal width, ascending, and at most ACCESS_MAX_NUMBER_BLOCK numbers long.
    BOOL AddInternalNumberWithPublicNumber(const CString* firstInternal, const CString* lastInternal, BOOL visible,
                                           const CString* firstPublic, int userId);
    // Moves a mapping's public number: the target's first public number, when new, replaces the
    // old one in one transaction; a target without public numbers deletes the old one.
    // Changes a mapping's public number in place; `oldPublicNumber`, where given, is the number as
    // shown, and a row another console changed since is refused.
    BOOL AddPublicNumbersToInternalNumber(const _InternalNumberDef* target, const int* oldPublicNumberId,
                                          const CString* oldPublicNumber = nullptr);
    // The index of the first number no internal number has; -1 when all are taken or on a failure.
    int FindFirstUnusedNumber(const CStringArray* numbers);
    BOOL GetUnusedNumbers(const CStringArray* in, CStringArray* out);
    // TRUE also when the look-up failed (the last error tells).
    BOOL PublicNumberHasOwner(const CString& number);
    // Whether some trunk's ranges cover the public number; FALSE also after a failure.
    BOOL IsPublicNumberConfiguredOnTrunk(const CString& number);
    // Every number of every trunk range (a SIP range as its one address), ranges in key order; a
    // range longer than ACCESS_MAX_NUMBER_BLOCK numbers is not spelt out.
    BOOL ExpandNumberRanges(std::vector<CString>* out);
    // The numbers from start to end (digit strings), 0 when not digits, descending or beyond the limit.
    static int ExpandedTailCount(const CString& start, const CString& end);
    BOOL GetPublicNumbersOfInternalNumber(int internalNumberId, std::list<_PublicNumberDef>* out);
    // -1 on a store failure.
    int GetNumberOfConferenceRooms();
    // The fax server. Writes need the fax settings right, which the store checks as well.
    // Settings: a value the store lacks reads as its default; the write leaves the log's
    // connection text (a secret) as stored. A failed restrictions read restricts all three.
    BOOL GetFaxServerSettings(FaxServerSettingsRecord* out);
    // Writes what the record changed since its AsRead (refusing a field another console changed
    // since); AsRead then holds the settings as this save leaves them.
    BOOL SetFaxServerSettings(FaxServerSettingsRecord* settings);
    // Asks the fax server to read its settings again; false when the request is not stored.
    BOOL NotifyFaxServerSettings(int value);
    BOOL GetTransmitReportingRestrictions(int* first, int* second, int* third);
    // Channels. Names are saved trimmed; a name check the store could not run answers FALSE
    // with code 15 and the store's text, a taken name FALSE with code 4 and a sentence that names
    // the channel holding it (an add or rename checks again in its write's transaction).
    BOOL GetFaxChannels(std::vector<FaxChannelRecord>* out);
    BOOL GetFaxChannelInfo(int channelId, FaxChannelRecord* out);
    // Writes what the record changed since its AsRead, as SetFaxServerSettings does.
    virtual BOOL SetFaxChannelInfo(int channelId, FaxChannelRecord* record);
    // Writes the channels (each by its ChannelID, as SetFaxChannelInfo does) in one transaction:
    // all of them or none. When one cannot be written, none is; `notWritten` holds the key of every
    // such channel in order (the console names them as it lists them), the last error holds the
    // first one's text, and each record keeps its AsRead.
    BOOL SetFaxChannelsInfo(std::vector<FaxChannelRecord>* channels, std::vector<int>* notWritten);
    BOOL AddFaxChannel(FaxChannelRecord* record);
    BOOL DeleteFaxChannel(int channelId, const QVariantList& asRead);
    BOOL IsFaxChannelNameUnique(int channelId, const CString& name);
    BOOL ControlFaxChannel(int channelId, int action);
    BOOL FaxChannelEntryToRecord(const ZConfigStore::ZFaxServer::CMFaxChannelEntry& entry, FaxChannelRecord* record);
    BOOL FaxChannelRecordToEntry(ZConfigStore::ZFaxServer::CMFaxChannelEntry& entry, const FaxChannelRecord* record);
    // The summary, part by part: FALSE only for a null record.
    BOOL GetFaxServerInfo(FaxServerInfoRecord* info);
    // Jobs and forwardings are appended to the list. The job command shows a failure itself.
    BOOL GetFaxJobs(std::vector<FaxJobQueueRecord>* out, unsigned stateMask);
    BOOL GetFaxJobInfo(int jobId, FaxJobRecord* out);
    BOOL ControlFaxJob(int jobId, int action, const CString& text);
    // The delete request of a list, which says itself why it failed: the job is compared with
    // `shown`, its fields as the list read them.
    BOOL DeleteFaxJob(int jobId, int action, const CString& text, const QVariantList& shown);
    BOOL GetFaxForwardings(std::vector<FaxForwardingViewRecord>* out);
    BOOL FaxForwardingEntryToRecord(const ZConfigStore::ZFaxServer::CMFaxFwdTableViewEntry& entry, FaxForwardingViewRecord* record);
    // Clears the last error; false with code 4 when the call's record or list is missing.
    bool StartFaxCall(const void* argument);

    // Every trunk's number ranges (SIP ranges only withSip), with the trunk's name beside each.
    BOOL GetNumberRanges(std::vector<NumberRangeRecord>& ranges, std::vector<CString>* trunkNames, BOOL withSip) override;

    // The server's settings, rates, checks, firmware, phone controller and groups; a failure
    // answers the failure result with last error 15.
    int GetServerConfiguration(ServerSettingsRecord* out, BOOL reload) override;
    int SaveServerConfiguration(ServerSettingsRecord* settings) override;
    int SaveServerSheet(ServerSheetWrite* write) override;
    BOOL GetFirstLCRRate(LCRRateRecord** out) override;
    BOOL GetNextLCRRate(LCRRateRecord** out) override;
    void FreeLCRRateRecord(LCRRateRecord* record) override;
    int SetEnabledLCRRates(LCRRateSwitches* rates) override;
    BOOL GetLCRDataVersion(SYSTEMTIME* out) override;
    int GetNumberRangeLength() override;
    // The server's internal number range as the store has it (empty when it has none).
    CString GetNumberRangeStart() const { return m_numberRangeStart; }
    CString GetNumberRangeEnd() const { return m_numberRangeEnd; }
    BOOL IsInNumberRange(const wchar_t* number) override;
    BOOL IsValidAccountName(const CString* account) override;
    BOOL GetLooseConnectedSiteIDs(std::vector<int>* out) override;
    BOOL GetUnusedPin(wchar_t* buffer, unsigned bufferSize, unsigned length) override;
    int GetUserByAutoLoginPhone(CString phone, CString* userName) override;
    BOOL CheckCDRFilePath(const wchar_t* path) override;
    BOOL FirmwareUpdateAvailable() override;
    int GetFirmwareUpdateSettings(FirmwareSettingsRecord* settings) override;
    int SetFirmwareUpdateSettings(FirmwareSettingsRecord* settings) override;
    int GetPhoneControllerConfiguration(PBXPhoneCtrlConfig* config) override;
    int SetPhoneControllerConfiguration(PBXPhoneCtrlConfig* config) override;
    BOOL GetNextInternalNumber(CString start, CString* next) override;
    BOOL GetFirstGroup(GroupListRecord** out) override;
    BOOL GetNextGroup(GroupListRecord** out) override;
    void FreeGroupListRecord(GroupListRecord* record) override;
    int AddGroup(const GroupRecord* group, GroupListRecord** out) override;
    int DeleteGroup(int groupId, const ListedRow& listed, const QVariantList& asRead) override;
    int DeleteGroup(int groupId, const ListedRow& listed, const QVariantList& asRead, const std::vector<RoutingTableRow>& routing);
    int GetGroup(int groupId, GroupRecord** out) override;
    void FreeGroupRecord(GroupRecord* record) override;
    int RemoveGroupMember(int groupId, int userId, int unused) override;
    BOOL GetSignalRelation(int partyId, int partyKind, SignalRelationRecord* out, BOOL first) override;
    void FreeBlock(void* block) override;
    int GetLogCDRMode() override;
    BOOL IsFaxSetupDone() override;
    int ReadServerConfiguration() override;

    // Server configuration: cache, global items, product information.
    void ResetServerSettingsCache();
    int LoadGlobalConfigItems();
    int LoadProductInfo();
    int ReadProviderProfiles();
    const std::list<ProviderProfileRecord>* GetProviderProfiles(int portBundleType) const;
    // The number formats the trunk groups' conversions choose from, read with the provider profiles.
    const std::vector<NumberFormatProfileRecord>& NumberProfiles() const { return m_cache.NumberProfiles; }
    const std::vector<RecordingCodecItem>& GetRecordingCodecs() const { return m_cache.RecordingCodecs; }
    int GetDefaultLocationID() const { return m_cache.DefaultLocationID; }
    int GetDefaultFeatureProfileID() const { return m_cache.DefaultFeatureProfileID; }
    int GetDefaultCallAccessProfileID() const { return m_cache.DefaultCallAccessProfileID; }
    int GetDefaultAdminProfileID() const { return m_cache.DefaultAdminProfileID; }
    BOOL SetDefaultLocationID(int id);
    BOOL SetDefaultFeatureProfileID(int id);
    BOOL SetDefaultCallAccessProfileID(int id);
    BOOL GetMaximumNumberOfConferenceRooms(int* out);
    // Whether the store holds these secrets; they are never read back.
    BOOL IsSMTPPasswordSet() const { return m_cache.SMTPPasswordSet; }
    BOOL IsCDRDBConnSet() const { return m_cache.CDRDBConnSet; }
    BOOL IsFTPPasswordSet() const { return m_ftpPasswordSet; }
    // What a page shows for a secret: "set", "not set", or "set, but this console lacks the
    // store's key" (then the page must not write over it unless the store's key is imported).
    CString SecretStateText(BOOL set);
    // The product's update address: only an http or https address, else empty.
    CString GetProductUpdateAddress() const { return m_cache.UpdateAddress; }

    // Server-wide actions and checks.
    // Writes the switches given; one not given stays as stored.
    BOOL EnableCallsLogins(std::optional<bool> calls, std::optional<bool> logins);
    BOOL CallsLoginsEnabled(int* calls, int* logins);
    BOOL CancelCall(int callId);
    BOOL GetIFBServerStateAndType(int* state1, int* state2, int* type);
    BOOL CheckADOwnerUnused(const CString& accountName, int userId, CString* ownerName);
    // Requests to the telephone server: 0 / TRUE once the store has recorded them.
    int ForceLogoffUser(int userId) override;
    BOOL ForceLogoffTrunk(int portId);
    // A test message from the sender to itself; user and password are used only when user is set.
    BOOL SendTestEMail(const CString* server, const CString* sender, const CString* user, const CString* password, int port,
                       BOOL ssl);
    // The music-on-hold volume (0 to 200) at once; keep also stores it as the setting. The store's
    // result (0 success), 6 after a failure.
    int AdjustHoldMusicVolume(int volume, BOOL keep);
    BOOL HasMailbox(const CString* account, CString* displayName, CString* mailboxId);
    // The result text is the store's answer either way (never with the password).
    BOOL TestCDRDBConnection(const CString* connection, CString* resultText);
    BOOL GetIFBStates(IFBStatesRecord* out);
    // Clears the last error first, so that a refused switch leaves no older text behind.
    BOOL SetIFBServerState(BOOL active);
    // The account name of each SID (no store call); FALSE for an empty list.
    BOOL ResolveUserSIDAccounts(std::vector<UserSIDAccountInfo>* accounts) override;

    // Administrators, connected sites, active calls.
    BOOL GetAdministrators(int adminProfileId, const CString* profileName, std::list<AdminProfileMemberRecord*>* out);
    BOOL AddAdminUser(int adminProfileId, const CString& accountName);
    // asRead: the administrator's row as the list read it (AdminProfileMemberRecord::AsRead); one
    // another console changed since is kept, and the removal refused naming the field.
    BOOL DeleteAdminUser(int adminUserId, const QVariantList& asRead);
    // Whether the store took the request (FALSE with the last error otherwise).
    BOOL StartFullSync(BOOL full);
    // The sites in store order, at most maxCount (out emptied first); FALSE after a failure.
    BOOL GetConnectedSites(std::vector<ConnectedSiteRecord>* out, int maxCount);
    // The site as the sites page read it (its AsRead); one another console changed since is kept.
    BOOL DeleteConnectedSite(const ConnectedSiteRecord& site);
    // The names of the connected sites by their IDs; FALSE when the store could not be read.
    BOOL GetConnectedSiteNames(std::map<int, CString>* out);
    BOOL GetActiveCallCount(int* out);
    BOOL GetFirstActiveCall(ActiveCallRecord** out);
    BOOL GetNextActiveCall(ActiveCallRecord** out);
    static void FreeActiveCallRecordStrings(ActiveCallRecord* record);

    // Value lists: by kind into a map, or the four party lists appended as records.
    BOOL GetValueListMap(ValueListMap* out, int kind);
    BOOL GetUserEnumValueList(ValueListMap* out, int selector, const CString& listName);
    BOOL GetTrunkGroupEnumValueList(ValueListMap* out, int selector, const CString& listName);
    BOOL ReadValueList(ValueListMap* out, const ZConfigStore::CMValueListCollection* lists, const CString& listName);
    void GetUserValueList(std::vector<ValueListRecord>* out);
    void GetGroupValueList(std::vector<ValueListRecord>* out);
    void GetExternalUserValueList(std::vector<ValueListRecord>* out);
    void GetExternalGroupValueList(std::vector<ValueListRecord>* out);

    // Failure state the callers read right after a failed result.
    int LastErrorCode = ACCESS_ERROR_NONE;
    CString LastErrorText;
    CString LastStackTrace;
    ZConfigStore::CMZExternalTraceSource TraceSource;

protected:
    // Records a general failure: text and stack trace, traced under "SetLastServerError".
    void SetLastServerError(const ZConfigStore::CMException& e);
    static int MapUserDbErrorCode(ZConfigStore::CMErr code);
    void TraceFailure(const wchar_t* label, const ZConfigStore::CMException& e);

    // Acquisition: a stale or empty proxy is fetched again from the library manager.
    void EnsureAdminFacade();
    void EnsureFilesFacade();
    void EnsureReportingFacade();
    void EnsureFaxAdminFacade();
    void EnsureFaxClientFacade();
    void EnsureGlobalConfigItems();
    void EnsureUserEnum();
    void EnsurePortBundleEnum();
    // The trunk group with its key, read alone; missing ones are a failure.
    static ZConfigStore::ZPortBundle::CMPortBundleEntry TrunkGroupOrThrow(ZConfigStore::ZPortBundle::CMPortBundleEnum& groups, int id);
    void WriteSipSettings(ZConfigStore::ZPortBundle::CMPortBundleEntry& entry, const TrunkGroupRecord& record, bool adding);
    // The group's routed numbers the sheet added, changed or removed; one left as the sheet read it
    // is neither looked up nor written. Answers the added and changed ones (their place in the
    // record's list and their entries, which hold their keys once the group is updated).
    std::vector<std::pair<size_t, ZConfigStore::ZPortBundle::CMRoutedNumberEntry>>
    WriteRoutedNumbers(ZConfigStore::ZPortBundle::CMPortBundleEntry& entry, const TrunkGroupRecord& record, bool adding);
    // The group's line-out number replacements the sheet changed; the rest stay as stored. Answers
    // what the sheet holds once the group is updated (added ones keyed by `added`, taken from
    // their entries after the write) and, beside it, what its next save compares with.
    struct ReplacementsSaved {
        std::vector<LineOutNumberReplacementRecord> list, asRead;
        std::vector<std::pair<size_t, ZConfigStore::ZPortBundle::CMPortBundleLineOutNumReplEntry>> added;
    };
    ReplacementsSaved WriteLineOutNumberReplacements(ZConfigStore::ZPortBundle::CMPortBundleEntry& entry, const TrunkGroupRecord& record);
    void WritePortFields(ZConfigStore::ZPortBundle::CMPortEntry& entry, const TrunkRecord& record, int kind, bool adding);

    // Capture patterns. Each runs the block and turns what the library throws into the last
    // error; the caller returns its preset result when the block did not finish.
    template <typename F> bool CaptureStandard(F&& block);
    template <typename F> bool CaptureWithMessageBox(F&& block);
    template <typename F> bool CaptureUserDb(UINT refusedTextId, F&& block);
    template <typename F, typename C> bool CaptureSummary(F&& block, C&& cleanup);
    // The store's message in a box, the last error left as it was.
    template <typename F> bool CaptureMessageBoxOnly(F&& block);
    // Writes of several records: the block runs in one store transaction under the standard
    // capture; a failure anywhere leaves the store as it was.
    template <typename F> bool WriteInTransaction(F&& block);

    // Handlers of the patterns; each must be called inside a catch block.
    void OnStandardFailure();
    void OnMessageBoxFailure();
    // The failure recorded as OnMessageBoxFailure records it, without the box: for a caller that words it.
    void OnQuietFailure();
    void OnUserDbFailure(UINT refusedTextId);
    void OnSummaryFailure(int code);
    void OnMessageBoxOnlyFailure();
    // Counts a failure that says a record is gone (GoneRefusals); inside a catch block.
    void NoteGone();

    ZConfigStore::CMLibManager m_libManager{true};
    int m_oneWriteDepth = 0;   // RunAsOneWrite calls under way
    unsigned m_goneRefusals = 0;
    ZConfigStore::ZAdmin::CMAdminFacade m_adminFacade;
    ZConfigStore::ZFiles::CMFilesFacade m_filesFacade;
    ZConfigStore::ZReporting::CMReportingFacade m_reportingFacade;
    ZConfigStore::ZFaxServer::CMFaxAdminFacade m_faxAdminFacade;
    ZConfigStore::ZFaxServer::CMFaxClientFacade m_faxClientFacade;
    ZConfigStore::ZAdmin::CMGlobalConfigItems m_globalConfigItems;

    // ---- record operations the store areas share ----
public:
    // Frees the three texts (left null) and, with del, the record itself; a record whose Self is
    // not its own address is left alone.
    static void FreePhonebookRecord(PhonebookRecord* record, BOOL del);
    // A new trunk's host: the server this object was connected with.
    void SetDefaultTrunkHost(TrunkRecord* record) const;
    // TRUE when exactly one internal number is this text (exact: wildcard characters match only
    // themselves); the enumerator then stays on it. Otherwise, or when the store fails, FALSE; a
    // look-up that did not find exactly one clears the enumerator.
    BOOL IsExistingInternalNumber(const CString* number);
    // FALSE when the store refuses or fails; its message is then shown in a box.
    BOOL DeletePublicNumberEntry(int publicNumberId, const ListedRow& listed);

    // ---- the editable phonebook ----
    // First/next reader of heap records (freed with FreePhonebookRecord); FALSE when out is null,
    // at the end, or when the store failed (last error set). The first call reads the list anew.
    BOOL GetFirstPhonebookEntry(PhonebookRecord** out);
    BOOL GetNextPhonebookEntry(PhonebookRecord** out);
    // S_OK with the record's EntryID set to the new key; E_FAIL (null record: last error code 4).
    HRESULT AddPhonebookEntry(PhonebookRecord* record);
    // One entry as the store holds it now, with its row (CMZEntry::Values) for the sheet that edits
    // it; FALSE with the last error when it is gone or the store failed.
    BOOL GetPhonebookEntry(int entryId, PhonebookImportRow* out, QVariantList* asRead);
    // 0, or 6 for a null record, a missing read or a store failure. With the entry's row as its sheet
    // read it (asRead), only the fields changed since are written, one another console changed
    // meanwhile is refused, and asRead is renewed to what the save wrote.
    int ModifyPhonebookEntry(int entryId, const PhonebookRecord* record, QVariantList* asRead);
    // listed: the entry as the list read it, which the removal compares with.
    int DeletePhonebookEntry(int entryId, const PhonebookRecord* listed);
    // The row of the list takes what a save of its entry stored (ModifyPhonebookEntry's asRead).
    static void HoldPhonebookAsSaved(PhonebookRecord* row, const QVariantList& saved);
    // The import's changes in one transaction: TRUE with the new keys in the order of the
    // additions, or FALSE with the store's failure captured and nothing changed.
    // leftAlone: the EntryIDs of the updates left as they are because another console changed or
    // deleted the entry after the import read it (changes.UpdatesRead).
    BOOL ImportPhonebookEntries(const PhonebookImportChanges& changes, std::vector<int>* newIds, std::vector<int>* leftAlone = nullptr);
    // Every entry in store order; FALSE (out emptied) when the store failed.
    BOOL ReadPhonebook(std::vector<PhonebookImportRow>* out);
    // The same as heap records (each freed with FreePhonebookRecord; null texts read as empty),
    // for a list that keeps them; FALSE (out emptied) when the store failed.
    BOOL ReadPhonebookRecords(std::vector<PhonebookRecord*>* out);

protected:
    void EnsureInternalNumberEnum();
    void EnsurePublicNumberEnum();
    void EnsurePhonebookEnum();
    void EnsureLocationEnum();
    // Refuses (CMUserDbException, text textId with the name found) a name another row of the
    // enumerator's table than exceptId has in one of the name fields, without regard to case,
    // unless row exceptId has it already and keepOwn (names an earlier store holds twice stay); the
    // rows are read once, key and names only.
    static void RefuseTakenName(ZConfigStore::CMZEnum enumerator, int keyField, std::initializer_list<int> nameFields,
                                const CString& name, int exceptId, UINT textId, bool keepOwn = true);
    void RefuseTakenName(NamedKind kind, const CString& name, int exceptId);
    void RefuseTakenFaxChannelName(const CString& name, int exceptId, bool* taken);
    // Every location, in store order (throws on a store failure).
    ZConfigStore::ZLocations::CMLocationPrimaryCollection ReadAllLocations();
    // Throwing helpers of the location and number writes (run inside a capture).
    int InternalNumberIDOf(const CString& number);
    void FillLocationRecord(const ZConfigStore::ZLocations::CMLocationEntry& entry, LocationRecord* out);
    void ReadUndeliverableNumbersOf(const ZConfigStore::ZLocations::CMLocationPrimaryCollection& locations);
    void LocationRecordToEntry(ZConfigStore::ZLocations::CMLocationEntry& entry, LocationRecord* record, bool add);
    // The administrator's edit of a stored location's prefix list: only the rows it changed.
    void WritePrefixEdit(ZConfigStore::ZLocations::CMLocationEntry& entry, const QStringList& pieces, const LocationRecord* record);
    bool PublicNumberOwned(const CString& number);
    QSet<QString> TakenInternalNumbers(const CStringArray& numbers);
    void SetPublicNumberOwnedError(const CString& number);
    void SetNumberBlockError(int check);
    ZConfigStore::ZLocations::CMLocationEnum m_locationEnum;
    ZConfigStore::ZAdmin::CMNumberMappingAdminViewPrimaryCollection m_numberMappings;
    int m_numberMappingsRemaining = 0;
    BOOL m_numberMappingsLoaded = FALSE;
    ZConfigStore::ZAdmin::CMEditablePhonebookEnum m_phonebookEnum;
    ZConfigStore::ZAdmin::CMEditablePhonebookEntry PhonebookEntryOrThrow(int entryId);
    ZConfigStore::ZUsers::CMInternalNumberEnum m_internalNumberEnum;
    ZConfigStore::ZUsers::CMPublicNumberEnum m_publicNumberEnum;

    // ---- the server's file store ----
public:
    // The filter's files with their owners' names from the users list, appended in store order
    // (out emptied first); FALSE for a null list or filter, or after a failure (the records read
    // so far stay).
    BOOL GetFileList(std::list<FileRecord>* out, const FileListFilter* filter);
    // The files facade's question for the filter: every file, a pattern over the user's or the
    // server's scopes, or one category (a key outside the categories: TRUE, out untouched).
    BOOL QueryFiles(ZConfigStore::ZFiles::CMFileListPrimaryCollection& out, const FileListFilter* filter);
    // Reads record->LocalPath into the store (overwrite: a file of the same name, category, scope
    // and user is replaced and keeps its ID); the record gets ID, size and dates. For files of a
    // quarter mebibyte and more the time-out is lengthened for the call.
    BOOL UploadFile(FileRecord* record, BOOL overwrite);
    // A local copy in the connection's private folder, named by the file's ID: record->LocalPath.
    BOOL DownloadFile(FileRecord* record);
    BOOL GetFileBuffer(const FileRecord* record, std::vector<BYTE>* out);
    // Name, scope, category, flags, description and culture; the owner stays. Written against
    // `read` (the record as the list read it, its AsRead): only the attributes that differ from it
    // are written, and one another console changed since is refused. A record never read is
    // refused. The record's AsRead becomes the file as stored after the write.
    BOOL ModifyFileAttributes(FileRecord* record, const FileRecord* read);
    BOOL CopyFile(const FileRecord* source, const FileRecord* target, BOOL overwrite);
    BOOL DeleteFile(const FileRecord* record);
    BOOL GetTotalFileSize(LONGLONG* out);

private:
    // Copies each file of the filter to the record copyOf makes of it, one step each; false when
    // the list or a copy failed (the others are still copied; the store's text is the last error).
    bool CopyFilesAlone(const FileListFilter& filter, const std::function<FileRecord(const FileRecord&)>& copyOf);
    // A new user's keys from the server's key file "DEFAULT.KEY", when there is one; false
    // when it could not be read.
    bool ImportDefaultKeys(CUserData& user);
    // The new user's files: the first failure of the last creation.
    bool m_newUserFilesFailed = false;
    CString m_newUserFilesText;

    // ---- the change log ----
public:
    // The last maxCount periods in store order (out emptied first).
    BOOL GetChangeLogPeriods(std::vector<ChangeLogPeriodRecord>* out, int maxCount);
    // The entries of the calendar days from and to (times of day dropped), appended; FALSE without
    // a store call for a null list or an invalid date; after a failure the entries read stay.
    BOOL GetChangeLog(COleDateTime from, COleDateTime to, std::list<ChangeLogRecord>* out);
    // The same entries handed over one at a time as they are read (long periods).
    BOOL ReadChangeLog(COleDateTime from, COleDateTime to, const std::function<void(ChangeLogRecord&&)>& each);
    // The names of the kinds 1 to 13 (index kind - 1).
    BOOL GetChangeLogKindNames(std::vector<CString>* out);

    // ---- reporting ----
public:
    // Every report with its documents (out emptied first); reports and documents without an ID
    // are left out. FALSE after a failure with the reports read so far.
    BOOL GetReports(std::list<ReportRecord>* out);
    // Sends the first two documents again; a report without documents: FALSE with a text saying so.
    BOOL ResendReports(const ReportRecord* report);
    // A report of type 1 for the reseller over the present moment.
    BOOL CreateReportNow();
    // The clients (each a heap record the caller deletes) appended, or only the filter's client.
    BOOL GetReportingClients(std::list<ReportingClientRecord*>* out, const ReportingClientRecord* filter);
    // Deactivates from the date's day on (an invalid date: from now); the client is read again.
    BOOL SetReportingClientDeactivation(ReportingClientRecord* client, COleDateTime date);
    BOOL RemoveReportingClientDeactivation(ReportingClientRecord* client);

private:
    // The client as the store holds it now; a failed read leaves it and the last error says why.
    void RefreshReportingClient(ReportingClientRecord* client);

    // ---- trunk groups and the routing table ----
public:
    // Record <-> store entry. A stored entry goes on from the record's AsRead: only the fields and
    // slices the record changed since are written (a slice the store holds alike keeps its key);
    // false, with nothing of the slices written, when the record and another console both changed
    // the slices since the read. An end minute of 0 is written (and left in the record) as 1440;
    // restrictions of 0 are stored as none. The record's keys and trunk-group name are not written.
    bool RoutingRecordToEntry(ZConfigStore::ZPortBundle::CMRoutedNumberEntry* entry, RoutingRecord* record);
    // Whether the record still holds what it was read with (AsRead and TimeSlicesAsRead), compared
    // as a record: a record never read counts as changed.
    bool RoutingRecordLeftAlone(const RoutingRecord& record);
    // AddRoutingRecord, with or without the duplicate test in its transaction.
    BOOL AddRoutedNumber(RoutingRecord* record, int portBundleId, bool refuseEqual);
    // The record as it was read (its AsRead and TimeSlicesAsRead); false for a record never read.
    bool RoutingRecordAsRead(const RoutingRecord& record, RoutingRecord* asRead);
    // The duplicate test of the routing-record sheet and the trunk group's page again, in the
    // write's transaction after the write, against every routed number of the trunk group: a record
    // written (its key; what the sheet saved of it, none for a new one) that is now equal to another
    // is refused naming both, unless it kept what the test compares since its read.
    void RefuseEqualRoutedNumbers(int portBundleId, const std::vector<std::pair<int, const RoutingRecord*>>& written,
                                  const CString& groupName);
    // Removes a routed number of `numbers` as it was read: its row (as a list read it, `listed`, else
    // a sheet's `asRead`, CMZEntry::Values form) compared in its deletion, its time slices (`slicesAsRead`) locked with the row first and
    // compared, so that another console's change of either is refused by its field, not removed
    // unseen, and none reaches them before the removal. False when the record is gone already; a
    // read missing is refused.
    bool RemoveRoutedNumberAsRead(ZConfigStore::ZPortBundle::CMRoutedNumberEntryCollection& numbers, int routedNumberId,
                                  const ListedRow& listed, const QVariantList& asRead,
                                  const std::optional<std::list<TimeSliceRecord>>& slicesAsRead);
    // Inside a removal of a user, group or location (table) held as read: removes the routing records
    // restricted to it that `named` holds, each compared with its read; one restricted to it that
    // `named` lacks (restricted since the question) refuses the removal, naming it.
    void RemoveRoutingRecordsRestrictedTo(const char* table, int key, const std::vector<RoutingTableRow>& named);
    // "ISDN: 0301*": a routing record as the routing table's delete question names it.
    static CString RoutingRowName(const RoutingTableRow& row);
    // The record's AsRead and TimeSlicesAsRead from the entry as read or just stored.
    static void HoldRoutedNumberAsRead(const ZConfigStore::ZPortBundle::CMRoutedNumberEntry& entry, RoutingRecord* record);
    int RoutedNumberEntryToRecord(ZConfigStore::ZPortBundle::CMRoutedNumberEntry* entry, RoutingRecord* out,
                                  const CString& portBundleName = CString());
    int RoutingTableEntryToRow(ZConfigStore::ZPortBundle::CMRoutingTableAdminView1Entry* entry, RoutingTableRow* out);
    int AutomaticRoutingEntryToRow(ZConfigStore::ZPortBundle::CMAutomaticRoutingTableAdminViewEntry* entry,
                                   RoutingTableRow* out);

    // Each writes in one store transaction; FALSE with the last error after a failure (nothing
    // written). A trunk-group ID below 1 is refused before the store is asked.
    // Both renew the record's AsRead to what they wrote; a refused save leaves the record as it was.
    BOOL AddRoutingRecord(RoutingRecord* record, int portBundleId);
    BOOL ModifyRoutedNumber(RoutingRecord* record);
    // Deletes the record of the routing table's row it was chosen in, as that row read it (its
    // AsRead and TimeSlicesAsRead): a record another console changed since is not deleted, the
    // refusal names the field that differs.
    BOOL DeleteRoutedNumber(const RoutingTableRow& shown);
    // Moves a stored record from its trunk group into record->PortBundleID: added there and
    // removed from the old group together, so a failure leaves it where it was. The record gets
    // its new key.
    BOOL MoveRoutedNumber(RoutingRecord* record, int fromPortBundleId);
    // FALSE without asking the store for a null record or an ID of 0.
    BOOL GetRoutingRecord(int routedNumberId, int portBundleId, RoutingRecord* out);
    BOOL GetRoutingTableRecord(int routedNumberId, RoutingTableRow* out);
    // Whether the store holds a routed number equal to the record (Enabled, Description and the
    // restrictions do not count), not counting the edited one (by its key) nor those a list holds
    // (by their keys): the list's own deleted or changed state of them is what is saved, and the
    // list is tested against itself. The record's number filter is normalised in place. A check
    // that could not run answers TRUE with the last error set, so that nothing is taken as unique
    // unchecked.
    BOOL RoutingRecordExists(RoutingRecord* record, const RoutingRecord* edited, const std::vector<RoutingRecord>* held = nullptr);
    // The regular rows (by trunk group and priority), then the automatic ones; FALSE after a
    // failure with the rows read so far.
    BOOL GetRoutingTable(std::vector<RoutingTableRow>* out);
    // The trunk groups by name.
    BOOL GetTrunkGroupList(std::vector<TrunkGroupListItem>* out);

    // ---- trunk groups ----
    // A record another administrator deleted: the store's "not found" failure, naming it.
    [[noreturn]] static void ThrowMissing(const QString& what);
    // Puts back on an entry about to be removed what its list read of it (a row of the list's view
    // or of its own table, of the fields `read`; else the row as a sheet read it), so that the
    // removal compares the store with that rather than with a read just made; a removal without
    // either is refused. The lists that go with the row are held for the removal too: each of their
    // rows is removed only as read under the row's lock, and a list the view showed is compared
    // with what it showed.
    void HoldAsListed(ZConfigStore::CMZEntry& entry, const ListedRow& listed, const QVariantList& asRead,
                      const std::vector<int>& read = {});
    // The same with a sheet's or list's read of the row (CMZEntry::Values) and the record's version
    // read with it: the removal states that version under the row's lock, so that a row of the
    // record another console added, changed or removed since refuses it.
    void HoldAsRead(ZConfigStore::CMZEntry& entry, const QVariantList& asRead, qint64 version);
    // "The routing record \"Night route\"": by its description, else its filter.
    static QString RoutingRecordText(const RoutingRecord& record, const CString& groupName = CString());
    // The trunk-group view: with locationId -1 every group by name, else that location's groups.
    int LoadTrunkGroupView(int* count, int locationId);
    // One row of the cached view (by index, or by PortBundleID) into the view's fields.
    BOOL GetTrunkGroupViewRecord(int key, TrunkGroupRecord* out, BOOL byIndex);
    // The defaults of a new trunk group, with the default location.
    void InitTrunkGroupRecord(TrunkGroupRecord* record);
    // Each writes in one store transaction, all or nothing.
    BOOL AddTrunkGroup(TrunkGroupRecord* record);
    // Renews the record's AsRead to what it read and wrote.
    BOOL UpdateTrunkGroup(int portBundleId, TrunkGroupRecord* record);
    // Refused by the store while the group has trunks.
    // listed: the group as its list read it (its AsRead, else its Listed); the removal compares with it.
    BOOL DeleteTrunkGroup(int portBundleId, const TrunkGroupRecord* listed);
    int GetTrunkGroupNumberInfo(int portBundleId, CString* countryCode, CString* areaCode, BOOL* isExtension,
                                CString* providerSettingsName);
    // 1 accepted (messageId 0); 2, 3, 4 refused with 9215, 9217, 9219; 0 with 9210 when the check
    // could not run. The link of exceptPortId itself does not count as another trunk's.
    int CheckLinkAddress(const wchar_t* address, int* messageId, int exceptPortId = 0);
    // Every field of the group from the store; FALSE after a failure.
    BOOL GetTrunkGroupData(int portBundleId, TrunkGroupRecord* out);

    // ---- trunks ----
    int LoadTrunkView();
    BOOL GetTrunkViewRecord(int portId, TrunkRecord* out);
    BOOL IsTrunkLoggedIn(int portId);
    BOOL GetTrunkIDs(std::vector<int>* out, int portBundleId, int locationId);
    // Every field of the trunk from the store; secrets only as "set" flags.
    BOOL GetTrunkData(int portId, int portBundleId, TrunkRecord* out);
    // Each writes in one store transaction, all or nothing.
    BOOL AddPort(TrunkRecord* record);
    // The trunk's settings (not its ranges). A secret is written only when one was typed; the
    // record's PublishedItemIDs are left holding the IDs newly added.
    BOOL UpdatePort(TrunkRecord* record);
    BOOL PortHasDependentPublicNumbers(int portId, BOOL* has);
    // The trunk's dependent public numbers and the trunk together: a refusal keeps both.
    BOOL DeletePort(int portId, int portBundleId, const TrunkRecord* listed);
    // Adds the new ranges, removes the deleted ones; asks (Yes/No) before deleting the public
    // numbers the change abandons and appends their internal numbers' IDs. FALSE when declined
    // (nothing changed) or after a failure (nothing changed).
    BOOL SaveTrunkNumberRanges(int portBundleId, int portId, std::vector<NumberRangeRecord> ranges,
                               std::list<int>* internalNumberIds);
    std::set<int>* GetOwnersOfInternalNumbers(std::set<int>* out, const std::list<int>* internalNumberIds);
    // ---- groups and memberships ----
    // The groups list (GetFirstGroup/GetNextGroup) and the view the group nodes read their texts
    // from: one store query each.
    BOOL LoadGroupView();
    // 0 with the texts of the loaded view's row; 6 when the group is not in it.
    int GetGroupViewRecord(int groupId, CString* name, CString* comment, CString* numbers, int* callingType, ListedRow* listed = nullptr);
    // The members of a group in store order (records with UserID, Name, Position and Self only).
    BOOL GetFirstGroupMember(int groupId, UserListRecord** out);
    BOOL GetNextGroupMember(UserListRecord** out);
    // 0 also when the user is a member already. INT_MIN appends: after the last member for the
    // ordered calling types, else at 0.
    int AddGroupMember(int groupId, int userId, int position);
    // Where a member joins at the end: after the last for the ordered calling types (2, 3), else 0.
    static int AppendedMemberPosition(int callingType, int memberCount);
    // The group names for the three checks below; a check without them answers "not unique".
    BOOL LoadAllGroups();
    BOOL IsGroupNameUnique(CString newName, CString currentName);
    // The refusal of a name another record of the kind than exceptId has, naming that record; empty
    // when the name is free. FALSE (the store's text kept) when the names could not be read.
    BOOL CheckNameFree(NamedKind kind, const CString& name, int exceptId, CString* refusal);
    BOOL FindGroupNameByInternalName(CString internalName, CString* name);
    BOOL GetEveryoneGroupName(CString* name);
    // The edited group into the store in one transaction: its properties, numbers by their state
    // flags, members and substituted numbers; all or nothing.
    BOOL SetGroupData(CGroupData* group);
    // The party value lists (users, groups, and those of connected sites).
    void LoadUserValueList();
    void LoadGroupValueList();
    void LoadExternalUserValueList();
    void LoadExternalGroupValueList();

    // ---- signal relations ----
    // The relation cache of the whole server: filled on first use, read again on reload.
    BOOL LoadAllSignalRelations(BOOL reload);
    BOOL LoadAggregatedSignalRelations(BOOL reload);
    // Copies the collection's relation equal to the entry (all but the key) into it.
    BOOL FindEqualSignalRelation(const ZConfigStore::ZUsers::CMSignalRelationPrimaryCollection* collection,
                                 ZConfigStore::ZUsers::CMSignalRelationEntry* entry);
    BOOL RemoveCachedSignalRelation(int sigRelId);
    // Drops the cached relations that name the local party (kind 1 user, 2 group) on either side;
    // the store removes them itself. 1 when one was dropped.
    int RemoveSignalRelationsOfParty(int id, int kind);
    // 0 with the record's SigRelID set (a relation the store holds already is not added again),
    // 6 for a null record or a failure.
    int AddUserSignalRelation(SignalRelationRecord* record);
    int AddGroupSignalRelation(SignalRelationRecord* record);
    // The relation as read (a record a read or an addition here handed out): removed only as read,
    // else refused naming what changed; one another console removed already counts as removed.
    int DeleteUserSignalRelation(int userId, const SignalRelationRecord& read);
    int DeleteGroupSignalRelation(int groupId, const SignalRelationRecord& read);
    // The relations the user or group owns or is signalled by, read from the store.
    // FALSE when the store could not be read (last error set).
    BOOL GetUserSignalRelations(int userId, std::vector<SignalRelationRecord>* out);
    BOOL GetGroupSignalRelations(int groupId, std::vector<SignalRelationRecord>* out);
    // The party's name (kind 1 user, 2 group; site 0 or the local site: this server's), cut to
    // bufferSize - 1 characters; empty when unknown.
    void GetPartyName(int id, int siteId, int kind, wchar_t* buffer, int bufferSize);
    CString GetPartyName(int id, int siteId, int kind);
    // The relations node's rows, one per pair of parties; FALSE on a failure (out then empty).
    BOOL GetAggregatedRelations(std::vector<ZCRelation*>* out, CFolder* owner);
    // ---- access (rights), feature and administration profiles ----
public:
    // First/next reader of the access profiles, without their rules; FALSE at the end (also on
    // every further call until the first is read again) or after a failure.
    BOOL GetFirstAccessProfile(AccessProfileRecord* out);
    BOOL GetNextAccessProfile(AccessProfileRecord* out);
    BOOL GetAccessProfile(int profileId, AccessProfileRecord* out, BOOL withItems);
    // Each writes the profile with its rules in one transaction (all or nothing); add sets ProfileID.
    BOOL AddAccessProfile(AccessProfileRecord* inOut);
    BOOL UpdateAccessProfile(int profileId, AccessProfileRecord* record, BOOL withItems);
    // As update, then the server's default rights profile, in the same transaction.
    BOOL UpdateAccessProfileAndDefault(int profileId, AccessProfileRecord* record, BOOL makeDefault);
    // Code 1 with string 971 when users or trunk groups still use it.
    BOOL DeleteAccessProfile(int profileId, const AccessProfileRecord& read);
    // Whether the list holds a rule equal to the item (texts without regard to case; the rule's
    // key does not count). No store call.
    static BOOL HasAccessProfileItem(const AccessProfileItemRecord* item, const std::list<AccessProfileItemRecord*>* list);

    // Every feature profile with its features and user counts (-1 when the counts could not be read).
    BOOL GetFeatureProfiles(std::vector<FeatureProfileRecord>* out);
    BOOL AddFeatureProfile(FeatureProfileRecord* inOut);
    // Features present on both sides keep their entries (and keys). The row is written from the
    // record's AsRead, renewed to what was saved.
    BOOL UpdateFeatureProfile(int featureProfileId, FeatureProfileRecord* record);
    BOOL UpdateFeatureProfileAndDefault(int featureProfileId, FeatureProfileRecord* record, BOOL makeDefault);
    // Code 1 with string 1024 when users still use it.
    BOOL DeleteFeatureProfile(int featureProfileId, const FeatureProfileRecord& read);
    BOOL GetFeatureProfileUserCounts(const std::vector<int>* profileIds, std::vector<int>* counts);
    // *limitReached 1 (last error 19, string 1170) when one more user would exceed the limit; a user
    // who already has the profile, or a profile without limit, gives 0. userId 0: a user not yet
    // stored. FALSE when the question could not be answered. The store checks again when it assigns.
    BOOL CheckFeatureProfileUserLimit(int featureProfileId, int userId, int* limitReached);
    BOOL IsFeatureEnabledForUser(int userId, GUID featureId);
    BOOL IsCallRoutingEnabledForUser(int userId);
    // The features the server offers, in its order, with their texts.
    BOOL GetFeatureList(std::vector<FeatureRecord>* out);
    BOOL GetAdminProfiles(std::vector<AdminProfileListItem>* out, BOOL withHidden);
    // The changes of an administration profile's members in one transaction, all or nothing: an
    // account added or deleted, a user moved into the profile or back to the default profile.
    BOOL ApplyAdminProfileMembers(int adminProfileId, const std::list<AdminProfileMemberChange>& changes);

protected:
    void EnsureAccessProfileEnum();
    void EnsureFeatureProfileEnum();
    int AccessProfileEntryToRecord(const ZConfigStore::ZUsers::CMAccessProfileEntry* entry, AccessProfileRecord* record);
    void ReadAccessProfileItems(ZConfigStore::ZUsers::CMAccessProfileEntry* entry, std::list<AccessProfileItemRecord>* items);
    int WriteAccessProfileItems(ZConfigStore::ZUsers::CMAccessProfileEntry* entry, const std::list<AccessProfileItemRecord>* items);
    int FeatureProfileRecordToEntry(ZConfigStore::ZUsers::CMFeatureProfileEntry* entry, const FeatureProfileRecord* record);
    // The profile's fields into the entry (without its rules).
    static void AccessProfileRecordToEntry(ZConfigStore::ZUsers::CMAccessProfileEntry& entry, const AccessProfileRecord& record);
    // Writes from the record's AsRead and ItemsAsRead; *saved gets them as the sheet now holds them.
    void WriteAccessProfile(int profileId, const AccessProfileRecord* record, BOOL withItems, AccessProfileRecord* saved);
    // The profile's row as this save leaves it for the sheet's next save.
    QVariantList WriteFeatureProfile(int featureProfileId, const FeatureProfileRecord* record, qint64* version);
    // What a saved sheet compares its next save with: the row as saved and its features as it holds them.
    static void KeepFeatureProfileAsSaved(FeatureProfileRecord* record, const QVariantList& asSaved, qint64 version);
    ZConfigStore::ZUsers::CMAccessProfileEnum m_accessProfileEnum;
    ZConfigStore::ZUsers::CMFeatureProfileEnum m_featureProfileEnum;
    ZConfigStore::ZUsers::CMAccessProfilePrimaryCollection m_accessProfiles;
    int m_accessProfileReadPosition = 0;

private:
    // Every phonebook row as the store gives it, without making entries.
    using PhonebookRowReader = std::function<void(int entryId, const QString& name, const QString& number,
                                                  const QString& description, bool hide)>;
    // `row`, when given, also gets each row's columns as read, in field order.
    BOOL ReadPhonebookRows(const PhonebookRowReader& each, const std::function<void(const QSqlQuery& row)>& row = {});
    // One user's row changed and stored in its own transaction; FALSE for a user ID of 0 or less.
    // `referred`: the table of the record the change names, said gone when the store refuses it.
    BOOL WithUserEntry(int userId, const std::function<void(ZConfigStore::ZUsers::CMUserEntry&)>& change, const char* referred = nullptr);
    // Runs a write whose one reference the store may refuse is to a row of `table`: that refusal
    // says the row is gone, in the console's words, on either database.
    template <typename F> static void ReferringTo(const char* table, F&& write);
    BOOL SetUserKey(int userId, int field, int key);
    void ReadUserNames(ValueListMap* out, const QList<int>& userIds);
    // The everyone groups and the requested one, each joined once, by the position rule.
    void JoinNewUserGroups(ZConfigStore::ZUsers::CMUserEntry& user, int requestedGroupId);
    void GetFaxClientSettingsOf(const ZConfigStore::ZUsers::CMUserEntry& entry, CUserData* user);
    void SetFaxClientSettingsOf(ZConfigStore::ZUsers::CMUserEntry& entry, const CUserData* user);
    // Refuses a list of the row another console changed since it was read, as a field of the row
    // would be refused, naming the list; `rows` and `within` as CMZSqlMapper::ListChangedSinceRead.
    [[noreturn]] void RefuseChangedList(const ZConfigStore::CMZTableDef& def, const QVariantList& row, const QString& list,
                                        const ZConfigStore::CMZTableDef* rows = nullptr,
                                        const std::vector<ZConfigStore::CMZRowKey>& within = {});
    void ReadLocalSite();
    void ReadRightsMask();
    static CString MessageOf(const ZConfigStore::CMException& e);
    // A write refused for a record it refers to that is gone, or for one still in use, in the
    // console's words; the store's own text (tables, constraints) is not shown. Empty without the
    // console's strings.
    static CString ForeignKeyText(const QString& storeText);
    // "It is still used by the trunk ISDN 1 and 2 more. …" for a deletion the store refused for
    // the records that use the row; empty where it named none.
    static CString StillUsedText(const ZConfigStore::CMUserDbException& refused);
    // "The location this change refers to is no longer in the store; …" for a row of that table.
    static CString ReferredGoneText(const QString& table);
    static CString SummaryOf(const ZConfigStore::CMZBaseException& e);

    CString m_serverName;
    ULONGLONG m_rights = 0;
    int m_localSiteId = 0;
    BOOL m_windowsAccount = FALSE;
    CString m_loginUserName;
    BOOL m_serverTypeOne = TRUE;
    CString m_numberRangeStart;
    CString m_numberRangeEnd;
    DWORD m_serverAddress = 0;
    CString m_serverAddressText;
    BOOL m_serverAddressTextRead = FALSE;
    int m_logCDRMode = 0;
    // This computer's local server object, made on first request on the thread that made the access
    // object (it holds sound devices that belong to that thread).
    CComPtr<ILocalServer> m_localServer;
    QThread* m_creatingThread = QThread::currentThread();
    int m_faxSetupState = -1;

    // Server configuration cache and the lists read one record at a time.
    // Disconnect: the cache back to its reset values, the server areas' proxies handed back.
    void ReleaseServerAreas();
    int ReadConfigStage(int stage);
    void ReadGlobalConfigEntry();
    void ReadSwitchesItemsReporting();
    void ReadProductAddressRates();
    void ReadServerAddress();
    void LoadPartyList(ZConfigStore::CMValueList* list, int selector, const wchar_t* name);
    void AppendPartyList(std::vector<ValueListRecord>* out, const ZConfigStore::CMValueList& list, bool external);
    ServerSettingsCache m_cache = ServerSettingsCache::Constructed();
    BOOL m_ftpPasswordSet = FALSE;
    ZConfigStore::ZUsers::CMUserEnum m_userEnum;
    // The running users listing: the rows of its one query and the next row's position.
    ZConfigStore::ZUsers::CMUserAdminView1PrimaryCollection m_userView;
    int m_userReadPosition = 0;
    int m_userFilterKind = 0;
    ZConfigStore::ZPortBundle::CMPortBundleEnum m_portBundleEnum;
    ZConfigStore::ZPortBundle::CMTrunkGroupAdminView1PrimaryCollection m_trunkGroupView;
    ZConfigStore::ZPortBundle::CMTrunkGroupAdminView1EntrySortableCollection m_trunkGroupSorted;
    ZConfigStore::ZPortBundle::CMTrunkAdminView1PrimaryCollection m_trunkView;
    ZConfigStore::ZAdmin::CMZClLCRRateList m_lcrRates;
    int m_lcrRemaining = 0;
    BOOL m_lcrActive = FALSE;
    ZConfigStore::ZAdmin::CMActiveCallPrimaryCollection m_activeCalls;
    int m_activeCallsRemaining = 0;
    BOOL m_activeCallsActive = FALSE;
    // Groups: the enumerator, the listing over the view, the names for the checks, a member listing.
    void EnsureGroupEnum();
    ZConfigStore::ZUsers::CMGroupEntry RequireGroup(int groupId);
    int AddRelation(SignalRelationRecord* record, BOOL groupOwner);
    int DeleteRelation(const SignalRelationRecord& read);
    void StoreRelation(SignalRelationRecord* record, BOOL groupOwner);
    void ReadRelationCache();
    BOOL ReadPartyRelations(int partyId, BOOL group, std::vector<SignalRelationRecord>* out);
    void IndexPartyList(int index, const ZConfigStore::CMValueList& list, bool external);
    ZConfigStore::ZUsers::CMGroupEnum m_groupEnum;
    ZConfigStore::ZUsers::CMGroupAdminView1PrimaryCollection m_groupView;
    int m_groupViewRemaining = 0;
    BOOL m_groupViewIterating = FALSE;
    ZConfigStore::ZUsers::CMGroupPrimaryCollection m_loadedGroups;
    struct MemberRow {
        int userId;
        CString name;
        int position;
    };
    std::vector<MemberRow> m_memberRows;
    size_t m_memberReadPosition = 0;
    // The relation cache: records in store order, found by their relation (all but the key).
    std::vector<SignalRelationRecord> m_relations;
    std::map<std::array<int, 7>, int> m_relationKeys;
    BOOL m_relationsLoaded = FALSE;
    size_t m_relationReadPosition = 0;
    BOOL m_relationIterating = FALSE;
    ZConfigStore::ZUsers::CMSignalRelationsAggregatedTypePrimaryCollection m_aggregatedRelations;
    BOOL m_aggregatedLoaded = FALSE;
    // Party names by (site, ID) of the four value lists, each filled with its list.
    std::map<std::pair<int, int>, CString> m_partyNames[4];
    void ReadSubstitutedNumbers(const ZConfigStore::ZUsers::CMSubstitutedNumberEntryCollection& substituted, BOOL ofGroup,
                                int ownerId, std::vector<_SubstitutedNumberDef>* out);
    ZConfigStore::CMValueList m_userValueList;
    ZConfigStore::CMValueList m_groupValueList;
    ZConfigStore::CMValueList m_externalUserValueList;
    ZConfigStore::CMValueList m_externalGroupValueList;
};

// The display name of a trunk-group kind; empty for the analogue kind and any unknown one. The
// names are loaded once, on the first call.
CString GetTrunkGroupTypeName(int kind);
void InitTrunkGroupTypeNames();

// Copies text into the heap string *target, reusing its buffer when long enough.
wchar_t* AssignWideString(wchar_t** target, const wchar_t* text);

// Creates an access object and connects it; 0 leaves the connected object in *out.
int CreateAccessServer(CAccessCDS** out, const CString& server, CString& user);

// ---- capture patterns ----
// Each pattern runs the block and, on a throw, lets its handler (called inside the catch)
// sort the failure by kind; anything that is not a store failure is recorded as one too.

template <typename F> bool CAccessCDS::CaptureStandard(F&& block)
{
    try {
        block();
        return true;
    } catch (...) {
        OnStandardFailure();
    }
    return false;
}

template <typename F> void CAccessCDS::ReferringTo(const char* table, F&& write)
{
    try {
        write();
    } catch (const ZConfigStore::CMUserDbException& refused) {
        const CString gone = refused.get_ErrorCode() == ZConfigStore::CMErrForeignKey ? ReferredGoneText(QLatin1String(table)) : CString();
        if (gone.IsEmpty())
            throw;
        throw ZConfigStore::CMUserDbException(ZConfigStore::CMErrNotFound, gone.q());
    }
}

template <typename F> bool CAccessCDS::CaptureWithMessageBox(F&& block)
{
    try {
        block();
        return true;
    } catch (...) {
        OnMessageBoxFailure();
    }
    return false;
}

template <typename F> bool CAccessCDS::CaptureUserDb(UINT refusedTextId, F&& block)
{
    try {
        block();
        return true;
    } catch (...) {
        OnUserDbFailure(refusedTextId);
    }
    return false;
}

template <typename F, typename C> bool CAccessCDS::CaptureSummary(F&& block, C&& cleanup)
{
    try {
        block();
        return true;
    } catch (...) {
        OnSummaryFailure(ACCESS_ERROR_STORE);
    }
    cleanup();
    return false;
}

template <typename F> bool CAccessCDS::CaptureMessageBoxOnly(F&& block)
{
    try {
        block();
        return true;
    } catch (...) {
        OnMessageBoxOnlyFailure();
    }
    return false;
}

// A sheet's transaction hook (SheetDef::oneWrite) over the connection its node has at the moment
// of the Apply: one released since the sheet opened stores nothing.
// `current` answers the connection of that moment.
inline std::function<bool(const std::function<bool()>&, CString*)> OneWriteOver(std::function<CAccessCDS*()> current)
{
    return [current = std::move(current)](const std::function<bool()>& save, CString* error) {
        CAccessCDS* access = current();
        return access ? access->RunAsOneWrite(save, error) : save();
    };
}
template <typename Node> std::function<bool(const std::function<bool()>&, CString*)> OneWriteOf(Node* node)
{
    return OneWriteOver([node] { return node->Access(); });
}

template <typename F> bool CAccessCDS::WriteInTransaction(F&& block)
{
    return CaptureStandard([&] {
        ZConfigStore::CMTransactionScope scope(m_libManager);
        block();
        scope.Complete();
    });
}
