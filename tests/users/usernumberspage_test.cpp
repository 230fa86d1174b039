// The numbers page on its own over a real store: removing marks a record and hides its public
// numbers, a check box change hides a number only when it differs, a removed number leaves the
// store when the user is saved, and a conference user stays within the server's rooms.
#include "userpagesfixture.h"
#include "../directory/pagedriving.h"

#include "directory/addnumbermappingwizard.h"
#include "users/usernumberswizardhook.h"

#include "users/userids.h"
#include "users/userfolder.h"
#include "users/userpropertiesmgrsecretary.h"
#include "users/configurefaxfwddlg.h"
#include "users/userpropfaxnumberspage.h"
#include "users/userpropnumberspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include <QAbstractItemView>

namespace {

// Controls of the number-mapping wizard (the directory's ids header clashes with the users' one).
constexpr int kWizardNumber = 537;
// Only the run that adds a range types into this control; the runs that add one number leave it
// alone.
constexpr int kWizardLastNumber = 538;
// One press on it makes the added number come back with Hide 1, as the 102 run below checks.
constexpr int kWizardVisible = 920;
// A combo box whose edit text is taken as the public number, so a number it does not offer can be
// typed.
constexpr int kWizardPublicNumber = 878;

// The control's widget wraps the item view, so the view is searched for among its descendants. The
// ID must belong to a control of the page, since the widget is used without a null check.
QAbstractItemView* View(CWnd* page, int id)
{
    return page->GetDlgItemWidget(id)->findChild<QAbstractItemView*>();
}

// Gives Anna two internal numbers with one public number each before a test loads her: 100 with
// 0301100 and 101 with 0301101. Tests that want other rows or settings write them before they call
// Loaded(), which reads the user from the store.
class NumbersPageTest : public UserPagesTest {
protected:
    void SetUp() override
    {
        UserPagesTest::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function only. Without
        // this check the inserts below would run although the base set-up had stopped early.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* n : {"100", "101"}) {
            const int id = store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING "InternalNumberID")"),
                                        {QString::fromLatin1(n), anna}).toInt();
            // The public number hangs on the internal number's new ID, which is why the first
            // insert returns it. Here RETURNING 1 merely gives Scalar() a value to read from an
            // insert.
            store.Scalar(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES (?, ?) RETURNING 1)"),
                         {QStringLiteral("0301") + QString::fromLatin1(n), id});
        }
    }
    // The result is -1 when the control has no view or the view no model, so that a missing list
    // cannot pass for an empty one, which gives 0.
    static int ListRows(QWidget* w)
    {
        auto* view = w->findChild<QAbstractItemView*>();
        return view && view->model() ? view->model()->rowCount() : -1;
    }
    // Gives the index in the vector, not the row in the list, or -1 when the number is not there.
    // State is not looked at, so a number marked as removed is found as well.
    static int Find(const std::vector<_InternalNumberDef>& numbers, const char* number)
    {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i].Number == CString(number))
                return static_cast<int>(i);
        return -1;
    }
};
// Each test of the suite runs once per store backend, with the backend's name at the end of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, NumbersPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(NumbersPageTest, RemovingMarksTheNumberAndHidesItsPublicNumbers)
{
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropNumbersPage>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    // A fatal assertion inside Show() ends only Show(). The wrapper stops the test as well, before
    // it touches controls that may not exist.
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_INTERNAL)), 2);
    EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_PUBLIC)), 2);
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_NUMBERS_REMOVE)->isEnabled());

    QAbstractItemView* internal = View(page, IDC_NUMBERS_INTERNAL);
    // Selecting through the selection model needs no mouse position. The Rows flag widens the
    // selection from the cell in column 0 to the whole row, and the selection is what enables
    // Remove.
    internal->selectionModel()->select(internal->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_NUMBERS_REMOVE)->isEnabled());
    Click(page, IDC_NUMBERS_REMOVE);
    // The list has lost the row, but the record stays in Numbers() with its removed bit, so that
    // the save still knows which row to delete. List rows and vector indexes no longer match from
    // here on, hence the search by number.
    const int removed = Find(page->Numbers(), "100");
    ASSERT_GE(removed, 0);
    EXPECT_TRUE(page->Numbers()[removed].State & NUMBER_STATE_REMOVED);
    EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_INTERNAL)), 1);
    EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_PUBLIC)), 1) << "its public number goes from the list";

    // OnKillActive() is what a property sheet asks before it leaves a page, and a page whose input
    // does not hold refuses it. The page's copy goes into the user record only after that, and the
    // record then into the store.
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    auto saved = SavedAndReloaded(*user);
    ASSERT_EQ(saved->InternalNumbers.size(), 1u);
    EXPECT_EQ(saved->InternalNumbers[0].Number, CString(L"101"));
    // Counted in the table itself: a row that had only lost its user would also be missing from
    // the reloaded record.
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '100')")).toInt(), 0);
}

