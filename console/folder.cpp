/*
 * Keeps a console tree node's place among its siblings, answers the console's questions with
 * neutral defaults that derived nodes override, and runs message boxes and property-sheet closing.
 * Children are built on the first GetNextChild call, walked with one cursor per node, and released
 * depth first through DestroyChildren and ReleaseData. Each node enters a process-wide set of live
 * addresses when constructed, so a pointer kept by a property page can be checked before it is
 * used. CloseSheetAndWait and FolderPageReleaseHook work as a pair over two file-level flags: the
 * hook reports a released page and the close reads that as its result.
 */
#include "console/folder.h"
#include "console/windowhelpers.h"

#include "console/actctxguard.h"
#include "console/coreids.h"
#include "console/snapinrootstate.h"
#include "console/basepropertypage.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mmc/mmcinterfaces.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <unordered_set>

namespace {

// The one pending sheet close of the process.
bool s_closePending = false;
// Set by FolderPageReleaseHook while a close is pending and read by CloseSheetAndWait after it. It
// is reset at the start of each close, so an earlier release cannot count for a later one.
bool s_closeSignalled = false;
// Addresses of the nodes between construction and destruction, whatever their root. They are kept
// as plain pointers because FindLive must compare them without touching the memory behind them.
std::unordered_set<const void*> s_liveFolders;


// With a null insert the loaded text is returned unformatted, so any insert markers in it stay as
// they stand.
CString Formatted(UINT id, LPCWSTR insert)
{
    CString s = LoadText(id);
    if (insert) {
        CString f;
        f.FormatMessage(s.GetString(), insert);
        return f;
    }
    return s;
}
} // namespace

CFolder::CFolder(SnapinRootState* root) : m_root(root)
{
    s_liveFolders.insert(this);
    if (m_root) m_root->RegisterFolder(this);
}

// The destructor unlinks but does not delete the children: releasing a subtree is the work of
// ReleaseData, which must run while the node is still complete.
CFolder::~CFolder()
{
    // A node deleted on its own leaves its parent's child list, so the parent never meets it again.
    DetachFromParent();
    // Surviving children must forget this node, or their own destructors would call RemoveChild on
    // a destroyed parent.
    for (CFolder* child : m_children)
        if (child) child->m_parent = nullptr;
    if (m_root) m_root->UnregisterFolder(this);
    s_liveFolders.erase(this);
}

// The cast is made only after the address is found in the set. The pointer must therefore be the
// CFolder address itself, as the constructor entered it.
CFolder* CFolder::FindLive(const void* pointer)
{
    return pointer && s_liveFolders.count(pointer) ? static_cast<CFolder*>(const_cast<void*>(pointer)) : nullptr;
}

void CFolder::DetachFromParent()
{
    if (m_parent) m_parent->RemoveChild(this);
}

// ---- identity and result pane ----

void CFolder::GetDisplayName(LPCWSTR* out)
{
    if (out) *out = m_displayName.GetString();
}

// Loads the title into the node's own column table on first use and hands out a pointer into that
// entry, so it stays valid only as long as the entry's title is unchanged. A negative count is
// taken as 0, which refuses each index.
BOOL CFolder::GetColumn(UINT index, int* width, LPCWSTR* title)
{
    int count = 0;
    FolderColumn* table = nullptr;
    if (!GetColumnTable(&count, &table) || !table || index >= static_cast<UINT>(std::max(count, 0))) return FALSE;
    FolderColumn& entry = table[index];
    if (entry.title.IsEmpty()) entry.title.LoadString(entry.titleId);
    if (width) *width = entry.width;
    if (title) *title = entry.title.GetString();
    return TRUE;
}

BOOL CFolder::GetColumnTable(int*, FolderColumn**) { return FALSE; }
BOOL CFolder::VetoExpand() { return FALSE; }

// The node's sheet is asked to close before the children go. As DestroyChildren calls ReleaseData
// on each child, the same order is repeated down the whole subtree.
void CFolder::ReleaseData()
{
    CloseSheet();
    DestroyChildren();
}

