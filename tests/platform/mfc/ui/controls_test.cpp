// The controls over their Qt widgets: searches, selection walks, sorting, check states, ranges.
#include "platform/mfc/ui/checklistbox.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/edit.h"
#include "platform/mfc/ui/filedialog.h"
#include "platform/mfc/ui/formloader.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/ipaddressctrl.h"
#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/menu.h"
#include "platform/mfc/ui/modalhook.h"
#include "qtapp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Fixture for the tests that create widgets. Qt needs an application object before the first
// widget, so SetUp sees to that before each test body runs.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    // The modal driver is global and may hold references to locals of the test that set it, so it
    // must not outlast that test, even one that ends early on a failed assertion.
    void TearDown() override { qmfc::SetModalDriver(nullptr); }
};

TEST_F(ControlsTest, FormsLoadOurWidgetsWithoutDesignerPlugins)
{
    // Taken before the first load, so the comparison at the end shows that loading leaves the
    // plugin search paths as they were.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    const QByteArray form = R"(<ui version="4.0"><class>Form</class>
        <widget class="QWidget" name="Form"><layout class="QVBoxLayout">
          <item><widget class="QLineEdit" name="IDC_NAME"/></item>
          <item><widget class="QmfcListView" name="IDC_LIST"/></item>
        </layout></widget>
        <customwidgets><customwidget><class>QmfcListView</class><extends>QWidget</extends></customwidget></customwidgets>
        </ui>)";
    // The second pass shows that loading works again in a process that has already loaded the form
    // once.
    for (int i = 0; i < 2; ++i) {
        QString error;
        std::unique_ptr<QWidget> widget(qmfc::LoadFormData(form, nullptr, &error));
        ASSERT_TRUE(widget) << error.toStdString();
        EXPECT_TRUE(widget->findChild<QLineEdit*>(QStringLiteral("IDC_NAME")));
        // The search goes by type as well as by name, so a plain QWidget created in place of the
        // list view would not be found.
        EXPECT_TRUE(widget->findChild<QmfcListView*>(QStringLiteral("IDC_LIST")));
    }
    // Designer plugins pull in libraries the console never uses.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // On Linux this file lists what is mapped into the process, so a loaded plugin would appear
    // with its path.
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/designer/"));
    EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths);
}

TEST_F(ControlsTest, ALabelsMnemonicReachesTheControlAfterIt)
{
    // The form sets up three situations: a label with a mnemonic and no buddy, a label without a
    // mnemonic, and a label whose buddy is named outright and is not the control next to it.
    const QByteArray form = R"(<ui version="4.0"><widget class="QWidget" name="form"><layout class="QGridLayout" name="grid">
        <item row="0" column="0"><widget class="QLabel" name="nameLabel"><property name="text"><string>&amp;Name:</string></property></widget></item>
        <item row="0" column="1"><widget class="QLineEdit" name="IDC_NAME"/></item>
        <item row="1" column="0"><widget class="QLabel" name="note"><property name="text"><string>Plain text</string></property></widget></item>
        <item row="1" column="1"><widget class="QLabel" name="noteValue"><property name="text"><string>value</string></property></widget></item>
        <item row="2" column="0"><widget class="QLabel" name="placeLabel"><property name="text"><string>&amp;Place:</string></property><property name="buddy"><cstring>IDC_OTHER</cstring></property></widget></item>
        <item row="2" column="1"><widget class="QLineEdit" name="IDC_PLACE"/></item>
        <item row="3" column="1"><widget class="QLineEdit" name="IDC_OTHER"/></item>
        </layout></widget></ui>)";
    QString error;
    std::unique_ptr<QWidget> widget(qmfc::LoadFormData(form, nullptr, &error));
    ASSERT_TRUE(widget) << error.toStdString();
    auto label = [&](const char* name) { return widget->findChild<QLabel*>(QLatin1String(name)); };
    // The form names no buddy for this label, so the loader must have linked it to the edit field
    // in the same row.
    EXPECT_EQ(label("nameLabel")->buddy(), widget->findChild<QLineEdit*>(QStringLiteral("IDC_NAME")));
    // Without an ampersand there is nothing to link, so the label stays plain.
    EXPECT_EQ(label("note")->buddy(), nullptr);
    // A buddy the form names stays.
    EXPECT_EQ(label("placeLabel")->buddy(), widget->findChild<QLineEdit*>(QStringLiteral("IDC_OTHER")));
}

