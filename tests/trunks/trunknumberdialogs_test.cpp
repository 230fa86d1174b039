// The number dialogs of the trunk pages and the number-replacement dialogs, run modally with the
// real resource library: the digit test on trimmed texts, the range rules with their messages and
// focus, when OK is offered, the reverse pair, new IDs below the loaded ones, the SIP scheme in
// lower case and deleting several rows.
#include "platform/mfc/ui/listctrl.h"
#include "../fixtures/cutcells.h"
#include "../fixtures/resourcelibrarytest.h"
#include "trunks/addanaloguenumberdlg.h"
#include "trunks/addddinumbersrangedlg.h"
#include "trunks/addmsnnumbersrangedlg.h"
#include "trunks/addnumberreplacementdlg.h"
#include "trunks/configurenumberreplacementsdlg.h"
#include "trunks/trunkids.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Runs the number dialogs through DoModal while a driver plays the user: Run installs the driver,
// gives each dialog window the next function of its list, clicks OK where that is possible and
// notes message boxes and focus. The tests fill the fields by object name inside those functions
// and afterwards check the result, the members, `boxes` and `focused`. Dialogs opened from within
// a dialog take the following function, which is how the replacement tests reach the entry dialog
// behind the list dialog. The driver refers to locals of Run, so it is valid only during that
// call, and each call installs a new one.
class TrunkNumberDialogsTest : public ResourceLibraryTest {
protected:
    // Runs the dialog: each dialog window in turn is handed to the next of `drives` (then OK is
    // clicked); message boxes are noted and closed. Answers DoModal's result.
    INT_PTR Run(CDialog& dialog, std::vector<std::function<void(QWidget*)>> drives)
    {
        size_t next = 0;
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
            // Boxes are handled first and use up no entry of `drives`. They can come up while OK
            // is being clicked further down, in which case the driver is entered again from within
            // itself.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                box->accept();
                return;
            }
            if (kind != qmfc::ModalKind::Dialog || next >= drives.size())
                return;
            // The index moves on before the function runs, because the function may open another
            // dialog. That dialog enters the driver again and must find the next entry, not this
            // one.
            auto drive = drives[next++];
            if (drive)
                drive(w);
            // A function may have closed the dialog itself, for instance with Cancel; then OK is
            // left alone and that result stands.
            if (w->isVisible())
                if (auto* ok = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); ok && ok->isEnabled()) {
                    ok->click();
                    // Read after the click, when a refusal has already moved the focus to the
                    // field at fault. It is written only when OK was clicked; otherwise the value
                    // of an earlier dialog remains.
                    focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
                }
        });
        // `boxes` starts empty for each run, so the tests can count the messages of one dialog;
        // `focused` is not reset.
        boxes.clear();
        return dialog.DoModal();
    }
    // The assertion leaves only this function, so after a missing field the calling function goes
    // on and the test is marked as failed.
    static void Type(QWidget* w, const char* name, const QString& text)
    {
        auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
    }
    // Messages are compared with the loaded resource text, so a change of wording there needs no
    // change here.
    static QString Text(UINT id) { return LoadText(id).q(); }

    QStringList boxes;
    QString focused;
};

