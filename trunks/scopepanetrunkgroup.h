#pragma once
// CScopePaneTrunkGroup: The node of one trunk group, and in its second form (index -1) the node of
// all trunks of the server or of a location. Its result list shows the trunks; it logs trunks off
// and deletes them (asking about the public numbers their ranges cover). Its own property sheet
// edits the trunk group.
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "store/trunkrecords.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CAccessCDS;

// One trunk of the list; the console's cookie.
struct TrunkResultItem : FolderResultRecord {
    TrunkRecord record;
    // The trunk's sheet while one is open (or was opened last).
    std::unique_ptr<CSheetController> sheet;
};

class CScopePaneTrunkGroup : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    // indexOrId: the row of the cached trunk-group view (byIndex) or the PortBundleID; -1 makes
    // the all-trunks node.
    CScopePaneTrunkGroup(SnapinRootState* root, CPBXServer* server, int indexOrId, int locationId, BOOL byIndex);
    ~CScopePaneTrunkGroup() override;

    BOOL IsAllTrunks() const { return m_allTrunks; }
    BOOL IsRecordValid() const { return m_recordValid; }
    const TrunkGroupRecord& GetRecord() const { return m_record; }
    void SetRecord(const TrunkGroupRecord& record) { m_record = record; }
    int GetLocationId() const { return m_locationId; }

    void GetDisplayName(LPCWSTR* out) override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    int GetScopeRowImage() override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    UINT GetHelpId(LPARAM item) override;
    BOOL AllowMultiSelect() override { return TRUE; }
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    DWORD GetToolbarState(LPARAM item) override;
    BOOL HasScopePages() override;
    int GetResultPageCount(LPARAM item) override;
    BOOL GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image) override;
    BOOL GetResultText(int column, LPARAM item, LPCWSTR* text) override;
    int GetResultImage(LPARAM item) override;
    int GetResultImageOfRecord(LPARAM item) override { return GetResultImage(item); }
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;
    BOOL GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags) override;
    UINT OnCommand(LPARAM item, UINT command, FolderInsertion* out) override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override;
    void ActivateSheet() override;
    BOOL CloseSheet() override;
    UINT OnPropertyChange(LPARAM param) override;
    void ReleaseData() override;

    // The group's row of the cached view (all-trunks node: always valid).
    void LoadViewRecord(BOOL byIndex);
    // The whole group from the store.
    void ReloadRecord();
    // The trunk-groups list of that location's node rebuilds itself (when such a node exists).
    void RefreshLocationTrunkGroups(int locationId);
    // For a node of a location: the server's trunk-groups list rebuilds itself.
    void RefreshServerTrunkGroups();
    // The trunk's row again from the trunk view; the loaded record's texts when the view lacks it.
    void RefreshTrunkItem(TrunkResultItem* item, const TrunkRecord& loaded);
    // After the group's sheet saved the record: the node takes it (re-read with the keys of what
    // was added), the lists that show the group rebuild; what the console refreshes.
    UINT GroupSaved(const TrunkGroupRecord& saved);
    // The open sheet's pages that list stored items take them as the store holds them now.
    void ReloadSheetLists(const TrunkGroupRecord& stored);
    // Closes every open trunk sheet; TRUE when none is open afterwards.
    BOOL CloseTrunkSheets();
    // A trunk's sheet saved the trunk's group: the lists that show the group follow.
    void GroupSavedFromTrunk(const TrunkGroupRecord& group);
    // A range save changed these internal numbers: their owners' rows show their public numbers
    // as stored now. Answers the owners.
    std::set<int> RefreshOwnersOfNumbers(const std::set<int>& internalNumbers);
    // Visitor over the server's tree: counts the user lists that show one of the owners (param: the
    // owners' set); 255 without owners.
    BYTE UpdateUserPublicNumbers(CFolder* node, LPARAM owners);
    // The listed trunk of a PortID (also one whose sheet outlived a refresh), else null.
    TrunkResultItem* FindTrunk(int portId) const;
    // User lists the last refresh of owners reached (tests).
    int UserListsVisited() const { return m_userListsVisited; }

    // The trunks as listed (tests).
    size_t GetTrunkCount() const { return m_trunks.size(); }
    int CutRows() const override { return CountCut(m_trunks, [](const auto& item) { return item->record.Cut; }); }

private:
    CAccessCDS* Access() const;
    BOOL CanChange() const;
    TrunkResultItem* LiveItem(LPARAM item) const;
    CString KindName(int kind) const;
    UINT DeleteTrunks(int count, LPARAM* items);
    UINT LogOff(TrunkResultItem* item);
    UINT NewTrunk(FolderInsertion* out, UINT result);
    SheetDef GroupSheetDef();

    BOOL m_allTrunks = FALSE;
    TrunkGroupRecord m_record;
    int m_locationId = -1;
    BOOL m_recordValid = FALSE;
    std::vector<std::unique_ptr<TrunkResultItem>> m_trunks;
    // Rows deleted since the list was read: the console reads them while it removes them.
    std::vector<std::unique_ptr<TrunkResultItem>> m_removed;
    // Rows with an open sheet that a refresh no longer lists: kept until the sheet closes.
    std::vector<std::unique_ptr<TrunkResultItem>> m_detached;
    // Rows with an open sheet, kept over a refresh by PortID.
    std::map<int, std::unique_ptr<TrunkResultItem>> m_carried;
    int m_userListsVisited = 0;
    BOOL m_listLoaded = FALSE;
    std::vector<int> m_portIds;
    CString m_yesText;
    CString m_noText;
    CString m_text;
    std::unique_ptr<CSheetController> m_sheet;
};
