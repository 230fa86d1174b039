/*
 * Loads the file records once, when the dialog opens, and from then on keeps that copy and the
 * list rows in step with what the store accepts. Each row carries a pointer to its record in
 * m_files, so a row has to go before its record does. PullFilters turns the two boxes into
 * indexes, and the filter, the total and the upload template are worked out from those. The upload
 * button and a drop on the list meet in RunUpload, whose dialog fills m_pending for UploadRun to
 * send and merge back. Deleting and downloading work through the selected rows one by one on the
 * dialog's own thread.
 */
#include "server/filesselectiondlg.h"

#include "console/controls/filedialogex.h"
#include "console/controls/folderbrowser.h"
#include "console/msgbox.h"
#include "console/sheetcontroller.h"
#include "console/progressrunner.h"
#include "console/util/stringhelpers.h"
#include "console/windowhelpers.h"
#include "store/filecategories.h"
#include "server/fileuploadoperation.h"
#include "server/serverids.h"
#include "server/uploadfiledlg.h"
#include "store/accesscds.h"

#include "platform/mfc/ui/dialogwindow.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/waitcursor.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTreeView>

#include <algorithm>
#include <climits>

namespace {

// Item data of the scope entry that filters nothing. With that entry chosen, the same value also
// reaches the upload dialog as the template's scope.
constexpr int AnyScope = 0x7FFFFFFF;
// Without this right, system files can be neither edited nor deleted from here.
constexpr int SystemFileRight = 26;
constexpr int MinimumWidth = 500;
constexpr int MinimumHeight = 300;
constexpr int OpeningWidth = 820;
constexpr int OpeningHeight = 460;

// Columns of the store-wide view; a user's view has no user column.
enum FileColumn { ColName, ColDescription, ColCategory, ColScope, ColUser, ColPrivate, ColSystem, ColHidden, ColSize, ColModified };

// The user box counts only under these two scopes. For the others, and for AnyScope, it is
// disabled and MatchUser ignores it.
bool IsUserScope(int scope)
{
    return scope == 1 || scope == 2;
}

int CompareTexts(const CString& a, const CString& b)
{
    return a.CompareNoCase(b);
}

// Compares instead of subtracting, so ints far apart cannot overflow and doubles less than one
// apart are not rounded to equal.
template <typename T> int CompareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

BEGIN_MESSAGE_MAP(CFilesSelectionDlg, CDialog)
ON_CBN_SELCHANGE(IDC_FILES_SCOPE, &CFilesSelectionDlg::OnSelChangeFilter)
ON_CBN_SELCHANGE(IDC_FILES_USER, &CFilesSelectionDlg::OnSelChangeFilter)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_FILES_LIST, &CFilesSelectionDlg::OnColumnClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FILES_LIST, &CFilesSelectionDlg::OnItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_FILES_LIST, &CFilesSelectionDlg::OnDblClick)
ON_BN_CLICKED(IDC_FILES_UPLOAD, &CFilesSelectionDlg::OnUpload)
ON_BN_CLICKED(IDC_FILES_PROPERTIES, &CFilesSelectionDlg::OnProperties)
ON_BN_CLICKED(IDC_FILES_DELETE, &CFilesSelectionDlg::OnDelete)
ON_BN_CLICKED(IDC_FILES_DOWNLOAD, &CFilesSelectionDlg::OnDownload)
ON_MESSAGE(CFilesDropTarget::DroppedMessage, &CFilesSelectionDlg::OnFilesDropped)
END_MESSAGE_MAP()

CFilesSelectionDlg::CFilesSelectionDlg(CWnd* parent) : CDialog(IDD_FILES_SELECTION, parent) {}

CFilesSelectionDlg::~CFilesSelectionDlg()
{
    m_dropTarget.Revoke();
}

void CFilesSelectionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILES_SCOPE, m_ctlScope);
    DDX_Control(pDX, IDC_FILES_USER, m_ctlUser);
    DDX_Control(pDX, IDC_FILES_LIST, m_ctlList);
    DDX_Control(pDX, IDC_FILES_PROGRESS, m_ctlProgress);
    DDX_Text(pDX, IDC_FILES_TOTAL, m_strTotal);
    DDX_CBIndex(pDX, IDC_FILES_SCOPE, m_nScopeSel);
    DDX_CBIndex(pDX, IDC_FILES_USER, m_nUserSel);
}

