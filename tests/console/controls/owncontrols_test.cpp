/*
 * Checks the console's own controls by running them on real Qt widgets and comparing what the
 * wrapper reports with what the widget shows. A control test builds a ControlWindow, adds widgets
 * under numeric ids, calls ready(), and then binds the wrapper to its widget through
 * SubclassDlgItem with the same id. Input comes either through the wrapper's methods or as Qt
 * events, and the result is read from the other side. Tests for dialogs that block install a modal
 * driver first, because it has to act on the window while the modal call is still running.
 */
#include "controlsfixture.h"

#include "console/controls/folderbrowser.h"
#include "console/controls/filedialogex.h"
#include "console/controls/iconlistbox.h"
#include "console/controls/listhelpers.h"
#include "console/controls/myhyperlink.h"
#include "console/controls/publicnumbercombobox.h"
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "console/controls/relationlist.h"
#include "console/controls/sortlistctrl.h"
#include "console/controls/validationoptions.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A window holding controls made at run time, each with its id, routed to the owner.
struct ControlWindow {
    // Members are destroyed in reverse order, so the owner goes before the window it was attached
    // to, and the window, as Qt parent, deletes the layout and the added widgets.
    QDialog window;
    CWnd owner;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    template <class W>
    W* add(int id)
    {
        // The window is the parent and owns the widget, so callers keep a plain pointer that is
        // valid as long as the ControlWindow lives.
        auto* w = new W(&window);
        // The id is stored on the widget as a property; the tests pass the same number to
        // SubclassDlgItem.
        w->setProperty(CWnd::ControlIdProperty(), id);
        layout->addWidget(w);
        return w;
    }
    // Call this after the last add() and before the first SubclassDlgItem, which looks for the
    // control through the owner attached here.
    void ready()
    {
        owner.Attach(&window);
        qmfc::ConnectNotifications(&window, &owner);
        // Qt reports a child as visible only when its window is shown, so visibility checks such
        // as the one in BuddyCheckTest depend on this.
        window.show();
    }
    // The destructor body runs before the members are destroyed, so the owner lets go of the
    // window while it still exists.
    ~ControlWindow() { owner.Detach(); }
};

// Types a name into the file dialog's name field, as the administrator does.
void typeFileName(QFileDialog* fd, const QString& name)
{
    // fileNameEdit is the object name of the name field in Qt's own file dialog; a native system
    // dialog has no such child and the assertion would fail. A failed ASSERT leaves this helper
    // alone, and the caller goes on.
    auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    edit->setText(name);
}
} // namespace

class PublicNumberComboTest : public ControlsTest {};