// A text set at run time: "&" marks the mnemonic of a button, label or menu item and is dropped from a
// window title; "&&" is one "&" everywhere.
TEST_F(ControlsTest, AmpersandsAreMnemonicsExceptInWindowTitles)
{
    // The kind decides which widget gets the text and by which route.
    enum Kind { Button, Label, DataLabel, Title, FileDialogTitle, MenuItem };
    struct Case {
        Kind kind;
        const wchar_t* text;
        QString shown;   // the text as the user reads it
        QKeySequence key; // its Alt key
    } const cases[] = {
        {Button, L"&Deactivate...", QStringLiteral("Deactivate..."), QKeySequence(Qt::ALT | Qt::Key_D)},
        {Button, L"Save && close", QStringLiteral("Save & close"), QKeySequence()},
        {Label, L"&Name:", QStringLiteral("Name:"), QKeySequence(Qt::ALT | Qt::Key_N)},
        {Label, L"Fish && chips", QStringLiteral("Fish & chips"), QKeySequence()},
        // A label that names no control shows what it is given (a name, say) as it is.
        {DataLabel, L"R&D", QStringLiteral("R&D"), QKeySequence()},
        {Title, L"&Import...", QStringLiteral("Import..."), QKeySequence()},
        {Title, L"Fish && chips", QStringLiteral("Fish & chips"), QKeySequence()},
        {FileDialogTitle, L"&Import...", QStringLiteral("Import..."), QKeySequence()},
        {MenuItem, L"&Import...", QStringLiteral("Import..."), QKeySequence(Qt::ALT | Qt::Key_I)},
        {MenuItem, L"Fish && chips", QStringLiteral("Fish & chips"), QKeySequence()},
    };
    for (const Case& c : cases) {
        // Adds the text of the current case to the failure messages from this pass.
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        QWidget window;
        // The layout and the three widgets are children of window, which deletes them at the end
        // of the pass.
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(&window);
        auto* label = new QLabel(&window);
        auto* edit = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(label);
        layout->addWidget(edit);
        // A label before a control names it, as the forms' labels do.
        if (c.kind == Label)
            label->setBuddy(edit);
        QString markup; // the text in Qt's form, where "&" marks the mnemonic
        CWnd wnd;
        switch (c.kind) {
        case Button:
        case Label:
        case DataLabel: {
            // The cast gives both branches of the conditional a common type, since a button
            // pointer and a label pointer do not convert to each other.
            wnd.Attach(c.kind == Button ? static_cast<QWidget*>(button) : label);
            wnd.SetWindowText(c.text);
            markup = c.kind == Button ? button->text() : label->text();
            if (c.kind == DataLabel) {
                EXPECT_EQ(label->text(), c.shown);
                // This label shows its text literally, so the marked-up form is built here for the
                // checks shared by all kinds: R&D becomes R&&D, which has no mnemonic.
                markup = QString(c.shown).replace(QLatin1Char('&'), QStringLiteral("&&"));
            }
            // Read back as it was set, so a text survives a round trip.
            CString back;
            wnd.GetWindowText(back);
            EXPECT_EQ(back.q(), QString::fromWCharArray(c.text));
            break;
        }
        case Title: {
            wnd.Attach(&window);
            wnd.SetWindowText(c.text);
            EXPECT_EQ(window.windowTitle(), c.shown);
            // A title read and set again shows the same.
            CString back;
            wnd.GetWindowText(back);
            // "Fish & chips" is the hard case: if the title came back with a single ampersand,
            // setting it again would take that for a mark and drop it.
            wnd.SetWindowText(back);
            EXPECT_EQ(window.windowTitle(), c.shown);
            markup = QString(c.shown).replace(QLatin1Char('&'), QStringLiteral("&&"));
            break;
        }
        case FileDialogTitle: {
            CFileDialog dialog(TRUE);
            dialog.m_ofn.lpstrTitle = c.text;
            // The driver is called with the dialog in place of a waiting user. It has to be set
            // before DoModal and must close the dialog so that DoModal returns.
            qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
                EXPECT_EQ(w->windowTitle(), c.shown);
                qobject_cast<QDialog*>(w)->reject();
            });
            dialog.DoModal();
            // The driver refers to the current case, so it is removed before the loop moves on.
            qmfc::SetModalDriver(nullptr);
            markup = QString(c.shown).replace(QLatin1Char('&'), QStringLiteral("&&"));
            break;
        }
        case MenuItem: {
            CMenu menu;
            menu.CreatePopupMenu();
            menu.AppendMenu(MF_STRING, 501, c.text);
            markup = menu.Menu()->actions().first()->text();
            break;
        }
        }
        // Whatever the route, the markup without its marks must read as the user sees it, and it
        // must yield the expected Alt key or none.
        EXPECT_EQ(qmfc::TitleText(markup), c.shown);
        EXPECT_EQ(QKeySequence::mnemonic(markup), c.key);
    }
}

