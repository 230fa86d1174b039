/*
 * Collects local files and the values they are to carry, or edits the values of one stored file.
 * SetUp copies the template and files into members before DoModal, OnInitDialog fills the lists
 * from them, and GetResult and FieldLabel answer from members after OK. Texts and check boxes
 * travel through DoDataExchange, but scope, owner and category are read from the item data of
 * their lists. Browsing replaces the file list and adjusts the name field, the OK button and the
 * category. OnOK settles the values and writes them into each file.
 */
#include "server/uploadfiledlg.h"

#include "console/bindingtable.h"
#include "console/controls/filedialogex.h"
#include "console/msgbox.h"
#include "store/filecategories.h"
#include "server/serverids.h"
#include "store/accesscds.h"

namespace {

constexpr int UploadNameLimit = 256;
constexpr int UploadDescriptionLimit = 1024;
constexpr int FileStoreRight = 26;
const wchar_t* const FileListSeparator = L"; ";

// These are the two scopes in which a file has an owner; OnInitDialog lists them as user and user
// shared.
bool UserScope(int scope)
{
    return scope == 1 || scope == 2;
}

} // namespace

BEGIN_MESSAGE_MAP(CUploadFileDlg, CDialog)
ON_CBN_SELCHANGE(IDC_UPLOAD_SCOPE, &CUploadFileDlg::OnSelChangeScope)
ON_EN_CHANGE(IDC_UPLOAD_NAME, &CUploadFileDlg::OnChangeName)
ON_BN_CLICKED(IDC_UPLOAD_BROWSE, &CUploadFileDlg::OnBrowse)
END_MESSAGE_MAP()

CUploadFileDlg::CUploadFileDlg(CWnd* parent) : CDialog(IDD_UPLOAD_FILE, parent) {}

// Without a template the members keep the values they have. The files are taken last, so a list
// that is passed replaces the template's name with the joined file names.
void CUploadFileDlg::SetUp(const FileRecord* templ, CAccessCDS* access, BOOL userView, int mode, const std::vector<FileRecord>* files)
{
    m_pAccess = access;
    m_nMode = mode;
    m_bUserView = userView;
    m_files.clear();
    if (templ) {
        m_strName = templ->Name;
        m_nScope = templ->Scope;
        m_strCategory = templ->Category;
        m_nUserID = templ->UserID;
        m_strUserName = templ->UserName;
        m_bPrivate = templ->Private;
        m_bHidden = templ->Hidden;
        m_bSystemFile = templ->SystemFile;
        m_strDescription = templ->Description;
    }
    if (files)
        TakeFiles(*files);
}

// The path and name members become display texts: files a.wav and b.wav give the name "a.wav;
// b.wav". The real paths and names stay in m_files.
void CUploadFileDlg::TakeFiles(const std::vector<FileRecord>& files)
{
    m_files = files;
    QStringList paths, names;
    for (const FileRecord& f : m_files) {
        paths << f.LocalPath.q();
        names << f.Name.q();
    }
    m_strPath = paths.join(QString::fromWCharArray(FileListSeparator));
    m_strName = names.join(QString::fromWCharArray(FileListSeparator));
}

// With several files, the path and name in out are the joined display texts. Use the records in
// files to reach each single file.
void CUploadFileDlg::GetResult(FileRecord* out, std::vector<FileRecord>* files) const
{
    if (out) {
        out->LocalPath = m_strPath;
        out->Name = m_strName;
        out->Scope = m_nScope;
        out->Category = m_strCategory;
        out->UserID = m_nUserID;
        out->UserName = m_strUserName;
        out->Private = m_bPrivate;
        out->Hidden = m_bHidden;
        out->SystemFile = m_bSystemFile;
        out->Description = m_strDescription;
    }
    if (files)
        *files = m_files;
}

void CUploadFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPLOAD_PATH, m_ctlPath);
    DDX_Control(pDX, IDC_UPLOAD_NAME, m_ctlName);
    DDX_Control(pDX, IDC_UPLOAD_SYSTEM, m_ctlSystem);
    DDX_Control(pDX, IDC_UPLOAD_SCOPE, m_ctlScope);
    DDX_Control(pDX, IDC_UPLOAD_USER, m_ctlUser);
    DDX_Control(pDX, IDC_UPLOAD_CATEGORY, m_ctlCategory);
    DDX_Control(pDX, IDC_UPLOAD_DESCRIPTION, m_ctlDescription);
    DDX_Text(pDX, IDC_UPLOAD_PATH, m_strPath);
    DDX_Text(pDX, IDC_UPLOAD_NAME, m_strName);
    DDX_Text(pDX, IDC_UPLOAD_DESCRIPTION, m_strDescription);
    DDX_Check(pDX, IDC_UPLOAD_PRIVATE, m_bPrivate);
    DDX_Check(pDX, IDC_UPLOAD_HIDDEN, m_bHidden);
    DDX_Check(pDX, IDC_UPLOAD_SYSTEM, m_bSystemFile);
}