// Separators that are still there after MakeValidFileName become underscores, so the result cannot
// lead into another folder. A name left as "." or ".." would mean the folder itself or its parent,
// and is replaced by "file" like an empty one.
CString CFilesSelectionDlg::LocalFileName(const CString& storedName)
{
    CString name;
    MakeValidFileName(&name, storedName, TRUE, L'_');
    QString n = name.q().trimmed();
    n.replace(u'/', u'_');
    n.replace(u'\\', u'_');
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QStringLiteral("file");
    return CString(n);
}

// The extension is cut off by its length and put back behind the number, so it has to include its
// dot: a taken "report.pdf" splits into "report" and ".pdf" and gives "report[1].pdf". The path is
// only free at the moment of the check; WriteLocalFile without overwrite covers a file that
// appears afterwards. Empty if every number is taken.
CString CFilesSelectionDlg::FreeDownloadPath(const CString& folder, const CString& name)
{
    const QDir dir(folder.q());
    const QString first = dir.filePath(name.q());
    if (!QFileInfo::exists(first))
        return CString(first);
    const CString ext = CFileCategories::ExtensionOf(name);
    const QString base = name.q().left(name.GetLength() - ext.GetLength());
    for (int n = 1; n < INT_MAX; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1[%2]%3").arg(base).arg(n).arg(ext.q()));
        if (!QFileInfo::exists(candidate))
            return CString(candidate);
    }
    return CString();
}

BOOL CFilesSelectionDlg::WriteLocalFile(const CString& path, const std::vector<BYTE>& content, BOOL overwrite, CString* error)
{
    const QByteArray bytes(reinterpret_cast<const char*>(content.data()), static_cast<qsizetype>(content.size()));
    if (overwrite) {
        // QSaveFile replaces the target only on commit. If opening, writing or committing fails,
        // the previous file keeps its content.
        QSaveFile out(path.q());
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
            return TRUE;
        if (error)
            *error = CString(out.errorString());
        return FALSE;
    }
    // Written whole beside the target first; the rename never replaces a file that appeared meanwhile.
    QTemporaryFile temp(QFileInfo(path.q()).absolutePath() + QStringLiteral("/.download-XXXXXX"));
    if (temp.open() && temp.write(bytes) == bytes.size() && temp.flush()) {
        // From here on the temporary file is no longer removed by its object, so a failed rename
        // has to remove it explicitly.
        temp.setAutoRemove(false);
        temp.close();
        if (QFile::rename(temp.fileName(), path.q()))
            return TRUE;
        QFile::remove(temp.fileName());
        if (error)
            *error = CString(QStringLiteral("%1 already exists.").arg(path.q()));
        return FALSE;
    }
    if (error)
        *error = CString(temp.errorString());
    return FALSE;
}

BOOL CFilesSelectionDlg::HasFileStoreRight() const
{
    return m_pAccess && m_pAccess->HasRight(SystemFileRight);
}

