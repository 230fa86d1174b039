#pragma once
// CPBXServer: the node of one administered telephone server below the static root. It owns the
// server's store connection (one CAccessCDS from its first expansion until it is released),
// creates the child nodes the administrator's rights allow, shows the server's summary or the
// connection failure, runs the server's commands, keeps the user rows all user lists share and
// builds and saves the server property sheet.
#include "console/folder.h"
#include "console/usercacheentry.h"
#include "store/serverrecords.h"

#include <functional>
#include <map>
#include <vector>

class CAccessServer;
class CAccessCDS;
class CPBXServerPropGeneralPage;
class CPBXServerCommonDialog;
class CPBXServerPropHoldMusicPage;
class CPBXServerNewVoicemailDialog;
class CPBXServerMailServerDialog;
class CPBXServerPropInternalNumbersPage;
class CPBXServerLCRDialog;
class CPbxServerChargesDialog;
class CPBXServerCDRDialog;
class CPBXServerPhone;
class CPBXServerPhoneController;
class CPBXServerLoginDevice;
class CPBXServerFallbackDialog;
class CPBXServerCallRecordingDialog;
class CPBXServerPropFilesPage;
class CPBXServerPropReportingPage;
class CPBXServerPropConnectedSitesPage;
class CComponentData;
class CBasePropertyPage;

class CPBXServer : public CFolder {
public:
    // Child slots in tree order.
    enum ChildSlot {
        SlotUsers, SlotGroups, SlotLocations, SlotTrunkGroups, SlotTrunksWithoutGroup, SlotNumberMappings,
        SlotRoutingTable, SlotRightProfiles, SlotFeatureProfiles, SlotAdminProfiles, SlotFax, SlotPhonebook,
        SlotChangeLog, SlotActiveConnections, SlotRelations, SlotCount
    };
    // Pages after the first four, in sheet order.
    enum LaterPage {
        PageLCR, PageCDR, PageFirmware, PageCharges, PagePhoneController, PageLoginDevice, PageStandby,
        PageCallRecording, PageVoicemail, PageMailServer, PageFiles, PageReporting, PageConnectedSites,
        LaterPageCount
    };
    // How the node makes its store connection; tests replace it.
    using AccessFactory = std::function<int(CAccessCDS** out, const CString& server, CString& user)>;
    static void SetAccessFactory(AccessFactory factory);

    CPBXServer(SnapinRootState* root, LPCWSTR serverName);
    ~CPBXServer() override;

    // Identity and tree
    const GUID& GetNodeType() override;
    void GetDisplayName(LPCWSTR* out) override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    void ReleaseData() override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    int GetScopeRowImage() override;
    BOOL GetNextChild(CFolder** child, int* closedImage, int* openImage, BOOL* hasChildren) override;
    void CreateChildren() override;
    void DestroyChildren() override;
    UINT ReloadResultData(FolderInsertion* out) override;
    UINT OnDelete(int count, LPARAM* items) override;
    UINT GetHelpId(LPARAM item) override;

    // Summary view
    BOOL UsesOcxView() override { return TRUE; }
    BOOL GetOcxRows(int* count, const FolderSummaryRow** rows) override;
    BOOL GetOcxLinks(int* count, const UINT** ids) override;
    BOOL GetOcxHeader(int* mode, LPCWSTR* title, int* value) override;
    BOOL GetOcxMessage(int* number, UINT* firstTextId, UINT* secondTextId) override;
    UINT OnOcxLink(UINT linkId, CFolder** node) override;

    // Menu, commands, verbs
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    DWORD GetScopeVerbs() override;