TEST_F(TrunkNumberDialogsTest, DdiRangesAreCheckedInOrderOnTrimmedTexts)
{
    // The cases fix the order of the checks. "10" to "1" is both too short and too low, yet the
    // length message is expected, so length comes before order; "200" to "100" has equal lengths
    // and gets the order message. Blanks around a number are trimmed, but the one inside "12 3"
    // stays and breaks the digit test. An empty end is accepted. For both length and order the
    // focus goes to the start field.
    const struct {
        const char* head;
        const char* start;
        const char* end;
        UINT message; // 0: accepted
        const char* focus;
    } cases[] = {
        {"100", "100", "199", 0, ""},
        {"100", "200", "100", IDS_DDI_END_ORDER, "IDC_DDI_START"},
        {"100", "100", "1000", IDS_DDI_END_LENGTH, "IDC_DDI_START"},
        {"100", "100", "", 0, ""},
        {" 100 ", "  10", "19  ", 0, ""},
        {"12 3", "10", "19", IDS_DIGITS_ONLY, "IDC_DDI_HEAD"},
        {"100", "1a", "200", IDS_DIGITS_ONLY, "IDC_DDI_START"},
        {"", "10", "1", IDS_DDI_END_LENGTH, "IDC_DDI_START"},
    };
    for (const auto& c : cases) {
        CAddDdiNumbersRangeDlg dialog;
        const INT_PTR result = Run(dialog, {[&](QWidget* w) {
                                       // The leading blank is there to show that the country code
                                       // is trimmed like the other fields.
                                       Type(w, "IDC_NUMBER_COUNTRY", QStringLiteral(" 49"));
                                       Type(w, "IDC_DDI_HEAD", QString::fromLatin1(c.head));
                                       Type(w, "IDC_DDI_START", QString::fromLatin1(c.start));
                                       Type(w, "IDC_DDI_END", QString::fromLatin1(c.end));
                                   }});
        SCOPED_TRACE(std::string(c.head) + "/" + c.start + "/" + c.end);
        if (c.message == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(dialog.m_countryCode.q(), QStringLiteral("49")) << "the members keep the trimmed texts";
            EXPECT_EQ(dialog.m_headNumber.q(), QString::fromLatin1(c.head).trimmed());
            EXPECT_EQ(dialog.m_rangeStart.q(), QString::fromLatin1(c.start).trimmed());
            EXPECT_EQ(dialog.m_rangeEnd.q(), QString::fromLatin1(c.end).trimmed());
        } else {
            EXPECT_EQ(result, IDCANCEL) << "the dialog stays until it is closed";
            // Must hold before boxes[0] is read, and also shows that a refusal stops at the first
            // fault instead of reporting several.
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0], Text(c.message));
            EXPECT_EQ(focused, QString::fromLatin1(c.focus));
        }
    }
}

TEST_F(TrunkNumberDialogsTest, MsnAndAnalogueNumbersTakeTheirOwnMessages)
{
    // The same shapes as for the other range, but with the MSN messages: "5559" to "5550" breaks
    // the order, "5550" to "55599" compares four digits with five, and an empty last number is
    // accepted.
    const struct {
        const char* first;
        const char* last;
        UINT message;
    } cases[] = {{"5550", "5559", 0}, {"5559", "5550", IDS_MSN_END_ORDER}, {"5550", "55599", IDS_MSN_END_LENGTH}, {"5550", "", 0}, {"55 50", "", IDS_DIGITS_ONLY}};
    for (const auto& c : cases) {
        CAddMsnNumbersRangeDlg dialog;
        const INT_PTR result = Run(dialog, {[&](QWidget* w) {
                                       Type(w, "IDC_MSN_FIRST", QString::fromLatin1(c.first));
                                       Type(w, "IDC_MSN_LAST", QString::fromLatin1(c.last));
                                   }});
        SCOPED_TRACE(std::string(c.first) + "/" + c.last);
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
        // No box counts as an empty text, so one comparison covers both the accepted and the
        // refused cases.
        EXPECT_EQ(boxes.isEmpty() ? QString() : boxes[0], c.message ? Text(c.message) : QString());
        if (c.message) {
            EXPECT_EQ(focused, QStringLiteral("IDC_MSN_FIRST"));
        }
    }

    CAddAnalogueNumberDlg analogue;
    EXPECT_EQ(Run(analogue, {[](QWidget* w) {
                  // The numbers are kept as text: trimming takes the blanks of " 030 " but not its
                  // leading zero.
                  Type(w, "IDC_NUMBER_AREA", QStringLiteral(" 030 "));
                  Type(w, "IDC_NUMBER_ANALOGUE", QStringLiteral("4711 "));
              }}),
              IDOK);
    EXPECT_EQ(analogue.m_areaCode.q(), QStringLiteral("030"));
    EXPECT_EQ(analogue.m_number.q(), QStringLiteral("4711"));
    CAddAnalogueNumberDlg refused;
    // A hyphen is refused like a letter, and the dialog ends as cancelled.
    EXPECT_EQ(Run(refused, {[](QWidget* w) { Type(w, "IDC_NUMBER_ANALOGUE", QStringLiteral("47-11")); }}), IDCANCEL);
    EXPECT_EQ(focused, QStringLiteral("IDC_NUMBER_ANALOGUE"));
}