// Removing a number a location names for its undeliverable calls asks first, naming the location;
// No keeps the number, Yes removes it and the save clears the location's setting. A number no
// setting names goes without a question.
TEST_P(NumbersPageTest, RemovingANumberALocationNamesAsksFirst)
{
    const int hundred = store.Scalar(QStringLiteral(R"(SELECT "InternalNumberID" FROM "internal_numbers" WHERE "Number" = '100')")).toInt();
    const int berlin = store.Scalar(QStringLiteral(R"(INSERT INTO "locations" ("Name", "InternalNumberIDForUndeliverableCalls") VALUES ('Berlin', ?) RETURNING "LocationID")"),
                                    {hundred}).toInt();
    // Reads the setting afresh on each call, since a case may clear it and the end of a pass may
    // point it at a new ID. Null means that the location names no number.
    const auto named = [&] {
        return store.Scalar(QStringLiteral(R"(SELECT "InternalNumberIDForUndeliverableCalls" FROM "locations" WHERE "LocationID" = ?)"), {berlin});
    };
    // `answer` is what the question gets, `asked` whether a question is expected at all, and
    // `removed` whether the number is gone afterwards.
    struct Case {
        const char* number;
        int answer;
        bool asked, removed;
    };
    // The order counts. The first case changes nothing, so the second starts from the same rows;
    // the second removes 100, which is then put back under a new ID. The third removes 101, which
    // no location names, so its answer is not used.
    for (const Case& c : {Case{"100", IDNO, true, false}, Case{"100", IDYES, true, true}, Case{"101", IDYES, false, true}}) {
        SCOPED_TRACE(std::string(c.number) + (c.answer == IDYES ? " yes" : " no"));
        // One side is a std::string, so the characters are compared and not the addresses of two
        // literals.
        const bool isNamed = c.number == std::string("100");
        auto user = Loaded(anna);
        auto* page = NewPage<CUserPropNumbersPage>();
        ASSERT_TRUE(page->SetData(user.get(), &access));
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        boxes.clear();
        answers = {c.answer};
        QAbstractItemView* internal = View(page, IDC_NUMBERS_INTERNAL);
        // The number is looked up by its text in column 1, because a number put back by an earlier
        // case has a new ID and need not stand in its old row.
        int row = 0;
        while (row < internal->model()->rowCount() && internal->model()->index(row, 1).data().toString() != QLatin1String(c.number))
            ++row;
        internal->selectionModel()->select(internal->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(page, IDC_NUMBERS_REMOVE);
        // Fatal, because boxes[0] is read next and must exist when a question was expected.
        ASSERT_EQ(boxes.size(), c.asked ? 1 : 0) << boxes.join(u'|').toStdString();
        if (c.asked) {
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("100"))) << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("Berlin"))) << boxes[0].toStdString();
        }
        EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_INTERNAL)), c.removed ? 1 : 2);
        ASSERT_TRUE(page->OnKillActive());
        page->SaveToUserData(user.get());
        auto saved = SavedAndReloaded(*user);
        EXPECT_EQ(saved->InternalNumbers.size(), c.removed ? 1u : 2u);
        // True for the second case alone: in the first the number stays, and in the third the
        // removed number is not the one the location names, so the setting still holds the ID of
        // 100.
        EXPECT_EQ(named().isNull(), c.removed && isNamed);
        // The page was handed a plain pointer to `user`, which is destroyed at the end of this
        // pass, so the sheet with the page goes first.
        sheet.reset();
        if (c.removed) {
            // The number back for the next case, named by the location again.
            const int id = store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID") VALUES (?, ?) RETURNING "InternalNumberID")"),
                                        {QString::fromLatin1(c.number), anna}).toInt();
            if (isNamed)
                store.Scalar(QStringLiteral(R"(UPDATE "locations" SET "InternalNumberIDForUndeliverableCalls" = ? WHERE "LocationID" = ? RETURNING 1)"),
                             {id, berlin});
        }
    }
}