    // Server sheet
    BOOL HasScopePages() override { return 6; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    UINT OnPropertyChange(LPARAM param) override;

    BOOL IsConnected() const { return m_connected; }
    // A cheap query: FALSE when the store of a connected server no longer answers.
    BOOL IsStoreReachable();
    // When the store of a connected node no longer answers, says so as the watchdog does and
    // answers TRUE; FALSE when the store is there (or the node was never connected).
    BOOL ReportLostConnection();
    void SetConnectionState(BOOL connected, int lastError);
    int GetLastError() const { return m_lastError; }
    BOOL ApplyViewMode(int mode);
    void LoadServerSettings();
    BOOL IsSettingsLoaded() const { return m_settingsLoaded; }
    BOOL CloseUserSheets();
    void DetachGeneralPage(CPBXServerPropGeneralPage* page);
    // A page of the server sheet is being released by the console.
    void DetachPage(CBasePropertyPage* page);
    const CString& GetServerName() const { return m_serverName; }
    CAccessServer* GetAccessServer() const;
    CAccessCDS* GetAccessCDS() const { return m_access; }
    CFolder* GetChild(ChildSlot slot) const { return slot >= 0 && slot < SlotCount ? m_slots[slot] : nullptr; }
    const ServerSettingsRecord& GetSettings() const { return m_settings; }
    // The page index of a later page (-1 when the sheet does not offer it).
    int GetPageIndex(LaterPage page) const { return m_pageIndex[page]; }
    CPBXServerPropGeneralPage* GetGeneralPage() const { return m_general; }
    CPBXServerPropConnectedSitesPage* GetConnectedSitesPage() const { return m_connectedSites; }

    // User cache, used by the users nodes.
    UserCacheEntry* CacheUser(UserListRecord* row);
    BOOL ReadFirstUser(UserCacheEntry** out, int filterKind, int filterId);
    BOOL ReadNextUser(UserCacheEntry** out);
    BOOL AddUserRef(int userId);
    BOOL ReleaseUserRef(int userId);
    UserCacheEntry* FindCachedUser(int userId) const;

    // The product information of the summary: the version text, and the update address as a
    // link only when it is an http or https address (escaped); markup of the store is not kept.
    static CString BuildProductInfoText(const CString& storeText);

private:
    CString UserNameValueName() const;
    CString ReadUserName() const;
    void WriteUserName(const CString& user);
    int Connect();
    void PrepareSummary();
    void ForgetPages();
    bool HasSheetPages() const;
    void CreateChildNodes();
    CComponentData* SnapinObject() const;

    CComponentData* m_snapin = nullptr;
    std::map<int, UserCacheEntry*> m_userCache;
    std::vector<UINT> m_links;
    CString m_serverName;
    BOOL m_connected = FALSE;
    int m_lastError = 0;
    BOOL m_pageLCR = TRUE;
    BOOL m_pageFirmware = TRUE;
    BOOL m_pageReporting = TRUE;
    BOOL m_pageStandby = TRUE;
    int m_viewVariant = 0;
    CFolder* m_slots[SlotCount] = {};
    CAccessCDS* m_access = nullptr;
    ServerSettingsRecord m_settings;
    ServerSettingsRecord m_summary;
    CString m_productInfo;
    CString m_usageText[4];
    std::vector<FolderSummaryRow> m_rows;
    FirmwareSettingsRecord m_firmware;
    PBXPhoneCtrlConfig m_phoneCtrl;
    BOOL m_settingsLoaded = FALSE;
    CString m_emptyText;

    CPBXServerPropGeneralPage* m_general = nullptr;
    CPBXServerCommonDialog* m_common = nullptr;
    CPBXServerPropHoldMusicPage* m_holdMusic = nullptr;
    CPBXServerNewVoicemailDialog* m_voicemail = nullptr;
    CPBXServerMailServerDialog* m_mailServer = nullptr;
    CPBXServerPropInternalNumbersPage* m_internalNumbers = nullptr;
    CPBXServerLCRDialog* m_lcr = nullptr;
    CPbxServerChargesDialog* m_charges = nullptr;
    CPBXServerCDRDialog* m_cdr = nullptr;
    CPBXServerPhone* m_firmwarePage = nullptr;
    CPBXServerPhoneController* m_phoneController = nullptr;
    CPBXServerLoginDevice* m_loginDevice = nullptr;
    CPBXServerFallbackDialog* m_standby = nullptr;
    CPBXServerCallRecordingDialog* m_callRecording = nullptr;
    CPBXServerPropFilesPage* m_files = nullptr;
    CPBXServerPropReportingPage* m_reporting = nullptr;
    CPBXServerPropConnectedSitesPage* m_connectedSites = nullptr;
    int m_pageIndex[LaterPageCount] = {};
};