TEST_F(TrunkNumberDialogsTest, OkIsOfferedOnlyWithTheNumbersARangeNeeds)
{
    std::map<QString, bool> enabled;
    // Notes whether OK is enabled at this moment under a key. The states are compared in one go at
    // the end, so a step that did not run shows up as a missing key.
    auto okState = [&](const QString& key, QWidget* w) {
        enabled[key] = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    };
    CAddMsnNumbersRangeDlg msn;
    Run(msn, {[&](QWidget* w) {
        okState("msn empty", w);
        Type(w, "IDC_MSN_LAST", QStringLiteral("12"));
        okState("msn last only", w);
        // A blank first number counts as none, so OK must stay off although the last number is
        // filled.
        Type(w, "IDC_MSN_FIRST", QStringLiteral(" "));
        okState("msn blank first", w);
        Type(w, "IDC_MSN_FIRST", QStringLiteral("12"));
        okState("msn first", w);
    }});
    CAddDdiNumbersRangeDlg ddi;
    Run(ddi, {[&](QWidget* w) {
        okState("ddi empty", w);
        Type(w, "IDC_DDI_START", QStringLiteral("10"));
        okState("ddi start", w);
        // Emptied again, so that the next state shows the head number alone to be enough, just as
        // the start alone was.
        Type(w, "IDC_DDI_START", QString());
        Type(w, "IDC_DDI_HEAD", QStringLiteral("100"));
        okState("ddi head", w);
    }});
    const std::map<QString, bool> expected{{"msn empty", false}, {"msn last only", false}, {"msn blank first", false},
                                           {"msn first", true},  {"ddi empty", false},     {"ddi start", true},
                                           {"ddi head", true}};
    EXPECT_EQ(enabled, expected);
}

TEST_F(TrunkNumberDialogsTest, SipSchemeIsWrittenInLowerCase)
{
    // Only a leading "sip:" is lowered; what follows keeps its case, as "Sip:Bob" to "sip:Bob"
    // shows. "sips:bob" and a plain number come back unchanged, and a bare "sIp:" is still treated
    // as the scheme.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"SIP:123", "sip:123"}, {"Sip:Bob", "sip:Bob"}, {"sips:bob", "sips:bob"}, {"0049 30", "0049 30"}, {"sIp:", "sip:"}};
    for (const auto& c : cases)
        EXPECT_EQ(CAddNumberReplacementDlg::LowerSipScheme(CString(c.in)).q(), QString::fromLatin1(c.out)) << c.in;
}

class ReplacementsDialogTest : public TrunkNumberDialogsTest {
protected:
    static LineOutNumberReplacementRecord Entry(int id, int type, int party, const char* number, const char* replacement)
    {
        return {id, type, party, CString(number), CString(replacement), FALSE};
    }
    // Builds the function that fills the entry dialog. It copies its arguments because it runs
    // after Pair has returned. The reverse box is ticked only where it is visible, so passing true
    // while editing an existing entry has no effect.
    static std::function<void(QWidget*)> Pair(const char* number, const char* replacement, bool reverse)
    {
        return [=](QWidget* w) {
            Type(w, "IDC_REPLACE_NUMBER", QString::fromLatin1(number));
            Type(w, "IDC_REPLACE_REPLACEMENT", QString::fromLatin1(replacement));
            if (auto* check = w->findChild<QCheckBox*>(QStringLiteral("IDC_REPLACE_REVERSE")); check && check->isVisible())
                check->setChecked(reverse);
        };
    }
};

TEST_F(ReplacementsDialogTest, OkWaitsForANumberToReplace)
{
    std::map<QString, bool> enabled;
    // The returned function fills the replacement first, so that the number alone decides about
    // OK. It then cancels, which hides the dialog and keeps Run from clicking OK; hence IDCANCEL
    // is expected even for "0049".
    auto note = [&enabled](const char* name, const char* number) {
        return [&enabled, name, number](QWidget* w) {
            Type(w, "IDC_REPLACE_REPLACEMENT", QStringLiteral("0"));
            Type(w, "IDC_REPLACE_NUMBER", QString::fromLatin1(number));
            QApplication::processEvents();
            enabled[QString::fromLatin1(name)] = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        };
    };
    for (const auto& [name, number] : {std::pair{"empty", ""}, {"blank", "  "}, {"number", "0049"}}) {
        CAddNumberReplacementDlg dialog;
        EXPECT_EQ(Run(dialog, {note(name, number)}), IDCANCEL);
    }
    const std::map<QString, bool> expected{{"empty", false}, {"blank", false}, {"number", true}};
    EXPECT_EQ(enabled, expected);
}