// Each text is given to a digits-only combo in one piece. "12 3" loses its blank and gains a plus,
// "12a3" is cut at the letter and gives "+12", and an empty text still becomes "+". "+49 30"
// already starts with a plus and keeps its blank.
TEST_F(PublicNumberComboTest, CleansUpTheEditPart)
{
    struct Case {
        QString typed;
        QString shown;
    };
    const Case cases[] = {{QStringLiteral("12 3"), QStringLiteral("+123")},
                          {QStringLiteral("12a3"), QStringLiteral("+12")},
                          {QString(), QStringLiteral("+")},
                          {QStringLiteral("+49 30"), QStringLiteral("+49 30")}};
    for (const Case& c : cases) {
        ControlWindow w;
        auto* combo = w.add<QComboBox>(700);
        combo->setEditable(true);
        w.ready();
        CPublicNumberComboBox ctl;
        ASSERT_TRUE(ctl.SubclassDlgItem(700, &w.owner));
        ctl.SetDigitsOnly(TRUE);
        // The text arrives in one edit, as a paste does.
        combo->lineEdit()->setText(c.typed);
        // QLineEdit emits textEdited for user input but not for setText, so the signal is raised
        // by hand to make the control see an edit.
        emit combo->lineEdit()->textEdited(c.typed);
        EXPECT_EQ(combo->lineEdit()->text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(PublicNumberComboTest, TypedLetterIsDroppedAndPlusPutInFront)
{
    ControlWindow w;
    auto* combo = w.add<QComboBox>(700);
    combo->setEditable(true);
    w.ready();
    CPublicNumberComboBox ctl;
    ASSERT_TRUE(ctl.SubclassDlgItem(700, &w.owner));
    ctl.SetDigitsOnly(TRUE);
    // Keys arrive one at a time: 4 gives "+4", x is dropped, and 9 gives "+49". The 9 must land
    // behind the 4, so rewriting the text may not leave the cursor in front of it.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("4x9"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("+49"));
}

class BuddyCheckTest : public ControlsTest {};

// The third option decides whether the buddy check box takes part at all. With it on, the box
// mirrors the check and enabled state of the list's current row; with it off, the box stays hidden
// and disabled and the list reports no buddy.
TEST_F(BuddyCheckTest, HiddenOutsideVisualTestMode)
{
    for (BOOL visual : {FALSE, TRUE}) {
        // Set before the controls are bound, so that both list and box work under the mode being
        // tested.
        CValidationOptions::Set(TRUE, TRUE, visual);
        ControlWindow w;
        w.add<QListWidget>(800);
        auto* box = w.add<QCheckBox>(801);
        w.ready();
        CQuadrelCheckListBox ctlList;
        CQuadrelBuddyCheckBox ctlBox;
        ASSERT_TRUE(ctlList.SubclassDlgItem(800, &w.owner));
        ASSERT_TRUE(ctlBox.SubclassDlgItem(801, &w.owner));
        ctlList.AddString(L"one");
        ctlList.AddString(L"two");
        // Row 1 is checked before the two controls know each other, so the box can get this state
        // only from the later SetCurSel(1).
        ctlList.SetCheck(1, BST_CHECKED);
        // A null list is refused with FALSE; the valid call after it still succeeds.
        EXPECT_FALSE(ctlBox.SetBuddyList(nullptr));
        EXPECT_TRUE(ctlBox.SetBuddyList(&ctlList));
        EXPECT_TRUE(ctlList.SetBuddyCheckBox(801));
        EXPECT_EQ(box->isVisible(), visual != FALSE);
        ctlList.SetCurSel(1);
        if (visual) {
            EXPECT_TRUE(box->isChecked());
            EXPECT_TRUE(box->isEnabled());
            ctlList.Enable(1, FALSE);
            EXPECT_FALSE(box->isEnabled());
            // A click on the buddy checks the list's current row.
            ctlList.Enable(1, TRUE);
            ctlList.SetCurSel(1);
            EXPECT_TRUE(box->isEnabled());
            box->click();
            EXPECT_EQ(ctlList.GetCheck(1), BST_UNCHECKED);
        } else {
            EXPECT_FALSE(box->isEnabled());
            // SetBuddyCheckBox returned TRUE in this mode as well, yet the list gives 0 as its
            // buddy id.
            EXPECT_EQ(ctlList.GetBuddyCheckBox(), 0u);
        }
    }
}

class HyperLinkTest : public ControlsTest {};

TEST_F(HyperLinkTest, OnlyWebAndMailTargetsOpen)
{
    struct Case {
        const wchar_t* target;
        BOOL opens;
    };
    const Case cases[] = {{L"https://www.example.com/help", TRUE},
                          {L"http://example.com", TRUE},
                          {L"mailto:support@example.com", TRUE},
                          {L"file:///etc/passwd", FALSE},
                          {L"/usr/bin/xterm", FALSE},
                          {L"javascript:alert(1)", FALSE},
                          {L"http://", FALSE},
                          {L"", FALSE}};
    QList<QUrl> opened;
    // The replacement opener records the URL instead of starting a browser, and its true reports
    // success to the link.
    auto previous = CMyHyperLink::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    for (const Case& c : cases) {
        ControlWindow w;
        w.add<QLabel>(726);
        w.ready();
        CMyHyperLink link;
        ASSERT_TRUE(link.SubclassDlgItem(726, &w.owner));
        link.SetLinkText(L"Quadrel on the web");
        link.SetLinkTarget(c.target);
        // Emptied for each case, so the size checked below counts the URLs of a single click.
        opened.clear();
        EXPECT_EQ(link.Click(), c.opens) << CString(c.target).q().toStdString();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        EXPECT_TRUE(link.IsVisited());
    }
    // The recording lambda refers to a local list, so it must not stay installed after this
    // function returns.
    CMyHyperLink::SetUrlOpener(previous);
}

// Follows the colour through its states: normal after binding, hover once the pointer enters,
// visited after a click. Visited takes precedence over hover, as the pointer has not left the
// label when the last colour is read.
TEST_F(HyperLinkTest, ColoursAndParentNotice)
{
    auto previous = CMyHyperLink::SetUrlOpener([](const QUrl&) { return true; });
    ControlWindow w;
    auto* label = w.add<QLabel>(726);
    w.ready();
    CMyHyperLink link;
    ASSERT_TRUE(link.SubclassDlgItem(726, &w.owner));
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(link.CurrentColor(), QColor(CMyHyperLink::kNormalColor));
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns, so the new colour can be read on the next
    // line without running an event loop.
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(link.CurrentColor(), QColor(CMyHyperLink::kHoverColor));
    link.SetLinkTarget(L"https://example.com");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(link.CurrentColor(), QColor(CMyHyperLink::kVisitedColor)) << "hovered and visited";
    // The colour has to reach the label's palette too, not just the value the link reports.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(CMyHyperLink::kVisitedColor));
    CMyHyperLink::SetUrlOpener(previous);
}

class RelationListTest : public ControlsTest {};

// Rows are appended and addressed by the index that the add calls return, and each has its own
// check box 18 pixels below the previous one. Indices outside the list are tolerated: with three
// rows, GetCheck(3) and GetCheck(-1) give false.
TEST_F(RelationListTest, RowsWithCheckBoxes)
{
    ControlWindow w;
    auto* frame = w.add<QLabel>(900);
    frame->setMinimumSize(300, 80);
    w.ready();
    CRelationList list;
    ASSERT_TRUE(list.SubclassDlgItem(900, &w.owner));
    EXPECT_EQ(list.AddItem(&w.owner, L"Manager"), 0);
    // Adds a row by string id; the text loaded for 8140 is checked below as "Name".
    EXPECT_EQ(list.AddItemId(&w.owner, 8140), 1);
    EXPECT_EQ(list.AddItem(&w.owner, L"Secretary"), 2);
    // The row spacing is checked twice, in the stored rectangles and in the positions of the real
    // check boxes, since the two could drift apart.
    EXPECT_EQ(list.GetRow(1)->rect.top - list.GetRow(0)->rect.top, 18);
    EXPECT_EQ(list.GetRow(2)->pCheckBox->GetWidget()->y() - list.GetRow(1)->pCheckBox->GetWidget()->y(), 18);
    EXPECT_EQ(list.GetRow(1)->text, L"Name");
    list.SetCheck(1, BST_CHECKED);
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(3));
    EXPECT_FALSE(list.GetCheck(-1));
    list.SetItemText(2, L"Assistant");
    EXPECT_EQ(list.GetRow(2)->text, L"Assistant");
    // There is no row 7; the call still returns the index it was given.
    EXPECT_EQ(list.EnableItem(7, FALSE), 7);
    list.UncheckAndDisableAll();
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_FALSE(list.GetRow(0)->pCheckBox->IsWindowEnabled());
    list.EnableAll();
    EXPECT_TRUE(list.GetRow(2)->pCheckBox->IsWindowEnabled());
}

class SortListTest : public ControlsTest {};

// SetSortArrow returns the column that had the arrow before, or -1 if none had. The first call
// therefore gives -1, and moving the arrow from column 0 to column 2 gives 0. Passing FALSE as the
// second argument means descending.
TEST_F(SortListTest, HeaderArrowMovesBetweenColumns)
{
    ControlWindow w;
    w.add<QmfcListView>(8515);
    w.ready();
    CSortListCtrl list;
    ASSERT_TRUE(list.SubclassDlgItem(8515, &w.owner));
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, L"Column", LVCFMT_LEFT, 80);
    CSortHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header->GetWidget(), nullptr);
    EXPECT_EQ(header->SetSortArrow(0, TRUE), -1);
    EXPECT_EQ(header->SetSortArrow(2, FALSE), 0);
    auto* view = qobject_cast<QHeaderView*>(header->GetWidget());
    EXPECT_EQ(view->sortIndicatorSection(), 2);
    EXPECT_EQ(view->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(header->GetSortedColumn(), 2);
}

class ListHelpersTest : public ControlsTest {};

// Covers reading and clearing a list selection, then sorted insertion and lookup by item data in a
// combo box.
TEST_F(ListHelpersTest, SelectedRowsAndComboItems)
{
    ControlWindow w;
    w.add<QmfcListView>(1);
    auto* combo = w.add<QComboBox>(2);
    w.ready();
    CListCtrl list;
    ASSERT_TRUE(list.SubclassDlgItem(1, &w.owner));
    list.InsertColumn(0, L"Name");
    for (int i = 0; i < 6; ++i)
        list.InsertItem(i, L"row");
    // Selected out of order on purpose: the helper must return 1, 4, 5 in row order, not in the
    // order of selection.
    for (int i : {4, 1, 5})
        list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    CArray<int> selected;
    // A leftover entry shows that the helper empties the array before filling it; otherwise the
    // size would be 4.
    selected.Add(99);
    GetSelectedListItems(&list, &selected);
    ASSERT_EQ(selected.GetSize(), 3);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 4);
    EXPECT_EQ(selected[2], 5);
    DeselectAllListItems(&list);
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    CComboBox box;
    ASSERT_TRUE(box.SubclassDlgItem(2, &w.owner));
    // Items with data are kept where they are; the sorted ones follow among items without data.
    box.SetItemData(box.AddString(L"<none>"), 7);
    EXPECT_EQ(InsertComboStringSorted(&box, L"beta"), 1);
    EXPECT_EQ(InsertComboStringSorted(&box, L"alpha"), 1);
    EXPECT_EQ(InsertComboStringSorted(&box, L"Zulu"), 1) << "case-sensitive: capitals first";
    EXPECT_EQ(InsertComboStringSorted(&box, L"gamma"), 4);
    box.SetItemData(2, 42);
    EXPECT_EQ(FindComboItemByData(&box, 42, FALSE), 2);
    // A lookup with FALSE must not change the selection. The -1 also shows that inserting the
    // items selected none of them.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(FindComboItemByData(&box, 42, TRUE), 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(FindComboItemByData(&box, 1234, TRUE), -1);
}