// Both numbers start checked, which stands for Hide 0. Row 1 (101) is cleared and set again and
// must end as it began; row 0 (100) is only cleared and must be saved with Hide 1.
TEST_P(NumbersPageTest, CheckBoxHidesOnlyWhenItDiffers)
{
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropNumbersPage>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    QAbstractItemView* internal = View(page, IDC_NUMBERS_INTERNAL);
    QAbstractItemModel* model = internal->model();
    ASSERT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The sheet's window handle is its QWidget here, so the Apply button can be found below it by
    // object name.
    auto* apply = static_cast<QWidget*>(sheet->GetSafeHwnd())->findChild<QPushButton*>(QStringLiteral("sheetApply"));
    ASSERT_TRUE(apply);
    EXPECT_FALSE(apply->isEnabled()) << "the lists filled with their checks are no edit";
    // Cleared and set again: nothing changes.
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    // The one lasting difference: 100 goes from checked to unchecked, so Apply must be offered
    // from here on.
    model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(apply->isEnabled()) << "a number taken from the phonebooks offers Apply";
    ASSERT_TRUE(page->OnKillActive());
    const auto& numbers = page->Numbers();
    const int first = Find(numbers, "100");
    const int second = Find(numbers, "101");
    EXPECT_EQ(numbers[first].Hide, 1);
    EXPECT_TRUE(numbers[first].State & NUMBER_STATE_CHANGED);
    EXPECT_EQ(numbers[second].Hide, 0);
    // The changed bit tells of a difference from the loaded value, not of a box that was touched,
    // so the round trip on 101 leaves it unset.
    EXPECT_FALSE(numbers[second].State & NUMBER_STATE_CHANGED);
    page->SaveToUserData(user.get());
    auto saved = SavedAndReloaded(*user);
    EXPECT_EQ(saved->InternalNumbers[Find(saved->InternalNumbers, "100")].Hide, 1);
}

