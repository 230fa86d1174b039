#pragma once
// CAccessServer: the interface through which nodes, pages and wizards reach one server's store.
#include "platform/mfc/cstring.h"
#include "platform/win/systemtime.h"
#include "platform/win/wintypes.h"
#include "store/grouprecords.h"
#include "store/serverrecords.h"
#include "store/userrecords.h"

#include <functional>
#include <vector>

struct IUnknown;

class CAccessServer {
public:
    CAccessServer();
    virtual ~CAccessServer();
    CAccessServer(const CAccessServer&) = delete;
    CAccessServer& operator=(const CAccessServer&) = delete;

    // Connection
    virtual int Connect(const CString& server, CString& user) = 0;
    virtual int Disconnect() = 0;
    virtual DWORD GetServerIPAddress() = 0;
    virtual BOOL IsServerTypeOne() { return FALSE; }

    // One Apply, one store transaction: `save` runs inside it, and the writers it calls nest in it.
    // It commits only when `save` answers true; else it rolls back, and what the writers renewed
    // in the records they were handed is put back. False when nothing was stored; *error then
    // holds the store's text where the commit itself was refused.
    virtual bool RunAsOneWrite(const std::function<bool()>& save, CString* /*error*/) { return save(); }
    // RunAsOneWrite as a sheet's or a wizard's transaction hook.
    std::function<bool(const std::function<bool()>&, CString*)> OneWriteHook()
    {
        return [this](const std::function<bool()>& save, CString* error) { return RunAsOneWrite(save, error); };
    }

    // Users
    virtual BOOL GetFirstUser(UserListRecord** out, int filterKind, int id) = 0;
    virtual BOOL GetNextUser(UserListRecord** out) = 0;
    virtual BOOL GetUser(int /*userId*/, UserListRecord** /*out*/) { return FALSE; }
    virtual void FreeUserRecord(UserListRecord* record) = 0;
    virtual int CreateUser(const NewUserRecord* user, UserListRecord** out) = 0;
    // listed: the row the list read (UserListRecord::Listed); the removal compares with it.
    virtual int DeleteUser(int userId, const ListedRow& listed) = 0;
    virtual int ForceLogoffUser(int userId) = 0;

    // Server configuration
    virtual int GetServerConfiguration(ServerSettingsRecord* out, BOOL reload) = 0;
    // The record then holds what was stored as its read (AsRead), for the sheet's next save.
    virtual int SaveServerConfiguration(ServerSettingsRecord* settings) = 0;
    // One Apply of the server sheet, all its parts in one transaction: all saved (each record then
    // holds what was stored as its read) or none, with the failed part's text.
    virtual int SaveServerSheet(ServerSheetWrite* write) = 0;
    virtual BOOL GetServerName(const wchar_t** out) = 0;

    // Least-cost routing
    virtual BOOL GetFirstLCRRate(LCRRateRecord** out) = 0;
    virtual BOOL GetNextLCRRate(LCRRateRecord** out) = 0;
    virtual void FreeLCRRateRecord(LCRRateRecord* record) = 0;
    // Switches the rates the sheet switched since it read them; the record then holds them as read.
    virtual int SetEnabledLCRRates(LCRRateSwitches* rates) = 0;
    virtual BOOL GetLCRDataVersion(SYSTEMTIME* out) = 0;

    // Numbers, sites and checks
    virtual int GetNumberRangeLength() = 0;
    virtual BOOL IsNewInternalNumberValid(const wchar_t* number) = 0;
    virtual BOOL IsInNumberRange(const wchar_t* number) = 0;
    virtual BOOL IsValidAccountName(const CString* account) = 0;
    virtual int GetLocalSiteID() = 0;
    virtual BOOL GetLooseConnectedSiteIDs(std::vector<int>* out) = 0;
    virtual HRESULT GetLocalServerInterface(IUnknown** out, ULONG* count) = 0;
    virtual BOOL GetUnusedPin(wchar_t* /*buffer*/, unsigned /*bufferSize*/, unsigned /*length*/) { return FALSE; }
    virtual BOOL IsPinUnused(const wchar_t* /*pin*/) { return FALSE; }
    virtual int GetUserByAutoLoginPhone(CString /*phone*/, CString* /*userName*/) { return 1; }
    virtual BOOL IsUserNameUnique(const wchar_t* name, int nameKind, int userId, UINT* messageId) = 0;
    virtual BOOL CheckCDRFilePath(const wchar_t* /*path*/) { return FALSE; }

    // Firmware and phone controller
    virtual BOOL FirmwareUpdateAvailable() { return FALSE; }
    virtual int GetFirmwareUpdateSettings(FirmwareSettingsRecord* /*settings*/) { return 6; }
    // Each writes what the record changed since its read, refusing what another console changed
    // meanwhile; the record then holds what was stored as its read.
    virtual int SetFirmwareUpdateSettings(FirmwareSettingsRecord* /*settings*/) { return 6; }
    virtual int GetPhoneControllerConfiguration(PBXPhoneCtrlConfig* /*config*/) { return 6; }
    virtual int SetPhoneControllerConfiguration(PBXPhoneCtrlConfig* /*config*/) { return 6; }
    virtual BOOL GetNextInternalNumber(CString /*start*/, CString* /*next*/) { return FALSE; }

    // Groups and relations
    virtual BOOL GetFirstGroup(GroupListRecord** /*out*/) { return FALSE; }
    virtual BOOL GetNextGroup(GroupListRecord** /*out*/) { return FALSE; }
    virtual void FreeGroupListRecord(GroupListRecord* /*record*/) {}
    virtual int AddGroup(const GroupRecord* /*group*/, GroupListRecord** /*out*/) { return 6; }
    // listed, asRead: the group as its node last read it (a row of the groups' view, else the
    // group's row); the removal compares with it.
    virtual int DeleteGroup(int /*groupId*/, const ListedRow& /*listed*/, const QVariantList& /*asRead*/) { return 6; }
    virtual int GetGroup(int /*groupId*/, GroupRecord** /*out*/) { return 6; }
    virtual void FreeGroupRecord(GroupRecord* /*record*/) {}
    virtual int RemoveGroupMember(int /*groupId*/, int /*userId*/, int /*unused*/) { return 6; }
    virtual BOOL GetSignalRelation(int /*partyId*/, int /*partyKind*/, SignalRelationRecord* /*out*/, BOOL /*first*/) { return FALSE; }

    // Rights, blocks, accounts
    virtual BOOL HasRight30() { return FALSE; }
    virtual void FreeBlock(void* /*block*/) {}
    virtual int GetLogCDRMode() { return 0; }
    virtual BOOL ResolveUserSIDAccounts(std::vector<UserSIDAccountInfo>* /*accounts*/) { return FALSE; }
    // No default: a right is never granted by an implementation that forgot to check it.
    virtual BOOL HasRight(int n) = 0;
    virtual BOOL IsFaxSetupDone() = 0;
    virtual int ReadServerConfiguration() = 0;

    // Hand-over of the store's local server interface between threads. That server has no
    // counterpart here, so there is no table: every helper answers E_FAIL.
    static HRESULT GetGlobalInterface(IUnknown** out, const IID& iid, DWORD cookie);
    static HRESULT RegisterGlobalInterface(IUnknown* object, const IID& iid, DWORD* cookie);
    static HRESULT RevokeGlobalInterface(DWORD cookie);
};