// The order matters: the boxes are filled before their selection is shown, and the columns,
// m_bUserColumn and the records are ready before FilterStep writes the first row.
BOOL CFilesSelectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QmfcDialogWindow* window = GetDialogWindow()) {
        window->setSizeGripEnabled(true);
        window->setMinimumSize(MinimumWidth, MinimumHeight);
        // Room for the ten columns at first; the administrator may make it smaller or larger.
        window->resize(std::max(window->width(), OpeningWidth), std::max(window->height(), OpeningHeight));
    }
    m_strYes = LoadText(IDS_FILES_YES);
    m_strNo = LoadText(IDS_FILES_NO);

    struct ScopeEntry {
        UINT textId;
        int scope;
    };
    // A single user's view offers only the user scopes; the server scopes are added for the
    // store-wide view.
    std::vector<ScopeEntry> scopes{{IDS_FILES_ANY_SCOPE, AnyScope}, {IDS_FILES_FILTER_USER, 1}, {IDS_FILES_FILTER_USER_SHARED, 2}};
    if (m_nUserID == 0) {
        scopes.push_back({IDS_FILES_FILTER_SERVER, 64});
        scopes.push_back({IDS_FILES_FILTER_SERVER_SHARED, 128});
    }
    // The data goes to the index AddString returns, so scope and text stay together wherever the
    // box places the entry.
    for (const ScopeEntry& e : scopes)
        m_ctlScope.SetItemData(m_ctlScope.AddString(LoadText(e.textId).GetString()), static_cast<DWORD_PTR>(e.scope));
    m_nScopeSel = 0;

    if (m_nUserID != 0) {
        m_ctlUser.ShowWindow(SW_HIDE);
    } else {
        if (m_pAccess) {
            ValueListMap users;
            m_pAccess->GetValueListMap(&users, 0);
            for (const auto& [id, item] : users)
                m_ctlUser.SetItemData(m_ctlUser.AddString(item.Text.GetString()), static_cast<DWORD_PTR>(id));
        }
        // Inserted after the others at a fixed position, so it comes first. Its user ID 0 is what
        // MatchUser returns for no user filter.
        m_ctlUser.InsertString(0, LoadText(IDS_FILES_ALL_USERS).GetString());
        m_ctlUser.SetItemData(0, 0);
        m_nUserSel = 0;
        m_ctlUser.ShowWindow(SW_SHOW);
    }

    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT client;
    m_ctlList.GetClientRect(&client);
    const int width = std::max<int>(client.right - client.left, MinimumWidth);
    struct Column {
        UINT titleId;
        int divisor;
        int format;
        bool userOnly;
    };
    // The order here must agree with FileColumn and with the order in which WriteRow fills the
    // cells, or texts and sorting land under the wrong heading. The widths are fractions of the
    // list: at 1000 pixels the name gets 250 and all ten together 1532, so the list scrolls
    // sideways.
    const Column columns[] = {
        {IDS_FILES_COLUMN_NAME, 4, LVCFMT_LEFT, false},    {IDS_FILES_COLUMN_DESCRIPTION, 6, LVCFMT_LEFT, false},
        {IDS_FILES_COLUMN_CATEGORY, 5, LVCFMT_LEFT, false}, {IDS_FILES_COLUMN_SCOPE, 5, LVCFMT_LEFT, false},
        {IDS_FILES_COLUMN_USER, 8, LVCFMT_LEFT, true},      {IDS_FILES_COLUMN_PRIVATE, 10, LVCFMT_LEFT, false},
        {IDS_FILES_COLUMN_SYSTEM, 10, LVCFMT_LEFT, false},  {IDS_FILES_COLUMN_HIDDEN, 10, LVCFMT_LEFT, false},
        {IDS_FILES_COLUMN_SIZE, 8, LVCFMT_RIGHT, false},    {IDS_FILES_COLUMN_MODIFIED, 6, LVCFMT_LEFT, false},
    };
    int index = 0;
    for (const Column& c : columns) {
        if (c.userOnly && m_nUserID != 0)
            continue;
        m_ctlList.InsertColumn(index++, LoadText(c.titleId).GetString(), c.format, width / c.divisor);
    }
    m_bUserColumn = m_nUserID == 0;

    m_files.clear();
    if (m_pAccess) {
        CWaitCursor wait;
        FileListFilter filter;
        filter.UserID = m_nUserID;
        m_pAccess->GetFileList(&m_files, &filter);
    }
    m_ctlProgress.ShowWindow(SW_HIDE);
    // Shows the indexes set above. FilterStep reads the selection back from the boxes, so they
    // must have it by then.
    UpdateData(FALSE);
    FilterStep();
    m_ctlList.SetFocus();
    if (m_ctlList.GetItemCount() > 0)
        m_ctlList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    DropOn();
    UpdateCommands();
    // FALSE tells the framework that the focus has already been set, here to the list; TRUE would
    // move it to the first control.
    return FALSE;
}

// The target sits on the viewport, the part of the view that shows the rows. RunUpload and
// OnDownload revoke it while their dialogs are open and call this again at the end.
void CFilesSelectionDlg::DropOn()
{
    if (QmfcListView* view = m_ctlList.View())
        m_dropTarget.Register(view->reportView()->viewport(), this);
}

// Has to run before Passes, MatchUser or UpdateTotal rely on a changed selection, since they read
// the stored indexes and not the boxes' current ones. A box without a selection gives -1, which
// counts as any scope.
void CFilesSelectionDlg::PullFilters()
{
    m_nScopeSel = m_ctlScope.GetCurSel();
    m_nUserSel = m_ctlUser.GetCurSel();
    const int scope = m_nScopeSel >= 0 ? static_cast<int>(m_ctlScope.GetItemData(m_nScopeSel)) : AnyScope;
    m_ctlUser.EnableWindow(IsUserScope(scope));
}