// Runs the wizard four times on one page: a single number, a range, a cancelled run and a public
// number for a listed one. The runs build on each other, so the row counts further down are sums
// over all of them.
TEST_P(NumbersPageTest, AddsNumbersThroughTheNumberMappingWizard)
{
    const int group = store.Scalar(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name") VALUES ('ISDN') RETURNING "PortBundleID")")).toInt();
    const int trunk = store.Scalar(QStringLiteral(R"(INSERT INTO "ports" ("PortBundleID", "Name") VALUES (?, 'S0-1') RETURNING "PortID")"),
                                   {group}).toInt();
    // The range covers +49 30 2 0000 to +49 30 2 0999. The wizard draws on it for public numbers,
    // so it has to be stored before the page is used.
    store.Scalar(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber", )"
                                R"("TailNumberStart", "TailNumberEnd") VALUES (?, 0, '+49', '30', '2', '0000', '0999') RETURNING 1)"),
                 {trunk});
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropNumbersPage>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    // The directory hands its wizard in when its node kinds register.
    CUserNumbersWizardHook::Set(&CAddNumberMappingWizard::RunForNumbersPage);
    // Fax numbers are added only once the fax server is set up.
    auto* faxPage = NewPage<CUserPropFaxNumbersPage>();
    ASSERT_TRUE(faxPage->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page, faxPage}));
    // Page indexes follow the order given to Show(): 1 is the fax page, 0 the numbers page.
    sheet->SetActivePage(1);
    EXPECT_FALSE(faxPage->GetDlgItemWidget(IDC_NUMBERS_ADD)->isEnabled());
    sheet->SetActivePage(0);
    // Unlike Remove, these need no selected row.
    for (int id : {IDC_NUMBERS_ADD, IDC_NUMBERS_ADD_RANGE, IDC_NUMBERS_ADD_PUBLIC})
        EXPECT_TRUE(page->GetDlgItemWidget(id)->isEnabled()) << id;

    // One number with the public number that ends with it, hidden.
    onDialog = [](QWidget* w, qmfc::ModalKind kind) {
        // The handler also gets modal windows of other kinds, which have none of these controls,
        // so it acts on wizards alone. An unexpected message box shows up in `boxes`, which is
        // checked after the click.
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Type(w, kWizardNumber, QStringLiteral("102"));
        Press(w, kWizardVisible);
        Press(w, ID_WIZNEXT);
        Press(w, ID_WIZFINISH);
    };
    Click(page, IDC_NUMBERS_ADD);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // A range of three.
    onDialog = [](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        // Both ends belong to the range: 110 to 112 adds 110, 111 and 112.
        Type(w, kWizardNumber, QStringLiteral("110"));
        Type(w, kWizardLastNumber, QStringLiteral("112"));
        Press(w, ID_WIZNEXT);
        Press(w, ID_WIZFINISH);
    };
    Click(page, IDC_NUMBERS_ADD_RANGE);
    // A cancelled wizard changes nothing.
    onDialog = [](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Type(w, kWizardNumber, QStringLiteral("120"));
        Press(w, IDCANCEL);
    };
    Click(page, IDC_NUMBERS_ADD);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Two from the store, one from the first run, three from the range and none from the cancelled
    // run: 2 + 1 + 3 = 6.
    EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_INTERNAL)), 6);
    ASSERT_EQ(Find(page->Numbers(), "120"), -1);
    const int added = Find(page->Numbers(), "102");
    ASSERT_GE(added, 0);
    // Compared for equality, not for a bit: a number added as hidden is simply new and does not
    // carry the changed bit too.
    EXPECT_EQ(page->Numbers()[added].State, NUMBER_STATE_NEW);
    EXPECT_EQ(page->Numbers()[added].Hide, 1);
    ASSERT_EQ(page->Numbers()[added].PublicNumbers.size(), 1u);
    // Country code, area code, head number and a tail of four digits that ends with the internal
    // number: +49, 30, 2 and 0102 give +493020102.
    EXPECT_EQ(page->Numbers()[added].PublicNumbers[0].Number, CString(L"+493020102"));

    // A public number for a listed number (the first offered is 100).
    onDialog = [](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        // The first page is left as it stands, so the new number goes to the internal number it
        // offers, 100. The combo box is reached only after Next.
        Press(w, ID_WIZNEXT);
        auto* combo = qobject_cast<QComboBox*>(PageControl(w, kWizardPublicNumber));
        ASSERT_TRUE(combo);
        combo->setEditText(QStringLiteral("+493020500"));
        Press(w, ID_WIZFINISH);
    };
    Click(page, IDC_NUMBERS_ADD_PUBLIC);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Two from the store, one each for 102, 110, 111 and 112, and the one typed for 100.
    EXPECT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_PUBLIC)), 2 + 4 + 1);

    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    auto saved = SavedAndReloaded(*user);
    EXPECT_EQ(saved->InternalNumbers.size(), 6u);
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT "Hide" FROM "internal_numbers" WHERE "Number" = '102')")).toInt(), 1);
    // One public number for each of the three in the range; the join shows that each row was
    // stored with the ID its new internal number got.
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" p JOIN "internal_numbers" i ON )"
                                          R"(i."InternalNumberID" = p."InternalNumberID" WHERE i."Number" IN ('110', '111', '112'))")).toInt(), 3);
    // 100 keeps its stored 0301100 and gains +493020500.
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "public_numbers" p JOIN "internal_numbers" i ON )"
                                          R"(i."InternalNumberID" = p."InternalNumberID" WHERE i."Number" = '100')")).toInt(), 2);
}