TEST_F(ControlsTest, ComboFindsByPrefixAndExactlyIgnoringCaseAndWrapsAround)
{
    QComboBox widget;
    CComboBox combo;
    combo.Attach(&widget);
    for (const wchar_t* s : {L"Berlin", L"bern", L"Basel", L"BERN"})
        combo.AddString(s);
    // A QComboBox makes its first item current when it is filled, but an MFC combo box starts
    // without a selection, so the wrapper has to keep it empty.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.FindString(-1, L"ber"), 0);
    // The search starts after the given index, so 0 skips Berlin and finds bern.
    EXPECT_EQ(combo.FindString(0, L"ber"), 1);
    // Starting after the last item wraps round to the top and finds Berlin.
    EXPECT_EQ(combo.FindString(3, L"ber"), 0);
    // An exact match compares the whole text but still ignores case, so the lower-case bern at 1
    // comes before the BERN at 3.
    EXPECT_EQ(combo.FindStringExact(-1, L"BERN"), 1);
    EXPECT_EQ(combo.FindStringExact(1, L"bern"), 3);
    EXPECT_EQ(combo.FindStringExact(-1, L"Ber"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, L"bas"), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    combo.SetItemData(2, 77);
    EXPECT_EQ(combo.GetItemData(2), 77u);
    EXPECT_EQ(combo.InsertString(0, L"Aarau"), 0);
    // Item data moves with its item: Basel was at 2 and is at 3 after the insertion at the top.
    EXPECT_EQ(combo.GetItemData(3), 77u);
    // DeleteString returns how many items are left, which is four out of five.
    EXPECT_EQ(combo.DeleteString(0), 4);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, L"bern");
    // An index out of range reports an error and also clears the selection.
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    // The widget is a local of the test, so the wrapper lets go of it before either is destroyed.
    combo.Detach();
}

TEST_F(ControlsTest, ListControlWalksSelectionSortsByDataAndKeepsStates)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT, RECT{0, 0, 400, 300}, nullptr, 1));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    list.InsertColumn(1, L"Number", LVCFMT_RIGHT, 60);
    EXPECT_EQ(list.GetColumnCount(), 2);
    for (int i = 0; i < 6; ++i) {
        list.InsertItem(i, (L"Row " + std::to_wstring(i)).c_str());
        list.SetItemText(i, 1, std::to_wstring(10 * i).c_str());
        // The data repeats the original row number, so a row can still be recognised after
        // sorting.
        list.SetItemData(i, static_cast<DWORD_PTR>(i));
    }
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The last argument is the mask: only the state bits named there change, and the others keep
    // their value.
    list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetCheck(3, TRUE);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    // The search starts after the given index, so -1 includes the first row, and passing each hit
    // back in walks through the selection.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 4);
    EXPECT_EQ(list.GetNextItem(4, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
    EXPECT_EQ(list.GetNextItem(5, LVNI_ALL), -1);
    POSITION pos = list.GetFirstSelectedItemPosition();
    std::vector<int> walked;
    while (pos)
        walked.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(walked, (std::vector<int>{1, 4}));

    // Descending by item data: selection, focus and check marks follow their rows.
    list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : (a > b ? -1 : 0); }, 0);
    // The comparison gets the item data, not row indices, and reverses the order. Old row r is now
    // at 5 - r, so the selected rows 4 and 1 are at 1 and 4, and the checked row 3 is at 2.
    EXPECT_EQ(list.GetItemText(0, 0), L"Row 5");
    EXPECT_EQ(list.GetItemText(0, 1), L"50");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);  // row 4
    EXPECT_EQ(list.GetItemData(1), 4u);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 4);   // row 1
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_TRUE(list.GetCheck(2));                      // row 3
    // A check box is kept as a state image: number 1 is the empty box and number 2 the ticked one.
    EXPECT_EQ(list.GetItemState(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));

    list.DeleteItem(0);
    EXPECT_EQ(list.GetItemCount(), 5);
    // Rows move up by one after the deletion, so the selected row 4 goes from index 1 to 0.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    // The index -1 addresses all items, and an empty state under the selection mask deselects
    // them.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.SetView(LV_VIEW_ICON), 1);
    EXPECT_EQ(list.GetView(), LV_VIEW_ICON);
    EXPECT_TRUE(list.EnsureVisible(4, FALSE));
}