// Returns 0 for no restriction. A dialog opened for one user keeps that user whatever the boxes
// say. Store-wide, a user still selected in the box is ignored once the scope changes to 64, for
// example, and applies again when the scope returns to 1 or 2.
int CFilesSelectionDlg::MatchUser() const
{
    if (m_nUserID != 0)
        return m_nUserID;
    const int scope = m_nScopeSel >= 0 ? static_cast<int>(m_ctlScope.GetItemData(m_nScopeSel)) : AnyScope;
    if (IsUserScope(scope) && m_nUserSel >= 0)
        return static_cast<int>(m_ctlUser.GetItemData(m_nUserSel));
    return 0;
}

// Fax attachments are left out under every filter. The rest must match both the scope and the
// user: scope 2 with user 7 shows only files of scope 2 whose UserID is 7.
bool CFilesSelectionDlg::Passes(const FileRecord& file) const
{
    if (file.Category == CString(CFileCategories::FaxAttachments))
        return false;
    const int scope = m_nScopeSel >= 0 ? static_cast<int>(m_ctlScope.GetItemData(m_nScopeSel)) : AnyScope;
    if (scope != AnyScope && scope != file.Scope)
        return false;
    const int user = MatchUser();
    return user == 0 || file.UserID == user;
}

// Rebuilds the rows from the records in memory without asking the store again. Deleting the rows
// also drops the selection, which is why the buttons are set anew at the end.
void CFilesSelectionDlg::FilterStep()
{
    PullFilters();
    m_ctlList.SetRedraw(FALSE);
    m_ctlList.DeleteAllItems();
    for (FileRecord& f : m_files)
        if (Passes(f))
            AppendRow(&f);
    SortList();
    UpdateTotal();
    m_ctlList.SetRedraw(TRUE);
    UpdateCommands();
}

void CFilesSelectionDlg::OnSelChangeFilter()
{
    FilterStep();
}

void CFilesSelectionDlg::AppendRow(FileRecord* file)
{
    const int row = m_ctlList.InsertItem(m_ctlList.GetItemCount(), file->Name.GetString());
    // The pointer stays valid because m_files is a std::list: adding or erasing other records does
    // not move this one. In a vector, growth would leave the rows pointing at freed memory.
    m_ctlList.SetItemData(row, reinterpret_cast<DWORD_PTR>(file));
    WriteRow(row, *file);
}

// Fills an existing row, both for AppendRow and after an edit in OnProperties. The running column
// number closes the gap when the user column is missing: the private flag goes to column 5 with it
// and to column 4 without it.
void CFilesSelectionDlg::WriteRow(int row, const FileRecord& file)
{
    int col = 0;
    m_ctlList.SetItemText(row, col++, file.Name.GetString());
    m_ctlList.SetItemText(row, col++, file.Description.GetString());
    m_ctlList.SetItemText(row, col++, CFileCategories::DisplayName(file.Category).GetString());
    const UINT scopeText = CFileCategories::ScopeTextId(file.Scope);
    m_ctlList.SetItemText(row, col++, scopeText ? LoadText(scopeText).GetString() : L"");
    if (m_bUserColumn)
        m_ctlList.SetItemText(row, col++, file.UserName.GetString());
    for (BOOL flag : {file.Private, file.SystemFile, file.Hidden})
        m_ctlList.SetItemText(row, col++, (flag ? m_strYes : m_strNo).GetString());
    CString size;
    // A negative size counts as 0. Converted directly to unsigned, -1 would become
    // 18446744073709551615 bytes.
    FormatSizeKB(&size, static_cast<unsigned long long>(std::max(file.FileSize, 0)));
    m_ctlList.SetItemText(row, col++, size.GetString());
    m_ctlList.SetItemText(row, col++, file.LastModificationLocal.Format().GetString());
}

FileRecord* CFilesSelectionDlg::RecordAt(int row) const
{
    return reinterpret_cast<FileRecord*>(m_ctlList.GetItemData(row));
}