// With a limit of 1, Anna's two numbers are one too many and OnApply() refuses. Once one is marked
// as removed it passes, although the record is still in the page's copy, so removed numbers do not
// count.
TEST_P(NumbersPageTest, ConferenceUserWithinTheServersRooms)
{
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "ConferenceUser" = 1 WHERE "UserID" = ? RETURNING 1)"), {anna});
    store.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Config"), QStringLiteral("MaximumNumbersOfConferenceRooms"),
                        QStringLiteral("1"));
    auto user = Loaded(anna);
    ASSERT_TRUE(user->ConferenceUser);
    auto* page = NewPage<CUserPropNumbersPage>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    EXPECT_FALSE(page->OnApply());
    EXPECT_EQ(boxes, QStringList{Text(IDS_NUMBERS_CONFERENCE_LIMIT)});
    QAbstractItemView* internal = View(page, IDC_NUMBERS_INTERNAL);
    internal->selectionModel()->select(internal->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(page, IDC_NUMBERS_REMOVE);
    // The refusal above is still in the list and would hide whether the second OnApply() brings a
    // box of its own.
    boxes.clear();
    EXPECT_TRUE(page->OnApply());
    EXPECT_TRUE(boxes.isEmpty());
}

// Here the limit equals the two numbers Anna has. The added third is refused by OnApply(), not by
// the wizard, and removing it again brings the count back to two.
TEST_P(NumbersPageTest, AConferenceUserAtTheLimitCannotKeepAnAddedNumber)
{
    store.Scalar(QStringLiteral(R"(UPDATE "users" SET "ConferenceUser" = 1 WHERE "UserID" = ? RETURNING 1)"), {anna});
    store.SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Config"), QStringLiteral("MaximumNumbersOfConferenceRooms"),
                        QStringLiteral("2"));
    // The hook has to be set before Add is clicked. Setting it here keeps the test from relying on
    // another one that ran earlier.
    CUserNumbersWizardHook::Set(&CAddNumberMappingWizard::RunForNumbersPage);
    auto user = Loaded(anna);
    auto* page = NewPage<CUserPropNumbersPage>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    // Two numbers at a limit of 2 pass: the limit itself is still allowed.
    EXPECT_TRUE(page->OnApply());
    onDialog = [](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Type(w, kWizardNumber, QStringLiteral("102"));
        Press(w, ID_WIZNEXT);
        Press(w, ID_WIZFINISH);
    };
    Click(page, IDC_NUMBERS_ADD);
    // Fatal, because row 2, where the added number stands, is selected further down.
    ASSERT_EQ(ListRows(page->GetDlgItemWidget(IDC_NUMBERS_INTERNAL)), 3);
    boxes.clear();
    EXPECT_FALSE(page->OnApply());
    EXPECT_EQ(boxes, QStringList{Text(IDS_NUMBERS_CONFERENCE_LIMIT)});
    QAbstractItemView* internal = View(page, IDC_NUMBERS_INTERNAL);
    internal->selectionModel()->select(internal->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(page, IDC_NUMBERS_REMOVE);
    boxes.clear();
    EXPECT_TRUE(page->OnApply());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(Find(page->Numbers(), "102"), 2) << "the added number stays in the copy, marked removed";
    EXPECT_TRUE(page->Numbers()[2].State & NUMBER_STATE_REMOVED);
}

TEST_P(NumbersPageTest, FaxNumbersGetTheFaxClientForwardingAndKeepTheirHideFlags)
{
    // Stored with Hide 1, so that a page which reset the flag on saving would show up in the last
    // check.
    store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber", "Hide") VALUES ('190', ?, 1, 1) RETURNING 1)"),
                 {anna});
    auto user = Loaded(anna);
    // With the record's forwardings emptied first, the single entry found after the save must come
    // from the page.
    user->FaxForwardings.clear();
    auto* page = NewPage<CUserPropFaxNumbersPage>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    ASSERT_EQ(View(page, IDC_NUMBERS_INTERNAL)->model()->rowCount(), 1) << "the fax number only";
    ASSERT_TRUE(page->OnKillActive());
    page->SaveToUserData(user.get());
    ASSERT_EQ(user->FaxForwardings.size(), 1u);
    EXPECT_EQ(user->FaxForwardings[0].Type, 0);
    // An ID of -1 marks an entry that has no row in the store yet.
    EXPECT_EQ(user->FaxForwardings[0].FaxForwardingID, -1);
    for (const _InternalNumberDef& n : user->InternalNumbers) {
        if (n.Number == CString(L"190")) {
            EXPECT_EQ(n.Hide, 1) << "never changed by the fax numbers page";
        }
    }
}