TEST_F(ControlsTest, ListColumnsSizeToTheirItemsAndHeaderAndTheLastFillsTheRest)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT, RECT{0, 0, 600, 200}, nullptr, 1));
    // The widget is shown so that it has its real size, which the last column needs in order to
    // fill the rest.
    list.GetWidget()->show();
    // The starting width of 10 is too narrow for the texts, so the widths checked below must come
    // from the sizing calls.
    list.InsertColumn(0, L"Caption", LVCFMT_LEFT, 10);
    list.InsertColumn(1, L"A very long column heading", LVCFMT_LEFT, 10);
    list.InsertColumn(2, L"Sound", LVCFMT_LEFT, 10);
    list.InsertItem(0, L"Calls from the reception desk downstairs");
    list.SetItemText(0, 1, L"*");
    list.SetItemText(0, 2, L"x.wav");
    // The bare text width is used as a lower bound, since margins depend on the style.
    const QFontMetrics metrics(list.GetWidget()->font());

    list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    // In the first column the item is wider than the heading, and in the second the heading is
    // wider than the item, so the two checks cover both sources of the width.
    EXPECT_GE(list.GetColumnWidth(0), metrics.horizontalAdvance(QStringLiteral("Calls from the reception desk downstairs")));
    EXPECT_GE(list.GetColumnWidth(1), metrics.horizontalAdvance(QStringLiteral("A very long column heading")));

    const int before = list.GetColumnWidth(0) + list.GetColumnWidth(1);
    list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
    // More than twice the heading's width shows that the last column was stretched and not just
    // fitted to its text.
    EXPECT_GT(list.GetColumnWidth(2), metrics.horizontalAdvance(QStringLiteral("Sound")) * 2);
    // The stretched column still has to end within the 600 pixels of the control.
    EXPECT_LE(before + list.GetColumnWidth(2), 600);
}

TEST_F(ControlsTest, HeaderShowsOneSortArrow)
{
    CListCtrl list;
    list.Create(LVS_REPORT, RECT{0, 0, 300, 200}, nullptr, 1);
    list.InsertColumn(0, L"A");
    list.InsertColumn(1, L"B");
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    header->SetSortArrow(1, FALSE);
    HDITEM item;
    // The mask says which fields the call exchanges, here the format alone, where the arrow flags
    // are.
    item.mask = HDI_FORMAT;
    header->GetItem(1, &item);
    EXPECT_TRUE(item.fmt & HDF_SORTDOWN);
    header->GetItem(0, &item);
    EXPECT_FALSE(item.fmt & (HDF_SORTDOWN | HDF_SORTUP));
    item.fmt = HDF_SORTUP;
    // Setting the flag on column 0 moves the one arrow there from column 1, so the header now
    // reports column 0, ascending.
    header->SetItem(0, &item);
    EXPECT_EQ(header->GetSortColumn(), 0);
    EXPECT_TRUE(header->IsSortAscending());
}

TEST_F(ControlsTest, ListBoxesSelectManyAndCheckRowsWithoutNotifying)
{
    QListWidget widget;
    widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
    CCheckListBox list;
    list.Attach(&widget);
    int notifications = 0;
    // Connected before the list is filled, so changes to the rows and their check marks are
    // counted from the start. MFC does not notify about changes the program makes itself, so the
    // count must stay at zero.
    QObject::connect(&widget, &QListWidget::itemChanged, [&] { ++notifications; });
    for (const wchar_t* s : {L"one", L"two", L"three"})
        list.AddString(s);
    list.SetSel(0);
    list.SetSel(2);
    EXPECT_EQ(list.GetSelCount(), 2);
    int items[4] = {};
    // The array has room for four, but the return value is the number of entries filled in, here
    // the indices 0 and 2.
    EXPECT_EQ(list.GetSelItems(4, items), 2);
    EXPECT_EQ(items[1], 2);
    list.SetCheck(1, BST_CHECKED);
    EXPECT_EQ(list.GetCheck(1), BST_CHECKED);
    EXPECT_EQ(list.GetCheck(0), BST_UNCHECKED);
    // This disables a single row, and the row before it must stay enabled.
    list.Enable(2, FALSE);
    EXPECT_FALSE(list.IsEnabled(2));
    EXPECT_TRUE(list.IsEnabled(1));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(list.FindStringExact(-1, L"TWO"), 1);
    EXPECT_TRUE(list.SetTabStops(40));
    list.Detach();
}