// The search starts before row 0 and moves downwards, so the rows come in ascending order.
// OnDelete depends on that when it removes them from the end.
std::vector<int> CFilesSelectionDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = m_ctlList.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_ctlList.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// Receives the records' addresses, as the list passes each row's item data to the comparison, and
// takes column and direction from the dialog. In a single user's view a click on column 4 means
// the private flag, so 4 is raised to 5, which is ColPrivate.
int CFilesSelectionDlg::CompareRows(LPARAM a, LPARAM b, LPARAM self)
{
    const auto* dlg = reinterpret_cast<const CFilesSelectionDlg*>(self);
    const auto* x = reinterpret_cast<const FileRecord*>(a);
    const auto* y = reinterpret_cast<const FileRecord*>(b);
    int column = dlg->m_nSortColumn;
    // Without the user column the columns after it stand one place to the left.
    if (!dlg->m_bUserColumn && column >= ColUser)
        ++column;
    int result = 0;
    switch (column) {
    case ColName: result = CompareTexts(x->Name, y->Name); break;
    case ColDescription: result = CompareTexts(x->Description, y->Description); break;
    // Sorts by the stored category, while the row shows its display name, so the visible order
    // need not be alphabetical.
    case ColCategory: result = CompareTexts(x->Category, y->Category); break;
    case ColScope: result = CompareValues(x->Scope, y->Scope); break;
    case ColUser: result = CompareTexts(x->UserName, y->UserName); break;
    case ColPrivate: result = CompareValues(x->Private, y->Private); break;
    case ColSystem: result = CompareValues(x->SystemFile, y->SystemFile); break;
    case ColHidden: result = CompareValues(x->Hidden, y->Hidden); break;
    case ColSize: result = CompareValues(x->FileSize, y->FileSize); break;
    case ColModified: result = CompareValues(static_cast<double>(x->LastModificationLocal), static_cast<double>(y->LastModificationLocal)); break;
    default: break;
    }
    // Equal values are ordered by name. The sign change below covers this too, so in descending
    // order files of the same size run from Z to A.
    if (result == 0 && column != ColName)
        result = CompareTexts(x->Name, y->Name);
    return dlg->m_bSortAscending ? result : -result;
}

void CFilesSelectionDlg::SortList()
{
    m_ctlList.SortItems(&CFilesSelectionDlg::CompareRows, reinterpret_cast<LPARAM>(this));
    m_ctlList.GetHeaderCtrl()->SetSortArrow(m_nSortColumn, m_bSortAscending);
    // Sorting can move the selected row out of sight, so the first selected one is scrolled back
    // into view.
    const int first = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0)
        m_ctlList.EnsureVisible(first, FALSE);
}

void CFilesSelectionDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    m_ctlList.SortByClick(header, &m_nSortColumn, &m_bSortAscending, [this] { SortList(); });
    if (result)
        *result = 0;
}

// Adds up the records and not the rows, so it has to run after m_files has changed. With scope 1
// and one user chosen in the store-wide view, the total still covers the scope 1 files of all
// users.
void CFilesSelectionDlg::UpdateTotal()
{
    const int scope = m_nScopeSel >= 0 ? static_cast<int>(m_ctlScope.GetItemData(m_nScopeSel)) : AnyScope;
    unsigned long long total = 0;
    for (const FileRecord& f : m_files) {
        if (f.Category == CString(CFileCategories::FaxAttachments))
            continue;
        if (scope != AnyScope && scope != f.Scope)
            continue;
        // The user filter of the store-wide view does not narrow the total.
        if (m_nUserID != 0 && f.UserID != m_nUserID)
            continue;
        total += static_cast<unsigned long long>(std::max(f.FileSize, 0));
    }
    FormatSizeKB(&m_strTotal, total);
    // Sets just this text; UpdateData(FALSE) would also write the stored selections back into both
    // boxes.
    if (CWnd* text = GetDlgItem(IDC_FILES_TOTAL))
        text->SetWindowText(m_strTotal);
}

// Delete is available without the right as soon as one selected file is not a system file. With
// one system and one ordinary file selected, Delete is enabled and OnDelete skips the system file,
// while Properties stays off because it needs exactly one row.
void CFilesSelectionDlg::UpdateCommands()
{
    const std::vector<int> rows = SelectedRows();
    if (CWnd* w = GetDlgItem(IDC_FILES_DOWNLOAD))
        w->EnableWindow(!rows.empty());
    if (CWnd* w = GetDlgItem(IDC_FILES_UPLOAD))
        w->EnableWindow(TRUE);
    if (!m_pAccess)
        return;
    const BOOL right = HasFileStoreRight();
    const FileRecord* first = rows.empty() ? nullptr : RecordAt(rows.front());
    if (CWnd* w = GetDlgItem(IDC_FILES_PROPERTIES))
        w->EnableWindow(rows.size() == 1 && first && (!first->SystemFile || right));
    bool anyPlain = false;
    for (int row : rows)
        if (const FileRecord* f = RecordAt(row); f && !f->SystemFile)
            anyPlain = true;
    if (CWnd* w = GetDlgItem(IDC_FILES_DELETE))
        w->EnableWindow(!rows.empty() && (right || anyPlain));
}