BOOL CFolder::GetScopeRowText(int, LPCWSTR*) { return FALSE; }
int CFolder::GetScopeRowImage() { return 0; }
BOOL CFolder::GetNextResultItem(UINT_PTR*, FolderResultRecord**, int*) { return FALSE; }
void CFolder::SetResultItemId(LPARAM, LONG_PTR) {}
BOOL CFolder::GetResultText(int, LPARAM, LPCWSTR*) { return FALSE; }
int CFolder::GetResultImage(LPARAM) { return 0; }
int CFolder::GetResultImageOfRecord(LPARAM) { return 0; }
BOOL CFolder::CompareCells(int, LPCWSTR, LPCWSTR, int*) { return FALSE; }
BOOL CFolder::CompareItems(int, LPARAM, LPARAM, int*) { return FALSE; }
BOOL CFolder::CompareRecords(int column, const FolderResultRecord& a, const FolderResultRecord& b, int* result)
{
    return CompareItems(column, a.value, b.value, result);
}
BOOL CFolder::UsesHtmlView() { return FALSE; }
BOOL CFolder::GetHtmlView(BOOL*, LPCWSTR*) { return FALSE; }
BOOL CFolder::UsesOcxView() { return FALSE; }

// The header's mode picks the content: 1 gives rows, 2 gives a message, and other values give
// FALSE. The target is reset once the header is answered, so a later FALSE leaves it changed.
BOOL CFolder::BuildOcxData(FolderSummaryData* data)
{
    if (!data) return FALSE;
    int mode = 0;
    LPCWSTR title = nullptr;
    int value = 0;
    if (!GetOcxHeader(&mode, &title, &value)) return FALSE;
    *data = FolderSummaryData();
    data->title = title ? CString(title) : CString();
    data->value = value;
    if (mode == 1) {
        int count = 0;
        const FolderSummaryRow* rows = nullptr;
        if (!GetOcxRows(&count, &rows)) return FALSE;
        data->kind = FolderSummaryData::Rows;
        // A null row pointer skips the loop, which gives a valid summary without rows.
        for (int i = 0; rows && i < count; ++i) {
            const FolderSummaryRow& r = rows[i];
            FolderSummaryData::Row row;
            row.value = r.value;
            row.label = LoadText(r.labelId);
            switch (r.kind) {
            case SummaryRowKind::TextPointer:
                // Without hasText the pointer is not read and the cell stays empty.
                if (r.hasText) row.text = r.text;
                break;
            case SummaryRowKind::TextInline: row.text = r.text; break;
            case SummaryRowKind::Number: row.text.Format(L"%lld", r.number); break;
            case SummaryRowKind::Flag: row.text = LoadText(r.number != 0 ? r.idA : r.idB); break;
            case SummaryRowKind::ThreeWay:
                // 1 picks idB, 2 picks idC and the rest pick idA: a number of 0 or 3 both show
                // idA.
                row.text = LoadText(r.number == 1 ? r.idB : r.number == 2 ? r.idC : r.idA);
                break;
            }
            data->rows.append(row);
        }
        return TRUE;
    }
    if (mode == 2) {
        int number = 0;
        UINT first = 0, second = 0;
        GetOcxMessage(&number, &first, &second);
        data->kind = FolderSummaryData::Message;
        data->number = number;
        data->firstText = LoadText(first);
        data->secondText = LoadText(second);
        return TRUE;
    }
    return FALSE;
}

// The old links are cleared only after the node has supplied new ones, so a FALSE leaves the
// caller's list as it was. Each text travels with its string id, which is what identifies the link
// when it is clicked.
BOOL CFolder::BuildOcxLinks(FolderSummaryLinks* links)
{
    if (!links) return FALSE;
    int count = 0;
    const UINT* ids = nullptr;
    if (!GetOcxLinks(&count, &ids) || count <= 0 || !ids) return FALSE;
    links->links.clear();
    for (int i = 0; i < count; ++i) links->links.append({LoadText(ids[i]), ids[i]});
    return TRUE;
}