TEST_F(ControlsTest, IpAddressFieldsKeepTheirRanges)
{
    QmfcIPAddress widget;
    CIPAddressCtrl ip;
    ip.Attach(&widget);
    EXPECT_TRUE(ip.IsBlank());
    ip.SetAddress(10, 0, 0, 1);
    DWORD address = 0;
    // The return value counts the fields that are filled in.
    EXPECT_EQ(ip.GetAddress(address), 4);
    // The first field goes into the highest byte: 10, 0, 0, 1 gives 0A 00 00 01.
    EXPECT_EQ(address, 0x0A000001u);
    ip.SetFieldRange(0, 1, 223);
    widget.field(0)->setText(QStringLiteral("250"));
    // Setting the text from code does not emit this signal, so the test sends it as if the user
    // had left the field. The range is then applied, and 250 comes down to the upper bound of 223.
    emit widget.field(0)->editingFinished();
    BYTE f0 = 0, f1 = 0, f2 = 0, f3 = 0;
    ip.GetAddress(f0, f1, f2, f3);
    EXPECT_EQ(f0, 223);
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
    ip.Detach();
}

TEST_F(ControlsTest, EditLimitsSelectionAndPasswordEcho)
{
    QLineEdit widget;
    CEdit edit;
    edit.Attach(&widget);
    edit.SetLimitText(5);
    // A text set by the program is shown whole; what is typed stays within the limit.
    edit.SetWindowText(L"abcdefgh");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"abcdefgh");
    EXPECT_EQ(edit.GetLimitText(), 5u);
    // The key event is delivered directly to the widget, so typing can be simulated without focus
    // or a running event loop.
    const auto press = [&widget](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &event);
    };
    widget.end(false);
    press(Qt::Key_X, QStringLiteral("x"));
    // The eight characters already exceed the limit of five, so typing adds nothing, but the text
    // is not cut either.
    EXPECT_EQ(widget.text(), QStringLiteral("abcdefgh"));
    // Four deletions leave abcd. The x then fits as the fifth character, and the y is refused.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Backspace, QString());
    press(Qt::Key_X, QStringLiteral("x"));
    press(Qt::Key_Y, QStringLiteral("y"));
    EXPECT_EQ(widget.text(), QStringLiteral("abcdx"));
    // The end is exclusive, so 1 to 3 selects b and c.
    edit.SetSel(1, 3);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    edit.SetPasswordChar(L'*');
    EXPECT_EQ(widget.echoMode(), QLineEdit::Password);
    // A zero character turns the masking off again.
    edit.SetPasswordChar(0);
    EXPECT_EQ(widget.echoMode(), QLineEdit::Normal);
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.IsReadOnly());
    // A read-only field does not look editable, and looks so again once it may be typed into.
    EXPECT_EQ(widget.palette().color(QPalette::Base), widget.palette().color(QPalette::Window));
    edit.SetReadOnly(FALSE);
    // The colour must match the application's palette again, not just differ from the read-only
    // one.
    EXPECT_EQ(widget.palette().color(QPalette::Base), QApplication::palette(&widget).color(QPalette::Base));
    edit.Detach();
}

TEST_F(ControlsTest, ImageListCutsAStripIntoImages)
{
    QPixmap strip(48, 16);
    strip.fill(Qt::red);
    CImageList images;
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 1);
    // Add returns the index of the first new image. The strip is 48 pixels wide and an image 16,
    // so one call adds three.
    EXPECT_EQ(images.Add(strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 3);
    EXPECT_FALSE(images.ExtractIcon(2).isNull());
    // The valid indices are 0 to 2, and the one after them gives a null icon.
    EXPECT_TRUE(images.ExtractIcon(3).isNull());
}

