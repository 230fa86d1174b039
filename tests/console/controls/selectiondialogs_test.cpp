/*
 * Runs the dialogs for choosing a public number and for choosing members against data held in
 * memory. A test fills a source, hands the dialog a pointer to it, installs a modal driver and
 * calls DoModal; the driver finds the controls by id, clicks and types, and the test reads the
 * result afterwards. The source has to outlive the dialog's use of it. The rules for range texts
 * and extensions are static functions and are tested without a window.
 */
#include "controlsfixture.h"

#include "console/controls/controlsids.h"
#include "console/controls/publicnumberselectiondlg.h"
#include "console/controls/selectnewmembers.h"

#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/modalhook.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace {
// Builds a range whose full numbers are country code, area, head and tail written one after
// another. The tails stay text, so leading zeros such as in "007" survive and count for the width
// rules.
NumberRangeRecord telephone(const char* cc, const char* area, const char* head, const char* start, const char* end)
{
    NumberRangeRecord r;
    r.NumberType = NUMBER_RANGE_TELEPHONE;
    r.CountryCode = cc;
    r.AreaCode = area;
    r.HeadNumber = head;
    r.TailNumberStart = start;
    r.TailNumberEnd = end;
    return r;
}

NumberRangeRecord sip(const char* user, const char* realm)
{
    NumberRangeRecord r;
    r.NumberType = NUMBER_RANGE_SIP;
    r.HeadNumber = user;
    r.Realm = realm;
    return r;
}

// Stands in for the store access object.
class FakeRanges : public INumberRangeSource {
public:
    std::vector<NumberRangeRecord> ranges;
    // Runs parallel to ranges: the entry at index i names the trunk of range i, so it needs at
    // least as many entries whenever names are asked for.
    std::vector<CString> trunks;
    BOOL fail = FALSE;
    // Starts as -1, which is neither TRUE nor FALSE, so a source that was never asked can be told
    // apart from one asked with either value.
    BOOL askedWithSip = -1;
    // Records the SIP flag before anything else, so it is known even when the call fails. Both
    // outputs are emptied first, which leaves a failing call with no rows; names may be null.
    BOOL GetNumberRanges(std::vector<NumberRangeRecord>& out, std::vector<CString>* names, BOOL withSip) override
    {
        askedWithSip = withSip;
        out.clear();
        if (names)
            names->clear();
        if (fail)
            return FALSE;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // Skips the range and its trunk name together, so the two outputs stay aligned by
            // index.
            if (ranges[i].NumberType == NUMBER_RANGE_SIP && !withSip)
                continue;
            out.push_back(ranges[i]);
            if (names)
                names->push_back(trunks[i]);
        }
        return TRUE;
    }
};

// Gives one range of each kind the dialog treats differently: row 0 spans 100 to 199 and needs an
// extension, row 1 has equal ends and is a single number, row 2 is a SIP address.
FakeRanges threeRanges()
{
    FakeRanges f;
    f.ranges = {telephone("49", "30", "1234", "100", "199"), telephone("49", "30", "5678", "0", "0"),
                sip("alice", "@example.com")};
    f.trunks = {L"Berlin ISDN", L"Berlin analogue", L"SIP provider"};
    return f;
}

struct Controls {
    QmfcListView* list;
    QLineEdit* extension;
    QLabel* head;
    QAbstractButton* ok;
};

// A control that is missing or of another type comes back as null, so a caller can check all four
// pointers at once.
Controls controlsOf(QWidget* window)
{
    return Controls{qobject_cast<QmfcListView*>(qmfc::FindControl(window, IDC_NUMBER_RANGES)),
                    qobject_cast<QLineEdit*>(qmfc::FindControl(window, IDC_NUMBER_EXTENSION)),
                    qobject_cast<QLabel*>(qmfc::FindControl(window, IDC_NUMBER_HEAD)),
                    qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK))};
}