TEST_F(ReplacementsDialogTest, TheReversePairLandsInTheOppositeListWithIdsBelowTheLoadedOnes)
{
    CConfigureNumberReplacementsDlg dialog;
    dialog.SetReplacements({Entry(5, 1, 0, "1", "2"), Entry(9, 0, 1, "3", "4")});
    std::vector<int> rows;
    // The first function acts on the list dialog and calls AddTo, which opens the entry dialog;
    // that one takes the second function, Pair. The rows are counted after AddTo has returned.
    const INT_PTR result = Run(dialog, {[&](QWidget*) {
                                           dialog.AddTo(0); // list 918, types 1/0
                                           for (int i = 0; i < 4; ++i)
                                               rows.push_back(dialog.List(i).GetItemCount());
                                       },
                                       Pair("SIP:Anna", "0301234", true)});
    ASSERT_EQ(result, IDOK);
    // Lists 0 and 3 each began with one loaded entry and gained one: the new pair in list 0, its
    // reverse in list 3.
    EXPECT_EQ(rows, (std::vector<int>{2, 0, 0, 2}));
    const auto& out = dialog.GetReplacements();
    ASSERT_EQ(out.size(), 4u);
    // Positive loaded IDs such as 5 and 9 leave the numbering of new entries to begin at -1. The
    // reverse entry gets -2, with type and party flipped and number and replacement exchanged.
    EXPECT_EQ(out[2], Entry(-1, 1, 0, "sip:Anna", "0301234"));
    EXPECT_EQ(out[3], Entry(-2, 0, 1, "0301234", "sip:Anna")) << "exchanged, in list 567";

    // With a negative ID already loaded the new one must lie below it, so that the two cannot
    // clash: after -3 the expected ID is -5.
    CConfigureNumberReplacementsDlg other;
    other.SetReplacements({Entry(-3, 0, 1, "5", "6")});
    Run(other, {[&](QWidget*) { other.AddTo(3); }, Pair("7", "8", false)});
    ASSERT_EQ(other.GetReplacements().size(), 2u);
    EXPECT_EQ(other.GetReplacements()[1].ID, -5);
}

TEST_F(ReplacementsDialogTest, EditingHidesTheReversePairAndDeletingMarksEverySelectedRow)
{
    CConfigureNumberReplacementsDlg dialog;
    dialog.SetReplacements({Entry(1, 0, 0, "1", "2"), Entry(2, 0, 0, "3", "4"), Entry(3, 0, 0, "5", "6"), Entry(4, 0, 0, "7", "8")});
    // Starts as true, so the check also fails if the entry dialog did not open.
    bool reverseShown = true;
    Run(dialog, {[&](QWidget*) {
                     CListCtrl& list = dialog.List(2); // 566, types 0/0
                     list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                     dialog.EditIn(2);
                     // Row 0 is deselected after the edit; left selected, it would be deleted
                     // together with rows 1 and 3.
                     list.SetItemState(0, 0, LVIS_SELECTED);
                     list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
                     list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
                     dialog.DeleteIn(2);
                     EXPECT_EQ(list.GetItemCount(), 2);
                     // Entries 1 and 3 remain visible. Row 0 shows the edited number "9", and
                     // entry 3 has moved up to row 1 with its replacement "6".
                     EXPECT_EQ(list.GetItemText(0, 0).q(), QStringLiteral("9"));
                     EXPECT_EQ(list.GetItemText(1, 1).q(), QStringLiteral("6"));
                 },
                 [&](QWidget* w) {
                     reverseShown = w->findChild<QCheckBox*>(QStringLiteral("IDC_REPLACE_REVERSE"))->isVisible();
                     Pair("9", "2", true)(w);
                 }});
    EXPECT_FALSE(reverseShown);
    const auto& out = dialog.GetReplacements();
    ASSERT_EQ(out.size(), 4u) << "deleted entries stay in the list handed back";
    // An edit changes the entry in place under its old ID, and the true passed for the reverse
    // pair adds nothing: there are still four entries.
    EXPECT_EQ(out[0], Entry(1, 0, 0, "9", "2"));
    EXPECT_TRUE(out[1].Deleted);
    EXPECT_FALSE(out[2].Deleted);
    EXPECT_TRUE(out[3].Deleted);
}