class FileDialogTest : public ControlsTest {};

// The filter string uses the MFC form, with description and patterns separated by bars and a
// double bar at the end; semicolons between patterns become blanks for Qt. Selected paths are then
// walked through a POSITION that turns null after the last one.
TEST_F(FileDialogTest, NextPathNameSplitsTheSelection)
{
    CFileDialogEx multi(TRUE, L"wav", nullptr, OFN_ALLOWMULTISELECT, L"Sounds|*.wav;*.mp3|All files|*.*||");
    EXPECT_EQ(multi.NameFilters(), QStringList({"Sounds (*.wav *.mp3)", "All files (*.*)"}));
    QStringList paths;
    // These 300 paths come to 6790 characters, far beyond MAX_PATH, and all must come back
    // complete and in order.
    for (int i = 0; i < 300; ++i)
        paths << QStringLiteral("/srv/sounds/ring%1.wav").arg(i);
    multi.SetSelection(paths);
    POSITION pos = multi.GetStartPosition();
    QStringList back;
    while (pos)
        back << multi.GetNextPathName(pos).q();
    EXPECT_EQ(back, paths);

    multi.SetSelection({QStringLiteral("/srv/sounds/one.wav")});
    pos = multi.GetStartPosition();
    EXPECT_EQ(multi.GetNextPathName(pos), L"/srv/sounds/one.wav");
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(multi.GetFileName(), L"one.wav");
    EXPECT_EQ(multi.GetFileExt(), L"wav");

    CFileDialogEx single(FALSE, L"csv", L"export.csv", OFN_OVERWRITEPROMPT, L"CSV|*.csv||");
    // Before anything is selected, the path is simply the proposed file name.
    EXPECT_EQ(single.GetPathName(), L"export.csv");
    // The default extension csv is not reported for a chosen file that has none.
    single.SetSelection({QStringLiteral("/tmp/noext")});
    EXPECT_EQ(single.GetFileExt(), L"");
}