TEST_F(ControlsTest, PopupMenuRunsThroughTheModalHook)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 501, L"&Open");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 502, L"&Delete");
    // The separator counts as an item, which puts Delete at index 2.
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemID(2), 502u);
    qmfc::SetModalDriver([](QWidget* w, qmfc::ModalKind kind) {
        ASSERT_EQ(kind, qmfc::ModalKind::PopupMenu);
        // Triggering the action stands in for the user's click on Open.
        qobject_cast<QMenu*>(w)->actions().first()->trigger();
    });
    // With TPM_RETURNCMD the call returns the chosen command's number instead of sending it to a
    // window.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 501);
}

} // namespace

namespace {

// An owner window whose message map records the list control's notifications.
class CListOwner : public CWnd {
public:
    // The NMHDR is the first member of the larger notification structure, so its address is also
    // that of the whole and the cast reaches the other fields. The other handlers here that read
    // an item or a key rely on the same layout.
    void OnColumnClick(NMHDR* h, LRESULT*) { columns.push_back(reinterpret_cast<NMLISTVIEW*>(h)->iSubItem); }
    void OnKeyDown(NMHDR* h, LRESULT*) { keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(h)->wVKey); }
    void OnDoubleClick(NMHDR* h, LRESULT*) { doubleClicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(h)->iItem); }
    void OnRightClick(NMHDR* h, LRESULT*) { rightClicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(h)->iItem); }
    // A range handler also receives the control's number, because one function serves several
    // controls.
    void OnHeader(UINT id, NMHDR*, LRESULT*) { headerIds.push_back(id); }
    std::vector<int> columns;
    std::vector<int> keys;
    std::vector<int> doubleClicks;
    std::vector<int> rightClicks;
    std::vector<UINT> headerIds;
    DECLARE_MESSAGE_MAP()
};

// An entry fires only if both the notification code and the control number match, so the 7 here
// has to agree with the number the test passes to Create. The header entry accepts the numbers 1
// to 10.
BEGIN_MESSAGE_MAP(CListOwner, CWnd)
    ON_NOTIFY(LVN_COLUMNCLICK, 7, &CListOwner::OnColumnClick)
    ON_NOTIFY(LVN_KEYDOWN, 7, &CListOwner::OnKeyDown)
    ON_NOTIFY(NM_DBLCLK, 7, &CListOwner::OnDoubleClick)
    ON_NOTIFY(NM_RCLICK, 7, &CListOwner::OnRightClick)
    ON_NOTIFY_RANGE(HDN_ITEMCLICK, 1, 10, &CListOwner::OnHeader)
END_MESSAGE_MAP()

TEST_F(ControlsTest, ListNotificationsReachTheOwnersMessageMap)
{
    QWidget window;
    window.resize(400, 300);
    CListOwner owner;
    // The owner has to stand for a real window before the list is created with it as its parent.
    owner.Attach(&window);
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT, RECT{0, 0, 400, 300}, &owner, 7));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, L"Number", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"first");
    list.InsertItem(1, L"second");
    window.show();
    // Lets the pending show and layout events run, because the mouse events below take their
    // coordinates from the laid-out rows.
    qmfc::ProcessPending();

    // Emitting the header's signal stands in for a click on the second column.
    emit list.View()->reportView()->header()->sectionClicked(1);
    EXPECT_EQ(owner.columns, std::vector<int>{1});
    // The same click also reaches the owner as a header notification, under the list's own number
    // 7.
    EXPECT_EQ(owner.headerIds, std::vector<UINT>{7});

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(list.View()->reportView(), &del);
    // The Qt key has to arrive translated into the Windows virtual key code.
    EXPECT_EQ(owner.keys, std::vector<int>{static_cast<int>(VK_DELETE)});

    QTreeView* view = list.View()->reportView();
    // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
    // not to the view itself.
    const QPoint onSecond = view->visualRect(view->model()->index(1, 0)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, onSecond, view->viewport()->mapToGlobal(onSecond), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &dbl);
    EXPECT_EQ(owner.doubleClicks, std::vector<int>{1});
    // Five pixels above the lower edge is well below the two rows, so this point hits no item.
    const QPoint below(10, view->viewport()->height() - 5);
    // A release event lists the buttons still held down, so the second button argument is empty
    // here.
    QMouseEvent right(QEvent::MouseButtonRelease, below, view->viewport()->mapToGlobal(below), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &right);
    // A click on empty space is still reported, with -1 as the item.
    EXPECT_EQ(owner.rightClicks, std::vector<int>{-1});
    owner.Detach();
}

} // namespace