// The window at the smallest size it takes (a window opening on the smallest screen, 1280 x 800,
// takes at most two thirds of it, and no less than this): it fits that screen, each list shows
// several rows, its stored rows whole and every cell whole, and every button lies inside the window.
TEST_F(ReplacementsDialogTest, TheSmallestWindowShowsSeveralRowsOfEachListAndEveryButton)
{
    // The frame is added to the measured window size before it is compared with the screen, which
    // leaves at most 1272 by 760 for the window itself.
    constexpr QSize kScreen(1280, 800), kWindowFrame(8, 40);
    // Asks for room for six rows although each list holds three, so that the lists stay usable
    // with more entries.
    constexpr int kRowsShown = 6;
    std::vector<LineOutNumberReplacementRecord> stored;
    int id = 0;
    // Three entries for each of the four lists, one of them with a long number and a long SIP
    // address to try the column widths.
    for (const auto& [type, party] : {std::pair{1, 0}, {1, 1}, {0, 0}, {0, 1}}) {
        stored.push_back(Entry(++id, type, party, "0049301234567890", "sip:reception.north@pbx.example.org"));
        stored.push_back(Entry(++id, type, party, "0", "+49"));
        stored.push_back(Entry(++id, type, party, "00", "+"));
    }
    CConfigureNumberReplacementsDlg dialog;
    dialog.SetReplacements(stored);
    QSize smallest;
    // Faults are gathered and reported together at the end, so one run names every list and button
    // that does not fit.
    QStringList faults;
    Run(dialog, {[&](QWidget* window) {
        // Takes the larger of layout hint and set minimum, separately for width and height,
        // because either may be the one that limits the window.
        smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
        window->resize(smallest);
        // The layout has to follow the new size before anything is measured.
        QApplication::processEvents();
        // The picture is for looking at; whether it could be saved is not checked.
        window->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/numberreplacements-smallest.png"));
        const QRect inside = window->rect();
        // The button's corner is mapped to window coordinates first, since its own geometry is
        // relative to its parent. Hidden buttons are passed over.
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && !inside.contains(QRect(button->mapTo(window, QPoint(0, 0)), button->size())))
                faults << QStringLiteral("button \"%1\" outside the window").arg(button->text());
        for (const char* name : {"IDC_REPLACE_LIST_1_0", "IDC_REPLACE_LIST_1_1", "IDC_REPLACE_LIST_0_0", "IDC_REPLACE_LIST_0_1"}) {
            auto* list = window->findChild<QWidget*>(QString::fromLatin1(name));
            auto* report = list ? list->findChild<QTreeView*>() : nullptr;
            if (!report || report->model()->rowCount() != 3) {
                faults << QStringLiteral("%1 has not its 3 rows").arg(QString::fromLatin1(name));
                continue;
            }
            const int viewport = report->viewport()->height();
            if (viewport < kRowsShown * report->sizeHintForRow(0))
                faults << QStringLiteral("%1 shows %2 of %3 pixels a row").arg(QString::fromLatin1(name)).arg(viewport).arg(report->sizeHintForRow(0));
            // visualRect is relative to the viewport, and the bottom of a QRect is its last row of
            // pixels. In a viewport 100 high a bottom of 99 still fits and 100 is cut.
            for (int row = 0; row < 3; ++row)
                if (const QRect cell = report->visualRect(report->model()->index(row, 0)); cell.top() < 0 || cell.bottom() >= viewport)
                    faults << QStringLiteral("%1 row %2 is cut").arg(QString::fromLatin1(name)).arg(row);
            for (const QString& cut : CutCells(report))
                faults << QString::fromLatin1(name) + u' ' + cut;
        }
    }});
    EXPECT_LE(smallest.width() + kWindowFrame.width(), kScreen.width());
    EXPECT_LE(smallest.height() + kWindowFrame.height(), kScreen.height());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace
