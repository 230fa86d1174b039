/*
 * Tests CFolder, the tree node behind the console's scope items, through TestFolder, whose
 * children, images and summary data a test sets directly. Folders register with the
 * SnapinRootState they are given, so the root is declared before them and outlives them. Children
 * are made on the heap and linked to a parent, which deletes them in DestroyChildren; one that was
 * removed or refused stays with the test. The fixture replaces string resources with "S<id>"
 * texts, while the two tests at the end load real resource libraries, for plural texts and for a
 * property sheet.
 */
#include "console/folder.h"

#include "console/serverfolderaccess.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

constexpr GUID kTestNodeType = MakeGuid("11111111-2222-3333-4444-555555555555");

// A folder driven by its public fields: childNames feeds CreateChildren, ocxMode and ocxRows feed
// the summary callbacks, and visited and stopAt belong to Collect.
class TestFolder : public CFolder {
public:
    TestFolder(SnapinRootState* root, const QString& name, bool canHaveChildren = false) : CFolder(root)
    {
        m_displayName = CString(name);
        m_canHaveChildren = canHaveChildren;
    }
    const GUID& GetNodeType() override { return kTestNodeType; }
    // Two different numbers, so that swapped closed and open images would show up in a test.
    void GetScopeImages(int* closed, int* open) override
    {
        *closed = 7;
        *open = 8;
    }
    // Makes one child for each entry of childNames, in that order. With an empty list a node that
    // may have children turns out to have none once it is expanded.
    void CreateChildren() override
    {
        CFolder::CreateChildren();
        for (const QString& name : childNames) AddChild(new TestFolder(m_root, name));
    }
    // The mode decides what BuildOcxData asks for next: 1 leads to the rows of GetOcxRows, 2 to
    // the texts of GetOcxMessage.
    BOOL GetOcxHeader(int* mode, LPCWSTR* title, int* value) override
    {
        *mode = ocxMode;
        *title = L"Summary";
        *value = 3;
        return TRUE;
    }
    // Hands out a pointer into ocxRows, valid only until the vector is changed.
    BOOL GetOcxRows(int* count, const FolderSummaryRow** rows) override
    {
        *count = static_cast<int>(ocxRows.size());
        *rows = ocxRows.data();
        return TRUE;
    }
    // The two ids are loaded as strings, so with the test strings they arrive as "S100" and
    // "S101".
    BOOL GetOcxMessage(int* number, UINT* first, UINT* second) override
    {
        *number = 5;
        *first = 100;
        *second = 101;
        return TRUE;
    }
    // Runs on the folder that started the walk, not on the one visited, so the names gather in a
    // single list. The param given to VisitChildren comes back as the result and tells the walk
    // where to go after each node, unless the name equals stopAt.
    BYTE Collect(CFolder* node, LPARAM param)
    {
        LPCWSTR name = nullptr;
        node->GetDisplayName(&name);
        visited << QString::fromWCharArray(name);
        return QString::fromWCharArray(name) == stopAt ? VisitStop : static_cast<BYTE>(param);
    }
    QStringList childNames;
    int ocxMode = 1;
    std::vector<FolderSummaryRow> ocxRows;
    QStringList visited;
    // While this is empty the walk is not stopped, because the visited folders all have names.
    QString stopAt;
};

QString Name(CFolder* f)
{
    LPCWSTR n = nullptr;
    f->GetDisplayName(&n);
    return QString::fromWCharArray(n);
}

// Reads the children through the sibling links and checks that the child list agrees: the same
// count, and null for the index just past the end. Each use therefore tests both views of the
// children.
QStringList Names(CFolder& parent)
{
    QStringList names;
    for (CFolder* c = parent.GetFirstChild(); c; c = c->GetNextSibling()) names << Name(c);
    CFolderChildList list = parent.GetChildList();
    EXPECT_EQ(list.GetCount(), names.size());
    EXPECT_EQ(list.GetAt(list.GetCount()), nullptr);
    return names;
}

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override { InstallTestStrings(); }
    SnapinRootState root;
};