BOOL CUploadFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Set before UpdateData(FALSE) below puts the texts into the controls.
    m_ctlName.LimitText(UploadNameLimit);
    m_ctlDescription.LimitText(UploadDescriptionLimit);
    if (m_nMode == Attributes) {
        for (int id : {IDC_UPLOAD_PATH_LABEL, IDC_UPLOAD_PATH, IDC_UPLOAD_BROWSE})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(FALSE);
        SetWindowText(LoadText(IDS_UPLOAD_ATTRIBUTES_TITLE));
    }

    struct ScopeEntry {
        int scope;
        UINT textId;
    };
    std::vector<ScopeEntry> scopes;
    // A user view offers just the two user scopes. If the scope is still 64 there, no entry
    // matches, the first one is selected and ScopeStep takes its value into m_nScope.
    if (!m_bUserView)
        scopes = {{64, IDS_FILES_SCOPE_SERVER}, {128, IDS_FILES_SCOPE_SERVER_SHARED}};
    scopes.push_back({1, IDS_FILES_SCOPE_USER});
    scopes.push_back({2, IDS_FILES_SCOPE_USER_SHARED});
    int scopeSel = 0;
    for (const ScopeEntry& e : scopes) {
        const int i = m_ctlScope.AddString(LoadText(e.textId).GetString());
        m_ctlScope.SetItemData(i, static_cast<DWORD_PTR>(e.scope));
        if (e.scope == m_nScope)
            scopeSel = i;
    }
    m_ctlScope.SetCurSel(scopeSel);
    if (m_nMode == Attributes)
        m_ctlScope.EnableWindow(FALSE);

    const auto& categories = CFileCategories::Items();
    int categorySel = 0;
    for (size_t k = 0; k < categories.size(); ++k) {
        CString text;
        // A category whose text cannot be loaded is listed by its key, so it can still be chosen.
        if (!text.LoadString(categories[k].textId))
            text = categories[k].key;
        const int i = m_ctlCategory.AddString(text.GetString());
        // The item data is the index plus one, which leaves 0 free for "nothing selected". The
        // first category carries 1, and OnOK turns it back into index 0.
        m_ctlCategory.SetItemData(i, static_cast<DWORD_PTR>(k + 1));
        if (m_strCategory.CompareNoCase(categories[k].key) == 0)
            categorySel = i;
    }
    m_ctlCategory.SetCurSel(categorySel);

    if (m_pAccess) {
        ValueListMap users;
        m_pAccess->GetValueListMap(&users, 0);
        int userSel = 0;
        // An owner who is not in the list leaves the first user selected while m_nUserID keeps the
        // real owner. OnOK has to tell these two cases apart.
        for (const auto& [id, item] : users) {
            const int i = m_ctlUser.AddString(item.Text.GetString());
            m_ctlUser.SetItemData(i, static_cast<DWORD_PTR>(id));
            if (id == m_nUserID)
                userSel = i;
        }
        if (m_ctlUser.GetCount() > 0)
            m_ctlUser.SetCurSel(userSel);
    }
    FollowFileCount();
    m_ctlSystem.EnableWindow(m_pAccess && m_pAccess->HasRight(FileStoreRight));
    // The texts must be in the controls before OkStep reads them back from there.
    UpdateData(FALSE);
    ScopeStep();
    OkStep();
    SuggestCategory();
    // Taken after SuggestCategory, so a suggested category counts as shown and not as chosen by
    // the user.
    m_nShownCategory = m_ctlCategory.GetCurSel();
    return TRUE;
}

// No files counts as one, because a single path can still be typed. With several files the name is
// read-only: the joined text could not be split back into names reliably.
void CUploadFileDlg::FollowFileCount()
{
    const BOOL one = m_files.size() <= 1;
    if (CWnd* label = GetDlgItem(IDC_UPLOAD_NAME_LABEL))
        label->EnableWindow(one);
    m_ctlName.SetReadOnly(!one);
}

// Copies the selected scope into m_nScope and opens the user list just for a user scope, outside
// the user view and outside attributes mode. OnOK asks whether that list is enabled, so this
// condition also decides whether a newly picked owner is taken.
void CUploadFileDlg::ScopeStep()
{
    const int sel = m_ctlScope.GetCurSel();
    if (sel >= 0)
        m_nScope = static_cast<int>(m_ctlScope.GetItemData(sel));
    const BOOL user = UserScope(m_nScope);
    if (CWnd* label = GetDlgItem(IDC_UPLOAD_USER_LABEL))
        label->EnableWindow(user);
    m_ctlUser.EnableWindow(user && !m_bUserView && m_nMode != Attributes);
}

void CUploadFileDlg::OkStep()
{
    // Reads only the two texts: it runs while the dialog fills its controls, whose other values
    // are not shown yet.
    CString name, path;
    GetDlgItemText(IDC_UPLOAD_NAME, name);
    GetDlgItemText(IDC_UPLOAD_PATH, path);
    // Blanks alone do not count as a name or a path. Attributes mode needs no path, since no local
    // file is involved.
    BOOL enable = !name.q().trimmed().isEmpty();
    if (m_nMode != Attributes)
        enable = enable && !path.q().trimmed().isEmpty();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(enable);
}

void CUploadFileDlg::OnSelChangeScope()
{
    ScopeStep();
}

void CUploadFileDlg::OnChangeName()
{
    OkStep();
}

int CUploadFileDlg::SelectedCategory() const
{
    const int sel = m_ctlCategory.GetCurSel();
    return sel >= 0 ? static_cast<int>(m_ctlCategory.GetItemData(sel)) : 0;
}

// Finds one category for all files. A file keeps the current category if its extension fits, else
// it gets the first fitting one; files that disagree end in Other. If .wav fits the current
// category and the next file does not, the two results differ and Other is selected. Without files
// the result stays 0 and the selection is left alone.
void CUploadFileDlg::SuggestCategory()
{
    const int current = SelectedCategory();
    int result = 0;
    for (const FileRecord& f : m_files) {
        const CString ext = CFileCategories::ExtensionOf(f.LocalPath);
        const int category = CFileCategories::Fits(current, ext) ? current : CFileCategories::FirstFitting(ext);
        if (result == 0)
            result = category;
        else if (result != category)
            result = CFileCategories::Other;
    }
    if (result == 0)
        return;
    for (int i = 0; i < m_ctlCategory.GetCount(); ++i)
        if (static_cast<int>(m_ctlCategory.GetItemData(i)) == result)
            m_ctlCategory.SetCurSel(i);
}

void CUploadFileDlg::OnBrowse()
{
    // Saves what was typed so far, because UpdateData(FALSE) below writes all exchanged members
    // back and would otherwise undo unsaved edits to the description and flags.
    UpdateData(TRUE);
    CFileDialogEx dialog(TRUE, nullptr, nullptr,
                         OFN_NODEREFERENCELINKS | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                             OFN_OVERWRITEPROMPT,
                         LoadText(IDS_FILES_FILTER).GetString(), this);
    if (dialog.DoModal() != IDOK)
        return;
    std::vector<FileRecord> files;
    POSITION pos = dialog.GetStartPosition();
    while (pos) {
        FileRecord f;
        f.LocalPath = dialog.GetNextPathName(pos);
        const QString path = f.LocalPath.q();
        // Takes what follows the last separator of either kind. In C:\a\b.wav the last backslash
        // is at 4, so the name starts at 5; with no separator, -1 + 1 = 0 keeps the whole text.
        f.Name = CString(path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1));
        files.push_back(f);
    }
    // The new selection replaces the earlier files; it is not added to them. Cancelling returned
    // above and keeps them.
    TakeFiles(files);
    FollowFileCount();
    UpdateData(FALSE);
    OkStep();
    SuggestCategory();
}

