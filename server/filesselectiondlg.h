#pragma once
// CFilesSelectionDlg: the server's file store, resizable: lists the files with their attributes,
// filtered by scope and user and sorted by any column; uploads (by button or by dropping files on
// the list), edits attributes, downloads and deletes, with a progress bar and the listed files'
// total size. Store-wide (user ID 0) or one user's files.
#include "console/controls/sortlistctrl.h"
#include "server/filesdroptarget.h"
#include "store/filerecords.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/progressctrl.h"

#include <list>
#include <vector>

class CAccessCDS;

class CFilesSelectionDlg : public CDialog {
public:
    explicit CFilesSelectionDlg(CWnd* parent = nullptr);
    ~CFilesSelectionDlg() override;

    // Before DoModal.
    void SetAccess(CAccessCDS* access) { m_pAccess = access; }
    void SetUserID(int userId) { m_nUserID = userId; }

    // A stored name reduced to one file name a folder can take ("file" for nothing left).
    static CString LocalFileName(const CString& storedName);
    // The first free path for the name in the folder: the name, then "name[1].ext", "name[2].ext" ...
    static CString FreeDownloadPath(const CString& folder, const CString& name);
    // Writes the content to the path through a temporary file of its folder; with overwrite an
    // existing file is replaced, else it is kept and the write fails. FALSE with the system's text.
    static BOOL WriteLocalFile(const CString& path, const std::vector<BYTE>& content, BOOL overwrite, CString* error);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CAccessCDS* m_pAccess = nullptr;
    int m_nUserID = 0;

protected:
    void OnSelChangeFilter();
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnDblClick(NMHDR* header, LRESULT* result);
    void OnUpload();
    void OnProperties();
    void OnDelete();
    void OnDownload();
    LRESULT OnFilesDropped(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    static int CompareRows(LPARAM a, LPARAM b, LPARAM self);
    void FilterStep();
    void PullFilters();
    bool Passes(const FileRecord& file) const;
    int MatchUser() const;
    void AppendRow(FileRecord* file);
    void WriteRow(int row, const FileRecord& file);
    void SortList();
    void UpdateTotal();
    void UpdateCommands();
    std::vector<int> SelectedRows() const;
    FileRecord* RecordAt(int row) const;
    void RunUpload(const FileRecord& templ, const std::vector<FileRecord>* dropped);
    void UploadRun();
    // A failure during a run over several files: Cancel stops, No stops asking, Yes goes on.
    bool AskOnFailure(UINT textId, const CString& name, BOOL* ask);
    void ShowProgress(int count);
    void HideProgress();
    void DropOn();
    BOOL HasFileStoreRight() const;

    CComboBox m_ctlScope;
    CComboBox m_ctlUser;
    CSortListCtrl m_ctlList;
    CProgressCtrl m_ctlProgress;
    CString m_strTotal;
    int m_nScopeSel = 0;
    int m_nUserSel = 0;
    CString m_strYes;
    CString m_strNo;
    std::list<FileRecord> m_files;
    int m_nSortColumn = 0;
    BOOL m_bSortAscending = TRUE;
    BOOL m_bUserColumn = TRUE;
    CFilesDropTarget m_dropTarget;
    std::vector<FileRecord> m_pending;
};