void CFilesSelectionDlg::OnItemChanged(NMHDR*, LRESULT* result)
{
    UpdateCommands();
    if (result)
        *result = 0;
}

void CFilesSelectionDlg::OnDblClick(NMHDR*, LRESULT* result)
{
    // A double click arrives whatever the state of the Properties button, so OnProperties checks
    // the selection and the right itself.
    OnProperties();
    if (result)
        *result = 0;
}

void CFilesSelectionDlg::ShowProgress(int count)
{
    m_ctlProgress.SetRange32(0, count);
    m_ctlProgress.SetPos(0);
    m_ctlProgress.ShowWindow(SW_SHOW);
}

void CFilesSelectionDlg::HideProgress()
{
    m_ctlProgress.ShowWindow(SW_HIDE);
}

// Returns false when the run should stop. Must follow the failed call directly, since the message
// takes its reason from the connection's last error.
bool CFilesSelectionDlg::AskOnFailure(UINT textId, const CString& name, BOOL* ask)
{
    if (!*ask)
        return true;
    // The list has to paint while the message is open. Callers that go on switch redrawing off
    // again.
    m_ctlList.SetRedraw(TRUE);
    CString text;
    text.FormatMessage(textId, name.GetString(), m_pAccess ? m_pAccess->GetLastErrorText().GetString() : L"");
    const int answer = MessageBoxCustomButtons(GetSafeHwnd(), text, LoadText(IDS_FILES_CAPTION), MB_YESNOCANCEL | MB_ICONERROR);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        *ask = FALSE;
    return true;
}

// Drops are switched off until the run is over, so a second one cannot start an upload while
// m_pending is in use.
void CFilesSelectionDlg::RunUpload(const FileRecord& templ, const std::vector<FileRecord>* dropped)
{
    m_dropTarget.Revoke();
    CUploadFileDlg dialog(this);
    dialog.SetUp(&templ, m_pAccess, m_nUserID != 0, CUploadFileDlg::NewFiles, dropped);
    if (dialog.DoModal() == IDOK) {
        dialog.GetResult(nullptr, &m_pending);
        UploadRun();
    }
    m_pending.clear();
    DropOn();
}

void CFilesSelectionDlg::OnUpload()
{
    PullFilters();
    FileRecord templ;
    templ.Scope = m_nScopeSel >= 0 ? static_cast<int>(m_ctlScope.GetItemData(m_nScopeSel)) : AnyScope;
    templ.UserID = MatchUser();
    RunUpload(templ, nullptr);
}

LRESULT CFilesSelectionDlg::OnFilesDropped(WPARAM, LPARAM)
{
    // Kept in a local variable because RunUpload hands its address to a modal dialog, which needs
    // it until it closes.
    const std::vector<FileRecord> dropped = m_dropTarget.TakeDropped();
    if (dropped.empty())
        return 0;
    SetForegroundWindow();
    PullFilters();
    FileRecord templ;
    templ.Scope = m_nScopeSel >= 0 ? static_cast<int>(m_ctlScope.GetItemData(m_nScopeSel)) : AnyScope;
    templ.UserID = MatchUser();
    RunUpload(templ, &dropped);
    return 0;
}