BOOL CFolder::GetOcxRows(int*, const FolderSummaryRow**) { return FALSE; }
BOOL CFolder::GetOcxLinks(int*, const UINT**) { return FALSE; }
BOOL CFolder::GetOcxHeader(int*, LPCWSTR*, int*) { return FALSE; }
BOOL CFolder::GetOcxMessage(int*, UINT*, UINT*) { return FALSE; }
UINT CFolder::OnOcxLink(UINT, CFolder**) { return 0; }
BOOL CFolder::UsesTaskpad(BOOL*) { return FALSE; }
BOOL CFolder::AllowMultiSelect() { return FALSE; }

// ---- commands ----

BOOL CFolder::GetMenuItem(LPARAM, int, LPCWSTR*, LPCWSTR*, long*, long*) { return FALSE; }

BOOL CFolder::GetViewMenuItem(int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    return m_root ? m_root->GetViewMenuItem(index, text, statusText, command, flags) : FALSE;
}

// Item 0 means the node itself; only then is the command passed to the root. The root's flags are
// returned even if it handed back no node, and out->object is written only when there is one.
UINT CFolder::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    if (item != 0 || !m_root) return 0;
    CFolder* node = nullptr;
    const UINT flags = m_root->OnCommand(command, &node);
    if (out && node) out->object = node;
    return flags;
}

DWORD CFolder::GetToolbarState(LPARAM) { return m_root ? FolderFlags::ToolbarDefault : 0; }
DWORD CFolder::GetResultVerbs(LPARAM) { return 0; }
DWORD CFolder::GetScopeVerbs() { return 0; }
UINT CFolder::OnDelete(int, LPARAM*) { return 0; }

// ---- property sheets ----

int CFolder::GetResultPageCount(LPARAM) { return 0; }
BOOL CFolder::HasScopePages() { return FALSE; }
BOOL CFolder::CreateResultPage(LPARAM, int, LPARAM, LONG_PTR, HPROPSHEETPAGE_VALUE*) { return FALSE; }
BOOL CFolder::CreateScopePage(int, LPARAM, LONG_PTR, HPROPSHEETPAGE_VALUE*) { return FALSE; }
void CFolder::SetSheetPage(CBasePropertyPage* page) { m_sheetPage = page; }
UINT CFolder::OnPropertyChange(LPARAM) { return 0; }
UINT CFolder::GetHelpId(LPARAM) { return IDS_ROOT_NAME; }

// ---- tree and refresh ----

UINT CFolder::ReloadResultData(FolderInsertion*) { return 0; }

void CFolder::ReadListAgain()
{
    // Every view reads it as its refresh does; a view that shows another node keeps its rows.
    if (IConsole2* console = m_root ? m_root->m_console : nullptr)
        console->UpdateAllViews(nullptr, -1, reinterpret_cast<LONG_PTR>(this));
}
UINT CFolder::GetNextChange(UINT_PTR*, FolderResultRecord**, int*) { return 0; }
int CFolder::GetRefreshInterval() { return 10; }

UINT CFolder::OnDoubleClick(LPARAM, BOOL* handled)
{
    if (handled) *handled = FALSE;
    return 0;
}

// Empty text with TRUE counts as success, but ListStatusText then adds no note about cut rows,
// since it needs a text to put the note after.
BOOL CFolder::GetStatusText(CString* text, int, const LPARAM*)
{
    if (text) text->Empty();
    return TRUE;
}

// The flag doubles as a count: 0 asks for the total and 1 is refused. With 12 children, 0 gives
// the text for 12 items and 3 gives the selection text with 3 and 12.
BOOL CFolder::ChildrenStatusText(CString* text, int countOrItemFlag) const
{
    if (!text || countOrItemFlag == 1)
        return FALSE;
    const int children = static_cast<int>(m_children.size());
    if (countOrItemFlag == 0)
        *text = ItemCountText(children);
    else
        text->Format(IDS_STATUS_SELECTED_COUNT, countOrItemFlag, children);
    return TRUE;
}