TEST_F(FolderTest, ChildrenAreLinkedInOrder)
{
    TestFolder parent(&root, "p"), other(&root, "o");
    auto* a = new TestFolder(&root, "a");
    auto* c = new TestFolder(&root, "c");
    auto* b = new TestFolder(&root, "b");
    EXPECT_FALSE(parent.AddChild(nullptr));
    parent.AddChild(a);
    parent.AddChild(c);
    // The second argument is the sibling to insert in front of: a, c becomes a, b, c.
    EXPECT_TRUE(parent.InsertChild(b, c));
    EXPECT_EQ(Names(parent), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(c->GetPreviousSibling(), b);
    EXPECT_EQ(b->GetParent(), &parent);

    auto* stray = new TestFolder(&root, "x");
    other.AddChild(stray);
    auto* d = new TestFolder(&root, "d");
    EXPECT_FALSE(parent.InsertChild(d, stray)); // before belongs to another parent
    EXPECT_EQ(Names(parent), (QStringList{"a", "b", "c"}));
    // The refused insert left d without a parent, so no DestroyChildren would reach it.
    delete d;

    // RemoveChild only unlinks: b can still be read afterwards and has to be deleted by the test.
    // A second removal finds nothing and returns false.
    EXPECT_TRUE(parent.RemoveChild(b));
    EXPECT_FALSE(parent.RemoveChild(b));
    EXPECT_EQ(Names(parent), (QStringList{"a", "c"}));
    EXPECT_EQ(a->GetNextSibling(), c);
    EXPECT_EQ(b->GetParent(), nullptr);
    delete b;
    parent.DestroyChildren();
    other.DestroyChildren();
}

TEST_F(FolderTest, DeletingANodeUnlinksItFromItsParent)
{
    TestFolder parent(&root, "p");
    auto* a = new TestFolder(&root, "a");
    auto* b = new TestFolder(&root, "b");
    auto* c = new TestFolder(&root, "c");
    parent.AddChild(a);
    parent.AddChild(b);
    parent.AddChild(c);
    b->ReleaseData();
    delete b; // the console's delete path of a scope node
    EXPECT_EQ(Names(parent), (QStringList{"a", "c"}));
    EXPECT_EQ(a->GetNextSibling(), c);
    parent.DestroyChildren(); // no second delete of b
    // The folder is already deleted here, so the lookup can use only its address.
    EXPECT_EQ(root.FindFolder(a), nullptr);
    EXPECT_EQ(root.FindFolder(&parent), &parent);
}

TEST_F(FolderTest, ReleaseAllWithChildrenBeforeParentsInTheRegistry)
{
    // Construction order is registry order. Both folders are on the heap because ReleaseAll
    // deletes them.
    auto* child = new TestFolder(&root, "child");
    auto* parent = new TestFolder(&root, "parent"); // registered after its child
    parent->AddChild(child);
    root.ReleaseAll(); // the child goes first; its parent must not delete it again
    EXPECT_EQ(root.GetFirstFolder(), nullptr);
}

TEST_F(FolderTest, ChildEnumerationCreatesChildrenOnce)
{
    TestFolder leaf(&root, "leaf", true);
    EXPECT_TRUE(leaf.HasChildren()); // not expanded yet: the console shows a plus
    CFolder* child = nullptr;
    int closed = 0, open = 0;
    BOOL has = FALSE;
    // The first call creates the children. The list is empty, so it returns false, and from then
    // on HasChildren knows there are none.
    EXPECT_FALSE(leaf.GetNextChild(&child, &closed, &open, &has));
    EXPECT_FALSE(leaf.HasChildren());

    TestFolder parent(&root, "p", true);
    parent.childNames = {"a", "b"};
    QStringList got;
    while (parent.GetNextChild(&child, &closed, &open, &has)) got << Name(child);
    EXPECT_EQ(got, (QStringList{"a", "b"}));
    // The images of the last child are still there after the call that ended the loop.
    EXPECT_EQ(closed, 7);
    EXPECT_EQ(open, 8);
    // Resetting puts the enumeration back to the start and returns the first child.
    EXPECT_EQ(parent.ResetChildEnum(), parent.GetFirstChild());
}

TEST_F(FolderTest, VisitorWalksDepthFirstAndStops)
{
    TestFolder top(&root, "top", true);
    top.childNames = {"a", "b"};
    top.CreateChildren();
    auto* a = static_cast<TestFolder*>(top.GetFirstChild());
    // Puts a second level under a, so that depth-first order (a, a1, b) differs from level order
    // (a, b, a1).
    a->AddChild(new TestFolder(&root, "a1"));

    TestFolder visitor(&root, "v");
    // The cast to a base member pointer is valid only as long as the walk is started on a
    // TestFolder, as visitor is.
    auto fn = static_cast<CFolder::Visitor>(&TestFolder::Collect);
    EXPECT_TRUE(visitor.VisitChildren(&top, fn, VisitDescend | VisitNext));
    EXPECT_EQ(visitor.visited, (QStringList{"a", "a1", "b"}));

    visitor.visited.clear();
    visitor.stopAt = "a1";
    // Stopping at a1 ends the whole walk, not just that branch: b is not visited, and false
    // reports the stop.
    EXPECT_FALSE(visitor.VisitChildren(&top, fn, VisitDescend | VisitNext));
    EXPECT_EQ(visitor.visited, (QStringList{"a", "a1"}));

    visitor.visited.clear();
    visitor.stopAt.clear();
    EXPECT_TRUE(visitor.VisitChildren(&top, fn, VisitNext)); // siblings only
    EXPECT_EQ(visitor.visited, (QStringList{"a", "b"}));
    EXPECT_FALSE(visitor.VisitChildren(nullptr, fn, 3));
}

TEST_F(FolderTest, SummaryRowsByKind)
{
    TestFolder node(&root, "n");
    // Each row gets the same three string ids, so the text of a Flag or ThreeWay row shows which
    // one was picked.
    auto row = [](SummaryRowKind kind, long long number, const char* text = "") {
        FolderSummaryRow r;
        r.labelId = 50;
        r.kind = kind;
        r.number = number;
        r.text = CString(text);
        r.idA = 1;
        r.idB = 2;
        r.idC = 3;
        return r;
    };
    FolderSummaryRow missing = row(SummaryRowKind::TextPointer, 0, "ignored");
    // The flag wins over the text: this row comes out empty although its text is set.
    missing.hasText = false;
    node.ocxRows = {row(SummaryRowKind::TextInline, 0, "hello"), missing, row(SummaryRowKind::Number, -42),
                    row(SummaryRowKind::Flag, 1), row(SummaryRowKind::Flag, 0), row(SummaryRowKind::ThreeWay, 1),
                    row(SummaryRowKind::ThreeWay, 2), row(SummaryRowKind::ThreeWay, 9)};
    FolderSummaryData data;
    ASSERT_TRUE(node.BuildOcxData(&data));
    // The kind is the mode with 0x1000 added: 1 gives 0x1001 and 2 gives 0x1002.
    EXPECT_EQ(data.kind, 0x1001);
    EXPECT_EQ(data.title.q(), "Summary");
    EXPECT_EQ(data.value, 3);
    QStringList texts;
    for (const auto& r : data.rows) texts << r.text.q();
    // Flag 1 takes idA and 0 takes idB. ThreeWay 1 takes idB, 2 takes idC, and the unexpected 9
    // falls back to idA.
    EXPECT_EQ(texts, (QStringList{"hello", "", "-42", "S1", "S2", "S2", "S3", "S1"}));
    EXPECT_EQ(data.rows[0].label.q(), "S50");

    node.ocxMode = 2;
    ASSERT_TRUE(node.BuildOcxData(&data));
    EXPECT_EQ(data.kind, 0x1002);
    EXPECT_EQ(data.number, 5);
    EXPECT_EQ(data.firstText.q(), "S100");
    EXPECT_EQ(data.secondText.q(), "S101");

    FolderSummaryLinks links;
    EXPECT_FALSE(node.BuildOcxLinks(&links)); // the node has none
}

TEST_F(FolderTest, MessageBoxesGoThroughTheConsole)
{
    TestFolder node(&root, "n");
    EXPECT_FALSE(node.AskYesNo(10, 11, nullptr, FALSE)); // no console yet: nothing shown
    EXPECT_EQ(node.ShowMessageBox(CString("a"), CString("b"), 0), 0);

    FakeConsole console;
    root.m_console = &console;
    // IDYES and then IDNO, used up by the two questions; the other two boxes find the queue empty
    // and get IDOK.
    console.answers = {6, 7};
    EXPECT_TRUE(node.AskYesNo(10, 11, L"pbx1", TRUE));
    EXPECT_FALSE(node.AskYesNoIdText(10, CString("sure?"), FALSE));
    node.ShowError(12, nullptr, 13);
    node.ShowInfo(14, 15, nullptr);
    ASSERT_EQ(console.boxes.size(), 4);
    // 308 is 4 (Yes/No) + 48 (warning icon) + 256 (second button as default). The last argument
    // TRUE makes No the default, and without it the style is 52.
    EXPECT_EQ(console.boxes[0].style, 308u);
    EXPECT_EQ(console.boxes[1].style, 52u);
    EXPECT_EQ(console.boxes[2].title, "S714");
    // The two strings are joined with nothing between them.
    EXPECT_EQ(console.boxes[2].text, "S12S13");
    EXPECT_EQ(console.boxes[2].style, 16u);
    EXPECT_EQ(console.boxes[3].style, 64u);
    // The console is a local that dies before root does, so the pointer must not outlive it.
    root.m_console = nullptr;
}

TEST_F(FolderTest, DefaultsOfANode)
{
    TestFolder node(&root, "n");
    EXPECT_EQ(node.GetToolbarState(0), 0x8000001u);
    EXPECT_EQ(node.GetHelpId(0), 8105u);
    EXPECT_EQ(node.GetRefreshInterval(), 10);
    EXPECT_EQ(node.GetViewMode(), 4);
    EXPECT_TRUE(node.CloseSheet()); // none open
    EXPECT_FALSE(node.IsSheetOpen());
    TestFolder rootless(nullptr, "r");
    // Without a root there is no toolbar state, unlike the default a few lines above.
    EXPECT_EQ(rootless.GetToolbarState(0), 0u);
    CServerFolderAccess access(nullptr);
    EXPECT_EQ(access.GetAccessServer(), nullptr);
}

} // namespace