class FaxForwardingDialogTest : public UserPagesTest {
protected:
    // Runs the dialog over the forwardings; `drive` acts on it before OK.
    std::vector<_FaxForwardingDef> Run(const std::vector<_FaxForwardingDef>& in, std::function<void(QWidget*)> drive)
    {
        // `drive` is captured by value, because onDialog keeps the handler after Run() has
        // returned and its parameter is gone.
        onDialog = [drive](QWidget* w, qmfc::ModalKind) {
            // A test may pass {} to press OK only; calling an empty std::function would throw.
            if (drive)
                drive(w);
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
        CConfigureFaxFwdDlg dialog;
        dialog.SetForwardings(in, &access);
        std::vector<_FaxForwardingDef> out;
        // DoModal() blocks until the handler has pressed OK. With another result the forwardings
        // are not fetched and the returned list stays empty.
        if (dialog.DoModal() == IDOK)
            dialog.GetForwardings(&out);
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, FaxForwardingDialogTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(FaxForwardingDialogTest, ClearedAndEmptyGivesTheFaxClientUnknownFormatsSaveAsTiff)
{
    // The input is one fax client entry, Type 0, which shows as the checked box. Clearing it
    // leaves nothing, yet the dialog returns a Type 0 entry again, so a user is not left without a
    // forwarding.
    auto out = Run({{7, 0, CString(), CString()}}, [](QWidget* w) {
        auto* client = w->findChild<QCheckBox*>(QStringLiteral("IDC_FAXFWD_CLIENT"));
        ASSERT_TRUE(client && client->isChecked());
        client->click();
    });
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Type, 0);
    EXPECT_EQ(out[0].FaxForwardingID, -1) << "every entry comes back as new";

    // Two mail entries, Type 1, passed through with OK alone. JPEG is not a format the dialog
    // knows and comes back as TIFF, while PDF stays. Since the list is not empty, no fax client
    // entry joins them.
    out = Run({{8, 1, CString(L"JPEG"), CString(L"a@b.example")}, {9, 1, CString(L"PDF"), CString(L"c@d.example")}}, {});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Data, CString(L"TIFF"));
    EXPECT_EQ(out[1].Data, CString(L"PDF"));
    EXPECT_EQ(out[1].Address, CString(L"c@d.example"));
}

TEST_P(FaxForwardingDialogTest, AddressesTable)
{
    const struct {
        const char* address;
        // Valid here means exactly one @ with text on both sides: "@pbx.example" lacks the part
        // before it, "anna@" the part after it, "a@b@c" has two and "anna" none.
        bool valid;
    } cases[] = {{"anna@pbx.example", true}, {"@pbx.example", false}, {"anna@", false}, {"a@b@c", false}, {"anna", false}};
    for (const auto& c : cases) {
        boxes.clear();
        // Capturing `c` by reference is enough, as the dialog opens and closes within Run(),
        // inside the same pass.
        auto out = Run({}, [&](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("IDC_FAXFWD_ADDRESS"))->setText(QString::fromLatin1(c.address));
            // Index 2 is the TIFF+PDF entry, as the check on the returned Data shows.
            w->findChild<QComboBox*>(QStringLiteral("IDC_FAXFWD_FORMAT"))->setCurrentIndex(2);
            w->findChild<QPushButton*>(QStringLiteral("IDC_FAXFWD_ADD_MAIL"))->click();
        });
        // Only mail entries are counted: without one the dialog can still return a fax client
        // entry, so the size of the list would not tell whether the address was taken.
        const auto mails = std::count_if(out.begin(), out.end(), [](const _FaxForwardingDef& f) { return f.Type == 1; });
        EXPECT_EQ(mails, c.valid ? 1 : 0) << c.address;
        EXPECT_EQ(boxes, c.valid ? QStringList() : QStringList{Text(IDS_FAXFWD_ADDRESS_INVALID)}) << c.address;
        if (c.valid) {
            EXPECT_EQ(out.back().Data, CString(L"TIFF+PDF"));
        }
    }
}

