#pragma once
// CPBXServer: the node of one administered telephone server below the static root. It owns the
// server's store connection (one CAccessCDS from its first expansion until it is released),
// creates the child nodes the administrator's rights allow, shows the server's summary or the
// connection failure, runs the server's commands, keeps the user rows all user lists share and
// runs the server property sheet through its sheet controller.
#include "console/folder.h"
#include "console/usercacheentry.h"
#include "store/serverrecords.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CAccessServer;
class CAccessCDS;
class CComponentData;
class CBasePropertyPage;
class CSheetController;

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
    const CString& GetServerName() const { return m_serverName; }
    CAccessServer* GetAccessServer() const;
    CAccessCDS* GetAccessCDS() const { return m_access; }
    CFolder* GetChild(ChildSlot slot) const { return slot >= 0 && slot < SlotCount ? m_slots[slot] : nullptr; }
    const ServerSettingsRecord& GetSettings() const { return m_settings; }
    // The page index of a later page (-1 when the sheet does not offer it).
    int GetPageIndex(LaterPage page) const;
    // Whether the sheet offers a page that has a flag (least-cost routing, firmware, standby, reporting).
    BOOL OffersPage(LaterPage page) const;
    // The general page while the sheet holds it.
    CBasePropertyPage* GetGeneralPage() const;
    CSheetController& Sheet() const { return *m_sheet; }

    // User cache, used by the users nodes.
    UserCacheEntry* CacheUser(UserListRecord* row);
    BOOL ReadFirstUser(UserCacheEntry** out, int filterKind, int filterId);
    BOOL ReadNextUser(UserCacheEntry** out);
    BOOL AddUserRef(int userId);
    BOOL ReleaseUserRef(int userId);
    // The same for the entry a list already holds, without looking it up.
    BOOL AddUserRef(UserCacheEntry* entry);
    BOOL ReleaseUserRef(UserCacheEntry* entry);
    UserCacheEntry* FindCachedUser(int userId) const;

    // The product information of the summary: the version text, and the update address as a
    // link only when it is an http or https address (escaped); markup of the store is not kept.
    static CString BuildProductInfoText(const CString& storeText);

private:
    CString UserNameValueName() const;
    CString ReadUserName() const;
    void WriteUserName(const CString& user);
    int Connect();
    void ReadPageConditions();
    void PrepareSummary();
    void CreateChildNodes();
    CComponentData* SnapinObject() const;

    CComponentData* m_snapin = nullptr;
    // Looked up for every row of every users list read: hashed.
    std::unordered_map<int, UserCacheEntry*> m_userCache;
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
    BOOL m_settingsLoaded = FALSE;
    CString m_emptyText;

    std::unique_ptr<CSheetController> m_sheet;
    // The template ids of the pages after the first four, as the server kind's sheet names them.
    static constexpr std::size_t kFirstPageCount = 4;
    UINT m_laterTemplates[LaterPageCount] = {};
};
