// The internal numbers page on its form over a real store: the range compared by value whatever
// its length, digits only, and the conference-room limit against the rooms that exist.
#include "serverdialogfixture.h"

#include "server/pbxserverpropinternalnumberspage.h"
#include "server/serverids.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// One try on the form. A message of 0 marks a try that is saved, where savedLimit is compared and
// focus is not read; with another message the try is refused, focus is compared and savedLimit is
// not read.
struct NumbersCase {
    const char* start;
    const char* end;
    bool limitOn;
    const char* limit;
    UINT message;    // 0: saved
    const char* focus; // the control with the focus after a refusal
    int savedLimit;  // what the record holds after a save
};

class InternalNumbersPageTest : public ServerDialogTest {
protected:
    // One user flagged as ConferenceUser gets count numbers from 700 up, so 3 gives 700, 701 and
    // 702. These rows are the existing rooms that the page holds its limit against.
    void AddConferenceRooms(int count)
    {
        const int user = AddUser(QStringLiteral("Conference"));
        Exec(QStringLiteral("UPDATE \"users\" SET \"ConferenceUser\" = 1 WHERE \"UserID\" = ?"), {user});
        for (int i = 0; i < count; ++i)
            Exec(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"UserID\") VALUES (?, ?)"),
                 {QString::number(700 + i), user});
    }
};

TEST_F(InternalNumbersPageTest, RangeAndLimitAreCheckedBeforeTheRecordTakesThem)
{
    // Three rooms put the boundary between the tries: a limit of 3 is taken, a limit of 2 is
    // refused.
    AddConferenceRooms(3);
    constexpr int kNone = CPBXServerPropInternalNumbersPage::kNoLimit;
    // The tries run in order on one page, so the order counts: the first two leave the box off as
    // loaded and expect the loaded -1, while the fourth switches off what the third switched on
    // and expects kNoLimit, its typed 12 ignored. "10" to "9" is in order as text but not by
    // value, so it is refused. "0000" to "0" is a range of one number. Blanks around a number are
    // trimmed, a blank inside it is refused.
    const NumbersCase cases[] = {
        // The held -1, shown as no limit and left so, stays as it is.
        {"007", "10", false, "", 0, "", -1},
        {"0000", "0", false, "", 0, "", -1},
        {" 100 ", "199", true, "3", 0, "", 3},
        {"100", "199", false, "12", 0, "", kNone},
        {"10", "9", false, "", IDS_NUMBERS_END_BELOW_START, "IDC_NUMBERS_START", 0},
        {"", "9", false, "", IDS_NUMBERS_DIGITS_ONLY, "IDC_NUMBERS_START", 0},
        {"1", "1 2", false, "", IDS_NUMBERS_DIGITS_ONLY, "IDC_NUMBERS_END", 0},
        {"1", "12", true, "1x", IDS_NUMBERS_DIGITS_ONLY, "IDC_NUMBERS_LIMIT", 0},
        {"1", "12", true, "", IDS_NUMBERS_LIMIT_EMPTY, "IDC_NUMBERS_LIMIT", 0},
        {"1", "12", true, "2", IDS_NUMBERS_LIMIT_BELOW_ROOMS, "IDC_NUMBERS_LIMIT", 0},
    };
    ServerSettingsRecord loaded;
    loaded.NumberRangeStart = L"100";
    loaded.NumberRangeEnd = L"199";
    loaded.MaximumNumbersOfConferenceRooms = -1;

    auto* page = new CPBXServerPropInternalNumbersPage;
    page->LoadConfig(&loaded, &access);
    CPropertySheet sheet(L"Server");
    sheet.AddPage(page);
    QStringList boxes;
    // This and the text below start as the opposite of what is expected, so the test fails if the
    // sheet never opens.
    bool limitOnAtLoad = true;
    QString limitAtLoad = QStringLiteral("?");
    // The driver is also called for the message boxes that SaveConfig opens; NoteBox takes those
    // and adds their text to boxes, and the rest below is for the sheet itself.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        if (NoteBox(window, &boxes)) return;
        qmfc::ProcessPending();
        auto* start = window->findChild<QLineEdit*>(QStringLiteral("IDC_NUMBERS_START"));
        auto* end = window->findChild<QLineEdit*>(QStringLiteral("IDC_NUMBERS_END"));
        auto* on = window->findChild<QCheckBox*>(QStringLiteral("IDC_NUMBERS_LIMIT_ON"));
        auto* limit = window->findChild<QLineEdit*>(QStringLiteral("IDC_NUMBERS_LIMIT"));
        ASSERT_TRUE(start && end && on && limit);
        limitOnAtLoad = on->isChecked();
        limitAtLoad = limit->text();
        for (const NumbersCase& c : cases) {
            SCOPED_TRACE(std::string(c.start) + "/" + c.end + "/" + c.limit);
            boxes.clear();
            start->setText(QString::fromLatin1(c.start));
            end->setText(QString::fromLatin1(c.end));
            // A click toggles the box, so it is sent only when the state differs. Unlike
            // setChecked it also emits clicked, as a user's click does. The limit's text is set
            // afterwards, so it stands whatever the click did to the field.
            if (on->isChecked() != c.limitOn) on->click();
            limit->setText(QString::fromLatin1(c.limit));
            // A fresh record for each try: a start number left from an earlier one would hide that
            // a refusal had written something.
            ServerSettingsRecord saved;
            saved.MaximumNumbersOfConferenceRooms = 0;
            const bool ok = page->SaveConfig(&saved);
            if (c.message == 0) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(boxes.isEmpty());
                // Only the outer blanks go: " 100 " is stored as "100", while "007" keeps its
                // zeros.
                EXPECT_EQ(saved.NumberRangeStart.q(), QString::fromLatin1(c.start).trimmed());
                EXPECT_EQ(saved.MaximumNumbersOfConferenceRooms, c.savedLimit);
            } else {
                EXPECT_FALSE(ok);
                EXPECT_EQ(boxes, QStringList{LoadText(c.message).q()});
                // Asking the window for its focusWidget gives the child that last took the focus
                // in it, even when the window is not the active one.
                EXPECT_EQ(window->focusWidget(), window->findChild<QWidget*>(QString::fromLatin1(c.focus)));
                EXPECT_TRUE(saved.NumberRangeStart.IsEmpty()) << "nothing taken";
            }
        }
        // Ends the modal loop, so that DoModal returns and the checks after it run.
        qobject_cast<QDialog*>(window)->reject();
    });
    sheet.DoModal();
    EXPECT_FALSE(limitOnAtLoad) << "a limit of -1 is no limit";
    EXPECT_TRUE(limitAtLoad.isEmpty());
}

} // namespace