class MgrSecretaryPageTest : public UserPagesTest {
protected:
    // The page over the user's record, shown, with the users the node lists.
    CUserPropertiesMgrSecretary* ShownPage(CUserData* user, std::vector<std::pair<int, QString>> listed)
    {
        auto* page = NewPage<CUserPropertiesMgrSecretary>();
        // ASSERT_ macros need a function that returns void, so a failure here is only recorded and
        // the page is returned all the same. Callers check HasFailure() before they use it.
        EXPECT_TRUE(page->SetData(user, &access));
        // The list is captured by value, because the page keeps the source after this function has
        // returned.
        page->SetSelectionSource([listed](std::vector<UserSelectionEntry>* out) {
            for (const auto& [id, name] : listed) {
                UserSelectionEntry e;
                e.userId = id;
                e.name = CString(name);
                out->push_back(e);
            }
        });
        Show({page});
        return page;
    }
    // Pairs the page's user with the first user the wizard offers as secretary, without name keys.
    void AddSecretary(CUserPropertiesMgrSecretary* page)
    {
        // The handler stays set after the click, so a caller must replace it before it opens a
        // wizard that takes other steps.
        onDialog = [](QWidget* w, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard)
                return;
            Press(w, ID_WIZNEXT);
            Press(w, IDC_MSW_NAME_KEYS);
            Press(w, ID_WIZNEXT);
            Press(w, ID_WIZFINISH);
        };
        Click(page, IDC_MGR_ADD_SECRETARY);
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, MgrSecretaryPageTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(MgrSecretaryPageTest, ManagersInReverseOrderOneSecretaryAndApplyFirst)
{
    auto user = Loaded(anna);
    // Each pair is a user and the kind of relation: kind 1 fills the managers list, kind 2 the
    // secretaries list. 11, 12 and 13 therefore show as 13, 12, 11, and 14 is the one secretary.
    // 99 is not among the users the source gives, so it gets no row.
    user->SpecialRelations = {{11, 1}, {12, 1}, {13, 1}, {14, 2}, {99, 1}};
    auto* page = NewPage<CUserPropertiesMgrSecretary>();
    ASSERT_TRUE(page->SetData(user.get(), &access));
    page->SetSelectionSource([](std::vector<UserSelectionEntry>* out) {
        for (int id : {11, 12, 13, 14}) {
            UserSelectionEntry e;
            e.userId = id;
            e.name = CString(QStringLiteral("User %1").arg(id));
            out->push_back(e);
        }
    });
    ASSERT_NO_FATAL_FAILURE(Show({page}));
    QAbstractItemView* managers = View(page, IDC_MGR_MANAGERS);
    ASSERT_EQ(managers->model()->rowCount(), 3) << "a relation to a user who is gone shows no row";
    EXPECT_EQ(managers->model()->index(0, 0).data().toString(), QStringLiteral("User 13"));
    EXPECT_EQ(managers->model()->index(2, 0).data().toString(), QStringLiteral("User 11"));
    // The first row is selected as soon as the page shows.
    EXPECT_TRUE(managers->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(View(page, IDC_MGR_SECRETARIES)->model()->rowCount(), 1);
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_MGR_ADD_SECRETARY)->isEnabled()) << "one secretary at most";
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_MGR_REMOVE_SECRETARY)->isEnabled());
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_MGR_ADD_MANAGER)->isEnabled());

    // Nothing is pending yet, so the click passes without the request to apply first.
    Click(page, IDC_MGR_ADD_MANAGER);
    EXPECT_TRUE(boxes.isEmpty());
    // Another page of the sheet changed the record: pairing waits for Apply.
    page->SetModified(TRUE);
    // Adding a secretary is left out: its button is disabled while there is one, and a click on it
    // would bring no box. The other three give one box each.
    for (int id : {IDC_MGR_ADD_MANAGER, IDC_MGR_REMOVE_MANAGER, IDC_MGR_REMOVE_SECRETARY})
        Click(page, id);
    EXPECT_EQ(boxes, QStringList(3, Text(IDS_MGR_APPLY_FIRST)));
}