// Selects a row by a real mouse click in its first column. visualRect is given in viewport
// coordinates, so the click has to go to the viewport and not to the view itself.
void clickRow(QmfcListView* list, int row)
{
    QTreeView* view = list->reportView();
    const QRect r = view->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

class NumberSelectionTest : public ControlsTest {};

// A range with different ends shows them in brackets behind the head number. With equal ends the
// tail is joined on directly: +49, 30, 5678 and 0 give +493056780.
TEST_F(NumberSelectionTest, RangeTexts)
{
    struct Case {
        NumberRangeRecord range;
        const wchar_t* text;
    };
    NumberRangeRecord other = telephone("49", "", "1", "1", "2");
    // A type that is neither telephone nor SIP gives an empty text, even with all number fields
    // filled in.
    other.NumberType = 7;
    const Case cases[] = {
        {telephone("49", "30", "1234", "100", "199"), L"+49301234 (100 - 199)"},
        {telephone("49", "30", "5678", "0", "0"), L"+493056780"},
        {sip("alice", "@example.com"), L"sip:alice@example.com"},
        {other, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPublicNumberSelectionDlg::RangeText(c.range).q(), CString(c.text).q());
}

// Blanks are removed before the check, so " 1 5 0 " counts as 150. Both ends belong to the range,
// and letters, signs and empty input are refused.
TEST_F(NumberSelectionTest, ExtensionMustLieInTheRange)
{
    const NumberRangeRecord range = telephone("49", "30", "1234", "100", "199");
    struct Case {
        const wchar_t* extension;
        BOOL ok;
    };
    const Case cases[] = {{L"150", TRUE}, {L" 1 5 0 ", TRUE}, {L"100", TRUE}, {L"199", TRUE},
                          {L"099", FALSE}, {L"99", FALSE},    {L"200", FALSE}, {L"1500", FALSE},
                          {L"15a", FALSE}, {L"", FALSE},      {L"   ", FALSE}, {L"-15", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(CPublicNumberSelectionDlg::IsExtensionInRange(range, c.extension), c.ok) << CString(c.extension).q().toStdString();
    // Tails of another width than the range writes its numbers with are not its numbers.
    struct WidthCase {
        const char* start;
        const char* end;
        const wchar_t* extension;
        BOOL ok;
    };
    // From 5 to 20 the numbers are written without padding, so "5" fits and "05" does not, though
    // both have the value 5. From 00 to 99 they have two digits, which turns this round: "05" fits
    // and "5" does not. From 007 to 120 three digits are needed, so "099" passes while "99" and
    // "0120" fail.
    const WidthCase widths[] = {{"5", "20", L"5", TRUE},   {"5", "20", L"15", TRUE},  {"5", "20", L"05", FALSE},
                                {"5", "20", L"015", FALSE}, {"00", "99", L"05", TRUE}, {"00", "99", L"5", FALSE},
                                {"00", "99", L"00", TRUE},  {"0", "0", L"0", TRUE},    {"007", "120", L"099", TRUE},
                                {"007", "120", L"99", FALSE}, {"007", "120", L"0120", FALSE}};
    for (const WidthCase& c : widths)
        EXPECT_EQ(CPublicNumberSelectionDlg::IsExtensionInRange(telephone("49", "30", "1234", c.start, c.end), c.extension), c.ok)
            << c.start << "-" << c.end << " " << CString(c.extension).q().toStdString();
}

// Follows the whole path for a range that needs an extension. OK must stay disabled until a row is
// chosen and the extension lies inside its range, and it is judged anew after each change of the
// text.
TEST_F(NumberSelectionTest, RangeWithExtensionBuildsTheNumber)
{
    FakeRanges source = threeRanges();
    CPublicNumberSelectionDlg dlg;
    dlg.m_pAccess = &source;
    bool shot = false;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        Controls c = controlsOf(window);
        // Checked before use, since each pointer may be null; a failure here leaves the driver,
        // not the test.
        ASSERT_TRUE(c.list && c.extension && c.head && c.ok);
        EXPECT_EQ(c.list->model()->rowCount(), 3);
        EXPECT_EQ(c.list->model()->text(0, 0), QStringLiteral("Berlin ISDN"));
        EXPECT_EQ(c.list->model()->text(0, 1), QStringLiteral("+49301234 (100 - 199)"));
        EXPECT_FALSE(c.ok->isEnabled());
        EXPECT_FALSE(c.extension->isEnabled());
        clickRow(c.list, 0);
        EXPECT_EQ(c.head->text(), QStringLiteral("+49301234"));
        EXPECT_TRUE(c.extension->isEnabled());
        // Choosing the row is not enough here: the extension field is open but still empty.
        EXPECT_FALSE(c.ok->isEnabled());
        c.extension->setText(QStringLiteral("   "));
        EXPECT_FALSE(c.ok->isEnabled()) << "blanks only";
        c.extension->setText(QStringLiteral("250"));
        EXPECT_FALSE(c.ok->isEnabled()) << "outside the range";
        // The blank inside is dropped, so the head +49301234 and the extension 150 make the result
        // +49301234150 checked below.
        c.extension->setText(QStringLiteral("1 50"));
        EXPECT_TRUE(c.ok->isEnabled());
        shot = !ControlsTest::Screenshot(window, QStringLiteral("publicnumberselection")).isEmpty();
        c.ok->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(shot);
    EXPECT_EQ(dlg.GetResult(), L"+49301234150");
    // Without a call to SetListOption, the dialog asks the source for SIP ranges as well.
    EXPECT_EQ(source.askedWithSip, TRUE);
}

// A range with equal ends and a SIP address are complete as they stand, so the extension stays
// disabled and OK is available right after the click.
TEST_F(NumberSelectionTest, SingleNumberAndSipAddress)
{
    struct Case {
        int row;
        const wchar_t* result;
    };
    for (const Case& c : {Case{1, L"+493056780"}, Case{2, L"sip:alice@example.com"}}) {
        FakeRanges source = threeRanges();
        CPublicNumberSelectionDlg dlg;
        dlg.m_pAccess = &source;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            Controls ctl = controlsOf(window);
            clickRow(ctl.list, c.row);
            EXPECT_FALSE(ctl.extension->isEnabled());
            EXPECT_TRUE(ctl.ok->isEnabled());
            ctl.ok->click();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetResult(), c.result);
    }
}

// Moving past either end keeps the current row instead of wrapping round or losing the selection.
// The head label shows which row is current.
TEST_F(NumberSelectionTest, UpAndDownStayInsideTheList)
{
    FakeRanges source = threeRanges();
    // Replaces the SIP row with a single telephone number; its parts 1, 212, 555 and 7 make the
    // +12125557 expected at the last row.
    source.ranges[2] = telephone("1", "212", "555", "7", "7");
    CPublicNumberSelectionDlg dlg;
    dlg.m_pAccess = &source;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        Controls c = controlsOf(window);
        clickRow(c.list, 0);
        QTest::keyClick(c.list->reportView(), Qt::Key_Up);
        EXPECT_EQ(c.head->text(), QStringLiteral("+49301234"));
        QTest::keyClick(c.list->reportView(), Qt::Key_Down);
        EXPECT_EQ(c.head->text(), QStringLiteral("+493056780"));
        QTest::keyClick(c.list->reportView(), Qt::Key_Down);
        EXPECT_EQ(c.head->text(), QStringLiteral("+12125557"));
        QTest::keyClick(c.list->reportView(), Qt::Key_Down);
        EXPECT_EQ(c.head->text(), QStringLiteral("+12125557"));
    });
    // The driver returns without pressing a button, and the modal call then ends as cancelled.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A null source and one that reports failure must look the same to the user: an empty list, OK
// disabled and an empty result.
TEST_F(NumberSelectionTest, WithoutRangesNothingCanBeChosen)
{
    FakeRanges failing = threeRanges();
    // The ranges stay filled in, so the empty list can come only from the failed call.
    failing.fail = TRUE;
    // The casts give both elements one type, without which the braced list could not be deduced.
    for (INumberRangeSource* source : {static_cast<INumberRangeSource*>(nullptr), static_cast<INumberRangeSource*>(&failing)}) {
        CPublicNumberSelectionDlg dlg;
        dlg.m_pAccess = source;
        dlg.SetListOption(FALSE);
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            Controls c = controlsOf(window);
            EXPECT_EQ(c.list->model()->rowCount(), 0);
            EXPECT_FALSE(c.ok->isEnabled());
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.GetResult().IsEmpty());
    }
    // Shows that SetListOption(FALSE) reaches the source as a request without SIP ranges.
    EXPECT_EQ(failing.askedWithSip, FALSE);
}

class SelectMembersTest : public ControlsTest {
protected:
    // The entries are out of order and mix capitals with small letters, so a list that was not
    // sorted, or sorted with regard to case, would not match the expected names. The texts in
    // TextA and TextB differ, which shows which of them a mode displays.
    static CArray<SelectionListElement> candidates()
    {
        CArray<SelectionListElement> list;
        auto add = [&](int flag, int id, const char* name, const char* a, const char* b) {
            SelectionListElement e;
            e.Flag = flag;
            e.ID = id;
            e.Name = name;
            e.TextA = a;
            e.TextB = b;
            list.Add(e);
        };
        add(1, 10, "sales", "300", "Sales team");
        add(0, 1, "bob", "201", "Support");
        add(0, 2, "Alice", "202", "Board");
        add(1, 11, "Admins", "301", "Zoo keepers");
        add(0, 3, "carol", "203", "Accounts");
        return list;
    }
    // Reads the first column from top to bottom, which gives the order as shown, not the order of
    // the source.
    static QStringList names(QmfcListView* list)
    {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->text(r, 0);
        return out;
    }
};

// Entries with Flag 0 come before those with Flag 1, and names within each group are compared
// without regard to case. Descending turns the whole order round, groups included, so sales and
// Admins move to the top.
TEST_F(SelectMembersTest, SortsUsersFirstAndEachColumnKeepsItsDirection)
{
    CArray<SelectionListElement> source = candidates();
    CSelectNewMembers dlg(nullptr, 1);
    dlg.m_pSource = &source;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* list = qobject_cast<QmfcListView*>(qmfc::FindControl(window, IDC_MEMBER_LIST));
        ASSERT_TRUE(list);
        QHeaderView* header = list->reportView()->header();
        EXPECT_EQ(names(list), QStringList({"Alice", "bob", "carol", "Admins", "sales"}));
        // Mode 1 fills the second column from TextB; mode 0 uses TextA, as the next test checks
        // with "202".
        EXPECT_EQ(list->model()->text(0, 1), QStringLiteral("Board"));
        EXPECT_EQ(header->sortIndicatorSection(), 0);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        const int y = header->height() / 2;
        // The list opened sorted ascending by this column, so the first click on its header
        // already reverses it and the second restores it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, y));
        EXPECT_EQ(names(list), QStringList({"sales", "Admins", "carol", "bob", "Alice"}));
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, y));
        EXPECT_EQ(names(list), QStringList({"Alice", "bob", "carol", "Admins", "sales"}));
        // The second column still has its own direction: its first click sorts descending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, y));
        // Descending by TextB inside each group: Zoo keepers before Sales team, then Support,
        // Board and Accounts.
        EXPECT_EQ(names(list), QStringList({"Admins", "sales", "bob", "Alice", "carol"}));
        EXPECT_EQ(header->sortIndicatorSection(), 1);
        ControlsTest::Screenshot(window, QStringLiteral("selectnewmembers"));
    });
    dlg.DoModal();
}

