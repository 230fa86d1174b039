#pragma once
// CScopePaneFax: the fax server node of a server. Its result pane is a summary of the fax
// service (read again on every refresh); it holds the channels, active and archived documents and
// forwardings nodes, and the fax server's property sheet.
#include "console/serverchildfolder.h"
#include "console/sheetcontroller.h"
#include "store/faxrecords.h"

#include <memory>
#include <vector>

class CAccessCDS;

class CScopePaneFax : public CServerChildFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneFax(SnapinRootState* root, CPBXServer* server);
    ~CScopePaneFax() override;

    BOOL UsesOcxView() override { return TRUE; }
    BOOL GetOcxRows(int* count, const FolderSummaryRow** rows) override;
    BOOL GetOcxLinks(int* count, const UINT** ids) override;
    BOOL GetOcxHeader(int* mode, LPCWSTR* title, int* value) override;
    UINT OnOcxLink(UINT linkId, CFolder** node) override;
    DWORD GetScopeVerbs() override;
    DWORD GetResultVerbs(LPARAM item) override;
    BOOL HasScopePages() override { return TRUE; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page) override;
    BOOL IsSheetOpen() override;
    void ActivateSheet() override;
    UINT OnPropertyChange(LPARAM param) override;
    UINT ReloadResultData(FolderInsertion* out) override;
    void CreateChildren() override;
    void DestroyChildren() override;
    void ReleaseData() override;

    CAccessCDS* Access() const;
    BOOL CanWrite() const;
    // Reads the summary of the fax service; false when it could not be read.
    bool ReadServerInfo();
    bool InfoRead() const { return m_infoRead; }
    const FaxServerInfoRecord& Info() const { return m_info; }
    // The settings as last read or saved.
    const FaxServerSettingsRecord& Settings() const { return m_settings; }
    void SettingsRead(const FaxServerSettingsRecord& settings) { m_settings = settings; }
    CSheetController& Sheet() { return *m_sheet; }

private:
    void BuildRows();

    CFolder* m_channels = nullptr;
    CFolder* m_activeDocs = nullptr;
    CFolder* m_archiveDocs = nullptr;
    CFolder* m_forwardings = nullptr;
    FaxServerInfoRecord m_info;
    FaxServerSettingsRecord m_settings;
    bool m_infoRead = false;
    CString m_title;
    std::vector<FolderSummaryRow> m_rows;
    std::vector<UINT> m_links;
    std::unique_ptr<CSheetController> m_sheet;
};
