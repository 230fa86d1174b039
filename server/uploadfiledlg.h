#pragma once
// CUploadFileDlg: chooses local files to upload into the server's file store and sets their name,
// description, category, scope, owner and flags, or edits those values of one stored file
// (attributes mode). It performs no store operation: the caller takes the values and the files.
#include "store/filerecords.h"

#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/edit.h"

#include <utility>
#include <vector>

class CAccessCDS;

class CUploadFileDlg : public CDialog {
public:
    enum Mode { NewFiles = 0, Attributes = 1 };
    explicit CUploadFileDlg(CWnd* parent = nullptr);

    // Before DoModal: the template record (or null), the access object, whether the file store
    // dialog shows one user's files, the mode and the dropped files (or null).
    void SetUp(const FileRecord* templ, CAccessCDS* access, BOOL userView, int mode, const std::vector<FileRecord>* files);
    // After IDOK: the edited values, and the files to upload, each carrying them.
    void GetResult(FileRecord* out, std::vector<FileRecord>* files) const;
    // After IDOK: the label of the control that shows a file's field (as the store names it); empty
    // for a field the dialog does not show.
    CString FieldLabel(const QString& field) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnSelChangeScope();
    void OnChangeName();
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void ScopeStep();
    void OkStep();
    void SuggestCategory();
    void FollowFileCount();
    void TakeFiles(const std::vector<FileRecord>& files);
    int SelectedCategory() const;

    CEdit m_ctlPath;
    CEdit m_ctlName;
    CButton m_ctlSystem;
    CComboBox m_ctlScope;
    CComboBox m_ctlUser;
    CComboBox m_ctlCategory;
    CEdit m_ctlDescription;
    std::vector<FileRecord> m_files;
    std::vector<std::pair<QString, CString>> m_labels;  // taken while the dialog is shown

    CString m_strPath;
    CString m_strName;
    int m_nScope = 64;
    int m_nUserID = 0;
    CString m_strUserName;
    BOOL m_bPrivate = FALSE;
    BOOL m_bHidden = FALSE;
    BOOL m_bSystemFile = FALSE;
    CString m_strDescription;
    CString m_strCategory;
    // The category the list showed when the dialog opened: a file's attributes keep their stored
    // category, also one the list does not know, unless another is chosen.
    int m_nShownCategory = -1;

    int m_nMode = NewFiles;
    BOOL m_bUserView = FALSE;
    CAccessCDS* m_pAccess = nullptr;
};