// Only a count of exactly 1 takes the singular text, so 0 uses the plural one.
CString CFolder::ItemCountText(int count)
{
    CString text;
    text.Format(LoadText(count == 1 ? IDS_STATUS_ONE_ITEM : IDS_STATUS_ITEM_COUNT).GetString(), count);
    return text;
}

BOOL CFolder::ListStatusText(CString* text)
{
    if (!text || !GetStatusText(text, 0, nullptr))
        return FALSE;
    // Said once, after the list's own text, whatever the node counts.
    if (const int cut = CutRows(); cut > 0 && !text->IsEmpty()) {
        // The text is copied first because FormatMessage writes its result into the same string
        // that supplies the insert.
        const CString count = *text;
        text->FormatMessage(LoadText(IDS_STATUS_ROWS_CUT).GetString(), count.GetString(), cut);
    }
    return TRUE;
}

// The children are read without a null test, which holds because AddChild and InsertChild refuse
// null.
int CFolder::CutRows() const
{
    return CountCut(m_children, [](const CFolder* c) { return c->m_rowCut; });
}

BOOL CFolder::CopyItem(LPARAM, void**) { return FALSE; }
UINT CFolder::Paste(LPARAM, void*, BOOL, LONG_PTR*) { return 0; }
UINT CFolder::OnCut(LPARAM, LPARAM) { return 0; }
BOOL CFolder::OnPasted(int) { return TRUE; }
SnapinRootState* CFolder::GetRoot() { return m_root; }
CFolder* CFolder::GetParent() { return m_parent; }

// Writes into the table that GetColumn reads, so the next GetColumn returns the new width. An
// index outside the table is ignored.
void CFolder::SetColumnWidth(int index, BOOL, int width)
{
    int count = 0;
    FolderColumn* table = nullptr;
    if (GetColumnTable(&count, &table) && table && index >= 0 && index < count) table[index].width = width;
}

void CFolder::SetViewMode(int mode) { m_viewMode = mode; }
int CFolder::GetViewMode() { return m_viewMode; }
BOOL CFolder::CompareScopeItems(CFolder*, int, int*) { return FALSE; }

// Hands out one child per call. With children A and B the calls give A, B, then FALSE, and it
// stays FALSE until ResetChildEnum moves the cursor back to the front.
BOOL CFolder::GetNextChild(CFolder** child, int* closedImage, int* openImage, BOOL* hasChildren)
{
    // If an override of CreateChildren leaves the flag unset, this call answers FALSE and the next
    // one tries again.
    if (!m_childrenCreated) {
        CreateChildren();
        ResetChildEnum();
    }
    if (!m_childrenCreated || !m_enumCursor) return FALSE;
    CFolder* node = m_enumCursor;
    int closed = 0, open = 0;
    node->GetScopeImages(&closed, &open);
    if (closedImage) *closedImage = closed;
    if (openImage) *openImage = open;
    if (hasChildren) *hasChildren = node->HasChildren();
    if (child) *child = node;
    m_enumCursor = node->m_nextSibling;
    return TRUE;
}

CFolder* CFolder::ResetChildEnum()
{
    m_enumCursor = GetFirstChild();
    return m_enumCursor;
}

// Gives an empty but created list. The flag has to be set after DestroyChildren, which clears it.
void CFolder::CreateChildren()
{
    DestroyChildren();
    m_childrenCreated = TRUE;
}

// Deletes the children and returns the node to its not-yet-created state, so the next GetNextChild
// builds them anew.
void CFolder::DestroyChildren()
{
    std::vector<CFolder*> children;
    // The loop runs over a local vector, so changes to m_children made while a child is released
    // cannot disturb it.
    children.swap(m_children);
    for (CFolder* child : children) {
        if (!child) continue;
        // With the parent cleared, the child's destructor skips RemoveChild.
        child->m_parent = nullptr; // already out of the list
        child->m_nextSibling = child->m_previousSibling = nullptr;
        // Called before the delete, while the virtual call still reaches the derived class's
        // override; from the base destructor it would not.
        child->ReleaseData();
        delete child;
    }
    m_childrenCreated = FALSE;
    m_enumCursor = nullptr;
}

