#pragma once
// CScopePaneLocation: one location of a server. Its result pane is the location's summary; its
// sheet edits the location on three pages (every Apply saves, a failure shows the store's text);
// users pasted onto it move to the location; below it the location's users, trunk groups and trunks.
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "directory/locationvalues.h"
#include "store/locationrecords.h"

#include <memory>
#include <vector>

class CAccessCDS;
class CScopePaneTrunkGroup;
class CScopePaneTrunkGroups;
class CUserFolder;

class CScopePaneLocation : public CServerChildFolder {
public:
    static const CNodeKind& Kind();
    CScopePaneLocation(SnapinRootState* root, CPBXServer* server, const LocationRecord& record);
    ~CScopePaneLocation() override;

    int LocationID() const { return m_record.LocationID; }
    const LocationRecord& Record() const { return m_record; }
    // Takes a record read anew and shows it.
    void TakeRecord(const LocationRecord& record);
    bool IsDefault();
    CAccessCDS* Access() const;
    BOOL CanWrite();
    // Saves the sheet's values into the sheet's own record (whose read the writer renews, so it
    // must outlive the Apply's transaction): record first, then (when newly chosen) the default,
    // together. The node and the values take the result over only once the Apply is stored.
    SheetSaveResult Save(LocationRecord& record, LocationValues& values);

    void GetDisplayName(LPCWSTR* out) override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    int GetScopeRowImage() override;
    BOOL UsesOcxView() override { return TRUE; }
    BOOL GetOcxHeader(int* mode, LPCWSTR* title, int* value) override;
    BOOL GetOcxRows(int* count, const FolderSummaryRow** rows) override;
    BOOL GetOcxLinks(int* count, const UINT** ids) override;
    UINT OnOcxLink(UINT linkId, CFolder** node) override;
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    UINT OnDelete(int count, LPARAM* items) override;
    BOOL HasScopePages() override { return 3; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override { return m_sheet->IsOpen(); }
    void ActivateSheet() override { m_sheet->Activate(); }
    BOOL CloseSheet() override { return m_sheet->Close(); }
    UINT OnPropertyChange(LPARAM param) override;
    UINT GetHelpId(LPARAM item) override;
    UINT Paste(LPARAM target, void* copy, BOOL queryOnly, LONG_PTR* itemIdToRemove) override;
    BOOL OnPasted(int count) override;
    void CreateChildren() override;
    void DestroyChildren() override;
    void ReleaseData() override;
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

    // Visits the users lists below the server after a user moved here: a location's list drops
    // the user, every list shows the new location name. The removed row of a shown list is noted.
    BYTE UpdateMovedUser(CFolder* node, LPARAM userId);

private:
    LocationRecord m_record;
    CString m_title;
    std::vector<FolderSummaryRow> m_rows;
    std::vector<UINT> m_links;
    CString m_rowTexts[9];
    CUserFolder* m_users = nullptr;
    CScopePaneTrunkGroups* m_trunkGroups = nullptr;
    CScopePaneTrunkGroup* m_trunks = nullptr;
    std::unique_ptr<CSheetController> m_sheet;
    bool m_removedShownRow = false;
    LONG_PTR m_removedItemId = 0;
};