#include "console/basepropertypage.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"

namespace {

// A list's status line counts its rows as the console's texts say it, one row in the singular.
TEST(FolderStatus, TheCountOfOneRowIsSingular)
{
    // Opened once and kept for the rest of the process: release gives up the owner, and the static
    // pointer serves repeated runs.
    static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    ASSERT_TRUE(library);
    CResourceLibrary::SetCurrent(library);
    EXPECT_EQ(CFolder::ItemCountText(1).q(), QStringLiteral("1 item"));
    // Zero takes the plural; only 1 is singular.
    EXPECT_EQ(CFolder::ItemCountText(0).q(), QStringLiteral("0 items"));
    EXPECT_EQ(CFolder::ItemCountText(12).q(), QStringLiteral("12 items"));
    CResourceLibrary::SetCurrent(nullptr);
}

TEST(FolderSheet, CloseSheetWaitsForTheReleaseOfItsPage)
{
    EnsureTestApplication();
    std::unique_ptr<CResourceLibrary> library(CResourceLibrary::Open(QStringLiteral(QUADREL_SAMPLE_RES)));
    ASSERT_NE(library, nullptr);
    CResourceLibrary::SetCurrent(library.get());
    SnapinRootState root;
    TestFolder node(&root, "n");
    auto* page = new CBasePropertyPage(101);
    // The node's address travels as the page's LPARAM together with the release hook. The test
    // never clears the sheet page itself, yet GetSheetPage is null after the close.
    page->SetupForConsole(reinterpret_cast<LPARAM>(&node), 77, &FolderPageReleaseHook);
    auto* sheet = new CPropertySheet(L"Sheet");
    sheet->AddPage(page->CreatePageHandle());
    ASSERT_TRUE(sheet->Create());
    node.SetSheetPage(page);
    // Lets the events queued by Create run before the sheet's state is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(node.IsSheetOpen());
    // No events are processed between this call and the next check, so the page must be released
    // by the time CloseSheet returns.
    EXPECT_TRUE(node.CloseSheet());
    EXPECT_EQ(node.GetSheetPage(), nullptr);
    EXPECT_FALSE(node.IsSheetOpen());
    EXPECT_TRUE(node.CloseSheet()); // none open any more
    // Must come before the library's owner goes out of scope, or the current library would be a
    // dangling pointer.
    CResourceLibrary::SetCurrent(nullptr);
}

} // namespace