// Before the children are created the answer is a promise based on m_canHaveChildren alone.
// Afterwards it is the real state, so a node that turned out empty answers FALSE.
BOOL CFolder::HasChildren() const
{
    return m_canHaveChildren && (!m_childrenCreated || !m_children.empty());
}

// The vector and the sibling links describe the same order and must change together. The child
// must not be in a list already: its old links are overwritten without being undone. From here on
// DestroyChildren will delete it.
BOOL CFolder::AddChild(CFolder* child)
{
    if (!child) return FALSE;
    CFolder* last = m_children.empty() ? nullptr : m_children.back();
    child->m_previousSibling = last;
    child->m_nextSibling = nullptr;
    if (last) last->m_nextSibling = child;
    child->m_parent = this;
    m_children.push_back(child);
    return TRUE;
}

// A null position appends. A position that is not a child of this node gives FALSE and leaves the
// new child untouched.
BOOL CFolder::InsertChild(CFolder* child, CFolder* before)
{
    if (!before) return AddChild(child);
    if (!child) return FALSE;
    auto it = std::find(m_children.begin(), m_children.end(), before);
    if (it == m_children.end()) return FALSE;
    child->m_previousSibling = before->m_previousSibling;
    child->m_nextSibling = before;
    // Must come before the next line overwrites before's back link. Inserting B before C in A, C:
    // A's next becomes B here, then C's previous becomes B.
    if (before->m_previousSibling) before->m_previousSibling->m_nextSibling = child;
    before->m_previousSibling = child;
    child->m_parent = this;
    m_children.insert(it, child);
    return TRUE;
}

// Only unlinks: the child is not deleted, and the caller decides what becomes of it.
BOOL CFolder::RemoveChild(CFolder* child)
{
    if (!child) return FALSE;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return FALSE;
    if (child->m_previousSibling) child->m_previousSibling->m_nextSibling = child->m_nextSibling;
    if (child->m_nextSibling) child->m_nextSibling->m_previousSibling = child->m_previousSibling;
    // Moves a running enumeration past the removed child while its next link is still set. With
    // the cursor on B in A, B, C, removing B lets GetNextChild go on with C.
    if (m_enumCursor == child) m_enumCursor = child->m_nextSibling;
    child->m_parent = nullptr;
    child->m_nextSibling = child->m_previousSibling = nullptr;
    m_children.erase(it);
    return TRUE;
}

// Starts at this node and goes on through its later siblings, calling the visitor on object. FALSE
// means a visitor stopped the whole walk. A visitor must not delete the node it is given, as its
// links are read afterwards.
BOOL CFolder::VisitTree(Visitor visitor, CFolder* object, LPARAM param)
{
    // Siblings are walked in a loop, children by recursion, so a long sibling list costs no stack.
    for (CFolder* node = this; node;) {
        const BYTE r = (object->*visitor)(node, param);
        // VisitStop is 255 and so contains the descend and next bits as well; it has to be tested
        // before them.
        if (r == VisitStop) return FALSE;
        if ((r & VisitDescend) && node->GetFirstChild() && !node->GetFirstChild()->VisitTree(visitor, object, param))
            return FALSE;
        // Without VisitNext only this sibling list ends and the walk above continues. So 1 visits
        // the children and no later sibling, 2 skips the children, and 3 does both.
        if (!(r & VisitNext)) return TRUE;
        node = node->m_nextSibling;
    }
    return TRUE;
}

// The visitor is a member called on this node, while top supplies the tree. Top itself is not
// visited, and a top without children counts as a completed walk.
BOOL CFolder::VisitChildren(CFolder* top, Visitor visitor, LPARAM param)
{
    if (!top || !visitor) return FALSE;
    CFolder* first = top->GetFirstChild();
    if (!first) return TRUE;
    return first->VisitTree(visitor, this, param);
}

// Counts the cursors this node has set, so an EndWaitCursor without a matching begin does not take
// away an override set elsewhere. Without a GUI application neither the cursor nor the count
// changes.
void CFolder::BeginWaitCursor()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitDepth;
    }
}