void CFilesSelectionDlg::UploadRun()
{
    if (m_pending.empty() || !m_pAccess)
        return;
    UpdateWindow();
    // Clears the old selection so that afterwards just the newly uploaded files are selected.
    for (int row : SelectedRows())
        m_ctlList.SetItemState(row, 0, LVIS_SELECTED);
    // The files go up on a worker behind the progress window; the dialog keeps painting meanwhile.
    auto uploaded = std::make_shared<std::vector<std::unique_ptr<FileRecord>>>();
    QEventLoop loop;
    bool finished = false;
    QStringList refused;
    // The callback writes to local variables by reference, so this method must not return before
    // the report has arrived. The wait below ensures that.
    CProgressRunner::Start(std::make_unique<CFileUploadOperation>(*m_pAccess, m_pending, uploaded), GetWidget(),
                           [&](const CLongOperationReport& report) {
                               if (!report.openError.isEmpty()) refused << report.openError;
                               for (const CLongOperationReport::Entry& e : report.entries)
                                   if (e.outcome != CLongOperationReport::Outcome::Done) refused << e.name + QStringLiteral(": ") + e.text;
                               finished = true;
                               loop.quit();
                           });
    // The report may already have come during Start. Its quit would then have met a loop that was
    // not running, and exec would wait for a second one that never comes.
    if (!finished)
        loop.exec();
    m_ctlList.SetRedraw(FALSE);
    for (const std::unique_ptr<FileRecord>& f : *uploaded) {
        // An empty place stands for a file that was refused or never reached.
        if (!f)
            continue;
        // A replaced file leaves its row: the same key comes back once.
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            if (it->FileID != f->FileID)
                continue;
            // Rows pointing at the old record go before it is erased. After row 3 is deleted, the
            // former row 4 is number 3, so the counter steps back to look at that number again.
            for (int row = 0; row < m_ctlList.GetItemCount(); ++row)
                if (RecordAt(row) == &*it)
                    m_ctlList.DeleteItem(row--);
            m_files.erase(it);
            break;
        }
        m_files.push_back(*f);
        // A file outside the current filter is kept in m_files without a row and appears once the
        // filter lets it through.
        if (Passes(m_files.back())) {
            AppendRow(&m_files.back());
            // The new row is still the last one here; SortList runs only after the loop and then
            // scrolls to the first uploaded file.
            m_ctlList.SetItemState(m_ctlList.GetItemCount() - 1, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    SortList();
    UpdateTotal();
    m_ctlList.SetRedraw(TRUE);
    m_pending.clear();
    UpdateCommands();
    if (!refused.isEmpty()) {
        CString text;
        text.FormatMessage(IDS_FILES_NOT_UPLOADED, CString(refused.join(u'\n')).GetString());
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FILES_CAPTION, text);
    }
}

void CFilesSelectionDlg::OnProperties()
{
    const std::vector<int> rows = SelectedRows();
    if (!m_pAccess || rows.empty())
        return;
    FileRecord* file = RecordAt(rows.front());
    if (!file || (file->SystemFile && !HasFileStoreRight()))
        return;
    CUploadFileDlg dialog(this);
    dialog.SetUp(file, m_pAccess, m_nUserID != 0, CUploadFileDlg::Attributes, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    // The changes go into a copy, so a refusal by the store leaves both the record and its row as
    // they were.
    FileRecord copy = *file;
    const CString localPath = copy.LocalPath;
    dialog.GetResult(&copy, nullptr);
    copy.LocalPath = localPath;
    CWaitCursor wait;
    if (!m_pAccess->ModifyFileAttributes(&copy, file)) {
        // Another console's change of a field named by the dialog's label and the file's name.
        CString item;
        item.FormatMessage(LoadText(IDS_FILES_ITEM).GetString(), file->Name.GetString());
        const CString reason = CSheetController::NameRefusal(
            m_pAccess->GetLastErrorText(), [&dialog](const QString& field) { return dialog.FieldLabel(field); }, item);
        CString text;
        text.FormatMessage(IDS_FILES_MODIFY_FAILED, file->Name.GetString(), reason.GetString());
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FILES_CAPTION, text);
        return;
    }
    *file = copy;
    // The record was overwritten in place, so the row's pointer still holds. The row must be
    // written before sorting, which may give it another number.
    WriteRow(rows.front(), *file);
    SortList();
    UpdateCommands();
}

void CFilesSelectionDlg::OnDelete()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !m_pAccess)
        return;
    const BOOL right = HasFileStoreRight();
    CString question;
    if (rows.size() == 1)
        question.FormatMessage(IDS_FILES_ASK_DELETE_ONE, RecordAt(rows.front())->Name.GetString());
    else
        question.FormatMessage(IDS_FILES_ASK_DELETE_MANY, static_cast<int>(rows.size()));
    bool systemSelected = false;
    for (int row : rows)
        systemSelected = systemSelected || RecordAt(row)->SystemFile;
    if (!right && systemSelected)
        question += L"\n\n" + LoadText(IDS_FILES_SYSTEM_SKIPPED);
    if (!CMsgBox(GetSafeHwnd()).AskYesNoIdText(IDS_FILES_CAPTION, question, TRUE))
        return;
    m_ctlList.SetRedraw(FALSE);
    CWaitCursor wait;
    ShowProgress(static_cast<int>(rows.size()));
    BOOL ask = TRUE;
    std::vector<int> deleted;
    for (size_t i = 0; i < rows.size(); ++i) {
        m_ctlProgress.SetPos(static_cast<int>(i + 1));
        const FileRecord* f = RecordAt(rows[i]);
        // These are the files the question announced as skipped. They are not failures, so no
        // message appears.
        if (f->SystemFile && !right)
            continue;
        if (m_pAccess->DeleteFile(f)) {
            // Only noted for now: removing the row at once would shift the numbers still waiting
            // in rows.
            deleted.push_back(rows[i]);
        } else if (!AskOnFailure(IDS_FILES_DELETE_FAILED, f->Name, &ask)) {
            break;
        } else {
            m_ctlList.SetRedraw(FALSE);
        }
    }
    HideProgress();
    std::vector<const FileRecord*> gone;
    // Runs from the last row to the first. With rows 2 and 5 deleted, removing 2 first would turn
    // 5 into 4. After a cancel this still clears the files deleted up to then.
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
        gone.push_back(RecordAt(*it));
        m_ctlList.DeleteItem(*it);
    }
    // Compares addresses, so exactly the records collected from the rows go, even if others have
    // the same name.
    m_files.remove_if([&](const FileRecord& f) { return std::find(gone.begin(), gone.end(), &f) != gone.end(); });
    UpdateTotal();
    m_ctlList.SetRedraw(TRUE);
    UpdateCommands();
}