TEST_P(MgrSecretaryPageTest, AddingAndRemovingASecretaryThroughTheWizards)
{
    auto user = Loaded(anna);
    CUserPropertiesMgrSecretary* page = ShownPage(user.get(), {{anna, QStringLiteral("Anna")}, {bernd, QStringLiteral("Bernd")}});
    ASSERT_FALSE(HasFailure());
    AddSecretary(page);
    // The wizard reports success in a message box, so here one box is the expected result and not
    // an error.
    EXPECT_EQ(boxes, QStringList{Text(IDS_MSW_DONE)});
    QAbstractItemView* secretaries = View(page, IDC_MGR_SECRETARIES);
    ASSERT_EQ(secretaries->model()->rowCount(), 1);
    EXPECT_EQ(secretaries->model()->index(0, 0).data().toString(), QStringLiteral("Bernd"));
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_MGR_ADD_SECRETARY)->isEnabled());

    boxes.clear();
    onDialog = [](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard)
            return;
        Press(w, ID_WIZNEXT);
        Press(w, ID_WIZFINISH);
    };
    Click(page, IDC_MGR_REMOVE_SECRETARY);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(secretaries->model()->rowCount(), 0);
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_MGR_ADD_SECRETARY)->isEnabled());
    // Both users are read from the store again, without a save by the test: the removal wizard
    // writes by itself and ends the pairing on both sides.
    EXPECT_TRUE(Loaded(anna)->SpecialRelations.empty());
    EXPECT_TRUE(Loaded(bernd)->SpecialRelations.empty());
}

// Another console deleted the secretary: the removal is refused, whether the click finds the
// secretary gone or Finish does, and the page then lists what the store holds, without reading
// the page's user again (what the record holds stays).
TEST_P(MgrSecretaryPageTest, ARefusedRemovalShowsTheSecretaryGoneAndKeepsTheRecord)
{
    enum class Deleted { BeforeTheClick, BeforeFinish };
    std::vector<std::unique_ptr<CUserData>> records; // as long as the pages that show them
    for (Deleted when : {Deleted::BeforeTheClick, Deleted::BeforeFinish}) {
        SCOPED_TRACE(when == Deleted::BeforeTheClick ? "deleted before the click" : "deleted before Finish");
        // Each pass needs its own secretary, as the pass deletes the user. The second pairing also
        // depends on the first pass leaving Anna without a secretary, since Add is disabled while
        // she has one.
        const int secretary = AddUser(when == Deleted::BeforeTheClick ? QStringLiteral("Carl") : QStringLiteral("Dora"));
        records.push_back(Loaded(anna));
        CUserData* user = records.back().get();
        // The node's list, not yet refreshed: it still holds the deleted secretary.
        CUserPropertiesMgrSecretary* page = ShownPage(user, {{anna, QStringLiteral("Anna")}, {secretary, QStringLiteral("Secretary")}});
        ASSERT_FALSE(HasFailure());
        AddSecretary(page);
        QAbstractItemView* secretaries = View(page, IDC_MGR_SECRETARIES);
        ASSERT_EQ(secretaries->model()->rowCount(), 1) << boxes.join(u'|').toStdString();

        // The comment is set in memory only and serves as a marker: reading the record from the
        // store again would overwrite it.
        const auto deleteSecretary = [&] {
            store.Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = ? RETURNING 1)"), {secretary});
            user->Comment = L"not yet applied";
        };
        if (when == Deleted::BeforeTheClick)
            deleteSecretary();
        onDialog = [&](QWidget* w, qmfc::ModalKind kind) {
            if (kind != qmfc::ModalKind::Wizard)
                return;
            Press(w, ID_WIZNEXT);
            // The wizard has opened and moved on while the secretary still existed, so only Finish
            // can find the user gone.
            if (when == Deleted::BeforeFinish)
                deleteSecretary();
            Press(w, ID_WIZFINISH);
        };
        boxes.clear();
        Click(page, IDC_MGR_REMOVE_SECRETARY);
        // One box in both cases, whichever step notices the deletion.
        EXPECT_EQ(boxes.size(), 1) << "the refusal";
        EXPECT_EQ(secretaries->model()->rowCount(), 0) << "the deleted secretary is not listed";
        EXPECT_TRUE(page->GetDlgItemWidget(IDC_MGR_ADD_SECRETARY)->isEnabled());
        EXPECT_EQ(user->Comment, CString(L"not yet applied")) << "the record is not read again";
        boxes.clear();
        // The handler holds references to this pass's variables, so it must not outlive the pass.
        onDialog = nullptr;
    }
}

} // namespace