void CFolder::EndWaitCursor()
{
    if (m_waitDepth > 0) {
        --m_waitDepth;
        QApplication::restoreOverrideCursor();
    }
}

// ---- console message boxes ----

bool CFolder::ConsoleBox(const CString& text, const CString& caption, UINT style, int* answer)
{
    // 0 stands for no answer, so the yes/no questions read a box that could not be shown as a no.
    if (answer) *answer = 0;
    // The handle is tested on each use, so an owner window that has since gone makes the box fall
    // back to the console.
    if (m_boxOwner && IsWindow(m_boxOwner)) {
        const int result = MessageBoxW(m_boxOwner, text.GetString(), caption.GetString(), style);
        if (answer) *answer = result;
        return true;
    }
    IConsole2* console = m_root ? m_root->m_console : nullptr;
    if (!console) return false;
    CActCtxGuard guard(nullptr);
    int result = 0;
    const HRESULT hr = console->MessageBox(text.GetString(), caption.GetString(), style, &result);
    if (answer) *answer = result;
    return SUCCEEDED(hr);
}

int CFolder::ShowMessageBox(const CString& text, const CString& caption, UINT style)
{
    // Console and main window are required even when a box owner is set; without them the answer
    // is 0 and no box appears.
    IConsole2* console = m_root ? m_root->m_console : nullptr;
    if (!console) return 0;
    HWND mainWindow = nullptr;
    if (FAILED(console->GetMainWindow(&mainWindow))) return 0;
    if (m_boxOwner && IsWindow(m_boxOwner)) mainWindow = m_boxOwner;
    // The parts after the first tab caption the buttons (from the resource string: inserts never
    // carry tabs); a Yes/No/Cancel box with Help has four choices, its last two answering IDIGNORE
    // and IDCANCEL.
    if (text.Find(L'\t') >= 0 || (style & MB_HELP)) {
        CActCtxGuard guard(nullptr);
        return MessageBoxCustomButtons(mainWindow, text, caption, style);
    }
    int answer = 0;
    ConsoleBox(text, caption, style, &answer);
    return answer;
}

void CFolder::ShowErrorIdText(UINT captionId, const CString& text)
{
    ConsoleBox(text, LoadText(captionId), MB_ICONERROR, nullptr);
}

// The insert goes into the main text only. A detail id of 0 adds nothing, and the detail is
// appended as loaded, without formatting.
void CFolder::ShowErrorWithDetail(UINT captionId, UINT textId, LPCWSTR insert, UINT detailId)
{
    CString text = Formatted(textId, insert);
    if (detailId) text += LoadText(detailId);
    ConsoleBox(text, LoadText(captionId), MB_ICONERROR, nullptr);
}

void CFolder::ShowError(UINT textId, LPCWSTR insert, UINT detailId)
{
    ShowErrorWithDetail(IDS_APP_TITLE, textId, insert, detailId);
}

// The text comes ready made. TRUE needs both a box that was shown and the Yes button; defaultNo
// makes No, the second button, the default.
BOOL CFolder::AskYesNoIdText(UINT captionId, const CString& text, BOOL defaultNo)
{
    int answer = 0;
    const UINT style = (MB_ICONWARNING | MB_YESNO) | (defaultNo ? MB_DEFBUTTON2 : 0);
    return ConsoleBox(text, LoadText(captionId), style, &answer) && answer == IDYES;
}

// The same insert is formatted into the text and the caption, so either resource string may use
// it.
BOOL CFolder::AskYesNo(UINT captionId, UINT textId, LPCWSTR insert, BOOL defaultNo)
{
    int answer = 0;
    const UINT style = (MB_ICONWARNING | MB_YESNO) | (defaultNo ? MB_DEFBUTTON2 : 0);
    return ConsoleBox(Formatted(textId, insert), Formatted(captionId, insert), style, &answer) && answer == IDYES;
}

void CFolder::ShowInfo(UINT captionId, UINT textId, LPCWSTR insert)
{
    ConsoleBox(Formatted(textId, insert), Formatted(captionId, insert), MB_ICONINFORMATION, nullptr);
}