// Settles the values in order: exchanged texts and flags, labels, scope, category, the list of
// files, the extension question and the owner. The copy into the files comes last, because it
// needs all of these. Answering no to the question returns without closing the dialog.
void CUploadFileDlg::OnOK()
{
    UpdateData(TRUE);
    // The labels outlive the window: a refusal of the save names a field by them.
    m_labels.clear();
    for (const auto& [field, id] : std::initializer_list<std::pair<const char*, int>>{
             {"Name", IDC_UPLOAD_NAME}, {"Description", IDC_UPLOAD_DESCRIPTION}, {"Scope", IDC_UPLOAD_SCOPE},
             {"Category", IDC_UPLOAD_CATEGORY}, {"Private", IDC_UPLOAD_PRIVATE}, {"Hidden", IDC_UPLOAD_HIDDEN},
             {"SystemFile", IDC_UPLOAD_SYSTEM}})
        m_labels.emplace_back(QLatin1String(field), CBindingTable::Label(this, id));
    const int scopeSel = m_ctlScope.GetCurSel();
    if (scopeSel >= 0)
        m_nScope = static_cast<int>(m_ctlScope.GetItemData(scopeSel));
    const int categorySel = m_ctlCategory.GetCurSel();
    const int category = SelectedCategory();
    const auto& categories = CFileCategories::Items();
    // In attributes mode an unknown stored category still shows the first entry. Comparing with
    // the entry shown at opening keeps that placeholder from overwriting the stored key.
    const bool keepCategory = m_nMode == Attributes && categorySel == m_nShownCategory;
    if (keepCategory) {
        // the stored category stays
    } else if (categorySel < 0) {
        m_strCategory.Empty();
    } else if (category >= 1 && category <= static_cast<int>(categories.size())) {
        m_strCategory = categories[static_cast<size_t>(category - 1)].key;
    } else {
        // An entry whose number lies outside the category table is stored by its list text.
        m_ctlCategory.GetLBText(categorySel, m_strCategory);
    }

    // A path typed rather than chosen is the one file to upload.
    if (m_nMode != Attributes && m_files.empty() && !m_strPath.q().trimmed().isEmpty()) {
        FileRecord typed;
        typed.LocalPath = CString(m_strPath.q().trimmed());
        typed.Name = m_strName;
        m_files.push_back(typed);
    }
    if (m_nMode != Attributes) {
        for (const FileRecord& f : m_files) {
            // The number 0, for no selected category, is also passed to Fits here.
            if (CFileCategories::Fits(category, CFileCategories::ExtensionOf(f.LocalPath)))
                continue;
            if (!CMsgBox(GetSafeHwnd()).AskYesNo(IDS_FILES_CAPTION, m_files.size() == 1 ? IDS_UPLOAD_EXTENSION_ONE : IDS_UPLOAD_EXTENSION_MANY,
                                                 TRUE))
                return;
            // One yes covers all files, so the question is asked at most once per OK.
            break;
        }
    }

    // The owner comes from the user list only where the administrator could choose it, or where
    // the list holds the file's own user; otherwise the file keeps its owner.
    if (m_nMode == Attributes) {
        // unchanged
    } else if (UserScope(m_nScope)) {
        const int sel = m_ctlUser.GetCurSel();
        // The selected user may be just the first entry, shown because the owner was not found.
        // Taking it from a disabled list would give the file to someone else, so there it must
        // match m_nUserID; then the step merely refreshes the name.
        const bool listed = sel >= 0 && static_cast<int>(m_ctlUser.GetItemData(sel)) == m_nUserID;
        if (sel >= 0 && (m_ctlUser.IsWindowEnabled() || listed)) {
            m_nUserID = static_cast<int>(m_ctlUser.GetItemData(sel));
            m_ctlUser.GetLBText(sel, m_strUserName);
        }
    } else {
        // Files in the server scopes carry no owner, so one left from a template or an earlier
        // scope is cleared.
        m_nUserID = 0;
        m_strUserName.Empty();
    }
    // The shared values go into each file. Names are left out here because several files keep
    // their own.
    for (FileRecord& f : m_files) {
        f.Scope = m_nScope;
        f.Category = m_strCategory;
        f.UserID = m_nUserID;
        f.UserName = m_strUserName;
        f.Private = m_bPrivate;
        f.Hidden = m_bHidden;
        f.SystemFile = m_bSystemFile;
        f.Description = m_strDescription;
    }
    // A single file takes the name from the edit field, which may differ from its name on disk.
    if (m_files.size() == 1)
        m_files.front().Name = m_strName;
    EndDialog(IDOK);
}

// Searches the labels that OnOK stored, so it works after the controls are gone. Before an OK the
// list is empty and so is the answer.
CString CUploadFileDlg::FieldLabel(const QString& field) const
{
    for (const auto& [name, label] : m_labels)
        if (name == field)
            return label;
    return {};
}