// A single file goes to a path the user picks, where the save dialog asks before overwriting,
// hence TRUE for WriteLocalFile. Several files go into one folder under free names, without
// overwriting.
void CFilesSelectionDlg::OnDownload()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    m_dropTarget.Revoke();
    const CString filter = LoadText(IDS_FILES_FILTER);
    if (rows.size() == 1) {
        const FileRecord* f = RecordAt(rows.front());
        CFileDialogEx dialog(FALSE, nullptr, LocalFileName(f->Name).GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             filter.GetString(), this);
        if (dialog.DoModal() == IDOK && m_pAccess) {
            ShowProgress(1);
            CWaitCursor wait;
            m_ctlList.SetRedraw(FALSE);
            std::vector<BYTE> content;
            BOOL ask = TRUE;
            if (!m_pAccess->GetFileBuffer(f, &content)) {
                // The answer is not used, as no further file follows.
                AskOnFailure(IDS_FILES_DOWNLOAD_FAILED, f->Name, &ask);
            } else {
                m_ctlProgress.SetPos(1);
                CString error;
                if (!WriteLocalFile(dialog.GetPathName(), content, TRUE, &error)) {
                    CString text;
                    text.FormatMessage(IDS_FILES_WRITE_FAILED, dialog.GetPathName().GetString(), error.GetString());
                    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FILES_CAPTION, text);
                }
            }
        }
    } else {
        CString folder;
        BrowseForFolder(&folder, GetSafeHwnd(), CSIDL_PROFILE, LoadText(IDS_FILES_CHOOSE_FOLDER).GetString(), nullptr,
                        BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
        if (!folder.IsEmpty() && m_pAccess) {
            ShowProgress(static_cast<int>(rows.size()));
            CWaitCursor wait;
            m_ctlList.SetRedraw(FALSE);
            BOOL ask = TRUE;
            // Each file is written before the next path is chosen. Two selected files named
            // "a.txt" therefore become "a.txt" and "a[1].txt" in an empty folder.
            for (size_t i = 0; i < rows.size(); ++i) {
                m_ctlProgress.SetPos(static_cast<int>(i + 1));
                const FileRecord* f = RecordAt(rows[i]);
                std::vector<BYTE> content;
                if (!m_pAccess->GetFileBuffer(f, &content)) {
                    if (!AskOnFailure(IDS_FILES_DOWNLOAD_FAILED, f->Name, &ask))
                        break;
                    m_ctlList.SetRedraw(FALSE);
                    continue;
                }
                // The stored name stays one name inside the chosen folder; an existing file is never replaced.
                const CString path = FreeDownloadPath(folder, LocalFileName(f->Name));
                CString error;
                if (!WriteLocalFile(path, content, FALSE, &error)) {
                    CString text;
                    text.FormatMessage(IDS_FILES_WRITE_FAILED, path.GetString(), error.GetString());
                    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FILES_CAPTION, text);
                    // A failed write ends the run without asking, unlike a failed read, where the
                    // user decides whether to go on.
                    break;
                }
            }
        }
    }
    // Reached on every way through the two branches, cancelled dialogs included, so redrawing and
    // the drop target come back.
    HideProgress();
    m_ctlList.SetRedraw(TRUE);
    DropOn();
}