// ---- sheets ----
// HWND values are the widgets of the window layer.

namespace {
QWidget* WidgetOf(HWND window)
{
    return static_cast<QWidget*>(window);
}
} // namespace

namespace {
// The sheet window of an open page, null when page or sheet is gone.
HWND OpenSheetWindow(CBasePropertyPage* page)
{
    // The page is dereferenced here, so a node's m_sheetPage must be cleared when its page is
    // released; FolderPageReleaseHook does that.
    if (!page || !IsWindow(page->GetSafeHwnd())) return nullptr;
    return page->m_hSheetWnd && IsWindow(page->m_hSheetWnd) ? page->m_hSheetWnd : nullptr;
}
} // namespace

BOOL CFolder::IsSheetOpen()
{
    return OpenSheetWindow(m_sheetPage) ? TRUE : FALSE;
}

void CFolder::ActivateSheet()
{
    if (HWND sheet = OpenSheetWindow(m_sheetPage)) {
        if (CWnd* window = CWnd::FromHandle(sheet)) window->SetForegroundWindow();
    }
}

FolderResultRecord* CFolder::FindResultRecordByName(const CString&)
{
    return nullptr;
}

// No open sheet counts as closed. FALSE means that the sheet did not close or that another close
// was already running.
BOOL CFolder::CloseSheet()
{
    HWND sheet = OpenSheetWindow(m_sheetPage);
    return sheet ? CloseSheetAndWait(sheet) : TRUE;
}

// Closes the windows that belong to the given one, innermost first: each is handled recursively
// before it is closed itself.
void CFolder::CloseOwnedWindows(HWND window)
{
    QWidget* owner = WidgetOf(window);
    if (!owner) return;
    // Guarded pointers, because closing one window may destroy others that are still waiting in
    // the list.
    QList<QPointer<QWidget>> owned;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != owner && w->parentWidget() == owner) owned.append(w);
    // The second pass adds window children that the first did not find; the contains test keeps a
    // window from being listed twice.
    for (QObject* child : owner->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->isWindow() && !owned.contains(w)) owned.append(w);
    }
    for (const QPointer<QWidget>& w : owned) {
        if (!w) continue;
        CloseOwnedWindows(w.data());
        // Tested again because closing its own windows may already have destroyed this one.
        if (w) w->close();
    }
}

BOOL CFolder::CloseSheetAndWait(HWND sheet)
{
    // A close that starts while another is running is refused, since both would share the same two
    // flags.
    if (!sheet || s_closePending) return FALSE;
    s_closePending = true;
    s_closeSignalled = false;
    // Guarded because the sheet may be destroyed by the closing of its owned windows or by its own
    // close. If it is already gone before its close is called, the result stays TRUE.
    QPointer<QWidget> widget = WidgetOf(sheet);
    CloseOwnedWindows(sheet);
    BOOL result = TRUE;
    if (widget) {
        // Closing runs the sheet's cancel; a sheet that agreed is hidden and then released here and
        // now, so its pages are gone when this returns (no nested wait).
        widget->close();
        // A sheet that is still visible refused to close and is left alone.
        if (widget && !widget->isVisible())
            if (auto* propertySheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet)))
                propertySheet->DestroyWindow();
        // Success is judged by a page having been released through the hook during the close. A
        // sheet that stayed open released none and gives FALSE.
        result = s_closeSignalled ? TRUE : FALSE;
    }
    s_closePending = false;
    return result;
}

void FolderPageReleaseHook(CBasePropertyPage* page)
{
    // The page's parameter may name a node that was deleted before the page, so it is looked up
    // among the live ones before use.
    CFolder* node = page ? CFolder::FindLive(reinterpret_cast<const void*>(page->m_lParam)) : nullptr;
    // Only the recorded page clears the node's record; the release of another page of the same
    // sheet leaves it in place.
    if (node && node->GetSheetPage() == page) node->SetSheetPage(nullptr);
    if (s_closePending) s_closeSignalled = true;
}