// Clicks row 0 and then row 3 with Ctrl held. Mode 0 allows one choice, so the second click
// replaces the first; mode 1 keeps both.
TEST_F(SelectMembersTest, ChosenRowsComeBack)
{
    struct Case {
        int mode;
        int expected;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}}) {
        CArray<SelectionListElement> source = candidates();
        CSelectNewMembers dlg(nullptr, c.mode);
        dlg.m_pSource = &source;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            auto* list = qobject_cast<QmfcListView*>(qmfc::FindControl(window, IDC_MEMBER_LIST));
            auto* ok = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK));
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_EQ(list->model()->text(0, 1), c.mode == 1 ? QStringLiteral("Board") : QStringLiteral("202"));
            clickRow(list, 0);
            EXPECT_TRUE(ok->isEnabled());
            QTreeView* view = list->reportView();
            // In sorted order row 3 is Admins with ID 11, although it stands at another index in
            // the source.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(list->model()->index(3, 0)).center());
            ok->click();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // The size is asserted first, because the lines below index into the result.
        ASSERT_EQ(dlg.m_result.GetSize(), c.expected);
        // Mode 1 returns Alice with ID 2 first and Admins second; mode 0 returns Admins alone.
        EXPECT_EQ(dlg.m_result[0].ID, c.mode == 0 ? 11 : 2);
        if (c.mode == 1) {
            EXPECT_EQ(dlg.m_result[1].ID, 11);
        }
    }
}