// Runs the dialog twice on the same object, first accepted with a typed name and then cancelled.
TEST_F(FileDialogTest, DoModalReturnsTheChosenFile)
{
    QTemporaryDir dir;
    // The file has to exist on disk, because OFN_FILEMUSTEXIST is set and the name would otherwise
    // not be accepted.
    QFile f(dir.filePath(QStringLiteral("keys.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    CFileDialogEx dlg(TRUE, L"ini", nullptr, OFN_FILEMUSTEXIST, L"Key files|*.ini||", nullptr,
                      dir.path().toStdWString().c_str());
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        EXPECT_EQ(kind, qmfc::ModalKind::FileDialog);
        auto* fd = qobject_cast<QFileDialog*>(window);
        ASSERT_TRUE(fd);
        EXPECT_EQ(QDir(fd->directory()).absolutePath(), QDir(dir.path()).absolutePath());
        typeFileName(fd, QStringLiteral("keys.ini"));
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(fd, "accept");
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName().q(), dir.filePath(QStringLiteral("keys.ini")));
    EXPECT_EQ(dlg.GetFileExt(), L"ini");
    qmfc::SetModalDriver([](QWidget* window, qmfc::ModalKind) { qobject_cast<QDialog*>(window)->reject(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

class FolderBrowserTest : public ControlsTest {};

// A root id that cannot be resolved ends the call before any window appears. The output starts as
// "old" to show that it is emptied rather than left alone.
TEST_F(FolderBrowserTest, UnknownRootGivesNothingAtOnce)
{
    bool shown = false;
    qmfc::SetModalDriver([&](QWidget*, qmfc::ModalKind) { shown = true; });
    CString out(L"old");
    BrowseForFolder(&out, nullptr, 0x7777, L"Folder", nullptr, 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(shown);
}

// Typing the name of a missing folder leads to a question. Yes creates the folder and returns it;
// No creates nothing and returns the start folder.
TEST_F(FolderBrowserTest, TypedNewFolderIsCreatedOnYes)
{
    struct Case {
        int answer;
        bool created;
    };
    for (const Case& c : {Case{IDYES, true}, Case{IDNO, false}}) {
        // A fresh directory for each answer, so the folder created by Yes cannot be found in the
        // No case.
        QTemporaryDir dir;
        const QString wanted = dir.filePath(QStringLiteral("recordings"));
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
            // The same driver serves both windows, the file dialog first and the question after
            // its accept, and tells them apart by kind.
            if (kind == qmfc::ModalKind::MessageBox) {
                auto* box = qobject_cast<QMessageBox*>(window);
                ASSERT_TRUE(box);
                qmfc::MessageBoxButton(box, c.answer)->click();
                return;
            }
            auto* fd = qobject_cast<QFileDialog*>(window);
            ASSERT_TRUE(fd);
            typeFileName(fd, QStringLiteral("recordings"));
            QMetaObject::invokeMethod(fd, "accept");
        });
        CString out;
        BrowseForFolder(&out, nullptr, CSIDL_DESKTOP, L"Recordings", dir.path().toStdWString().c_str(),
                        BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE);
        EXPECT_EQ(QFileInfo(wanted).isDir(), c.created);
        EXPECT_EQ(out.q(), c.created ? wanted : QDir(dir.path()).absolutePath());
    }
}

class IconListTest : public ControlsTest {};

// An item's data holds its image index, with -1 for no image. Both items carry the same text, so
// the difference in horizontal extent comes from the icon alone: 16 pixels of image and 4 more.
TEST_F(IconListTest, IconsAndExtent)
{
    ControlWindow w;
    auto* l = w.add<QListWidget>(950);
    w.ready();
    CIconListBox box;
    ASSERT_TRUE(box.SubclassDlgItem(950, &w.owner));
    EXPECT_EQ(box.AddString(L"plain"), 0);
    // GetItemData returns an unsigned value; going through LONG_PTR brings back the sign before
    // comparing with -1.
    EXPECT_EQ(static_cast<int>(static_cast<LONG_PTR>(box.GetItemData(0))), -1);
    box.UpdateHorizontalExtent();
    const int without = box.GetHorizontalExtent();
    CImageList images;
    images.Create(16, 16, ILC_COLOR32, 2, 2);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(QIcon(red));
    box.SetImageList(&images);
    EXPECT_EQ(box.InsertString(1, L"plain", 0), 1);
    EXPECT_EQ(box.GetItemData(1), 0u);
    // Setting an image list later does not give an icon to the item that was added without an
    // index.
    EXPECT_TRUE(l->item(0)->icon().isNull());
    EXPECT_FALSE(l->item(1)->icon().isNull());
    box.UpdateHorizontalExtent();
    EXPECT_EQ(box.GetHorizontalExtent(), without + 20);
}
