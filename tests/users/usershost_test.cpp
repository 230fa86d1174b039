// The users node through the console host with the real module and a real store: the users in
// twenty columns, forwarding targets by their owner's name, a refresh that takes a deleted user
// away and shows a changed one, and names sorted without regard to case.
#include "usershostfixture.h"
#include "console/quadrelexternalaccess.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/storeclient/cmsession.h"
#include "users/userids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QSlider>
#include <QComboBox>
#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

// The helpers write straight to the store and bypass the console, so a test puts its rows in
// before it opens the node, or has the list read again afterwards.
class UsersHostTest : public UsersHostFixture {
protected:
    // `columns` is a comma-separated list of quoted column names without a leading comma, and
    // `values` must hold one value for each of them in the same order. Bernd's call, with FaxType
    // and Locked and the values 2 and 1, becomes an insert into ("Name", "FaxType", "Locked") with
    // three placeholders. The return value is the new row's UserID.
    int AddUser(const QString& name, const QString& columns = {}, const QVariantList& values = {})
    {
        QString marks;
        // The placeholders are counted from the values and not from the column text, so a mismatch
        // between the two shows up as a refused statement.
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        // The name is bound first because "Name" stands first in the column list; the further
        // values are appended one by one behind it.
        QVariantList binds{name};
        binds << values;
        // RETURNING makes the insert yield a row, so Id can read the new key from the same
        // statement on both backends.
        return Id(QStringLiteral(R"(INSERT INTO "users" ("Name"%1) VALUES (?%2) RETURNING "UserID")")
                      .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, marks),
                  binds);
    }
    void AddNumber(const QString& number, int userId)
    {
        Id(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "UserID", "IsFaxNumber") VALUES (?, ?, 0) RETURNING "InternalNumberID")"),
           {number, userId});
    }
    // The demo's users: forwardings to a colleague, to the voicemail and to an unknown number, a
    // locked fax user, and one with a long numbers text.
    void AddDemoUsers()
    {
        const int berlin = Id(QStringLiteral(R"(INSERT INTO "locations" ("Name") VALUES ('Berlin') RETURNING "LocationID")"));
        // The forwardings are stored as plain text, so 201 can be named here although Bernd and
        // his number are added only further down. The three targets cover a number with an owner,
        // the voicemail word and a number without an owner.
        const int anna = AddUser(QStringLiteral("Anna"),
                                 QStringLiteral(R"("Comment", "LocationID", "DefaultFwd", "DefaultFwdNum", "FwdOnBusy", "FwdOnBusyNumber",
                                    "FwdOnNoAnswer", "FwdOnNoAnswerNumber")"),
                                 {QStringLiteral("Reception"), berlin, 1, QStringLiteral("201"), 1, QStringLiteral("voicemail"), 1,
                                  QStringLiteral("999")});
        AddNumber(QStringLiteral("100"), anna);
        AddNumber(QStringLiteral("101"), anna);
        const int bernd = AddUser(QStringLiteral("Bernd"), QStringLiteral(R"("FaxType", "Locked")"), {2, 1});
        AddNumber(QStringLiteral("200"), bernd);
        AddNumber(QStringLiteral("201"), bernd);
        const int many = AddUser(QStringLiteral("Carla"));
        // 30 numbers of four digits joined with ", ": 178 characters.
        for (int i = 0; i < 30; ++i)
            AddNumber(QString::number(3000 + i), many);
    }
    // Finds the node by its shown text and selects it, which fills the result list the tests read.
    // Returns 0 when the server has no child of that text, so callers assert on the result.
    HSCOPEITEM OpenUsers()
    {
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == QStringLiteral("Users")) {
                host->SelectScopeItem(c);
                // Queued events are run before returning, so that callers read a list that has
                // settled.
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // Compares the first column exactly, case included, and returns the first match or -1. The
    // index holds only until the list is sorted or read again, so tests look it up anew.
    int RowOf(const QString& name) const
    {
        for (int i = 0; i < host->ResultRowCount(); ++i)
            if (host->ResultText(i, 0) == name) return i;
        return -1;
    }
};

// Runs each test of the suite once per backend, with the backend's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Stores, UsersHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(UsersHostTest, ListsTheUsersInTwentyColumns)
{
    AddDemoUsers();
    ASSERT_TRUE(OpenUsers());
    ASSERT_EQ(host->ResultColumnCount(), 20);
    const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Internal numbers"), QStringLiteral("Public numbers")};
    for (int i = 0; i < headers.size(); ++i)
        EXPECT_EQ(host->ResultColumnTitle(i), headers[i]);
    EXPECT_EQ(host->ResultColumnWidth(15), 220) << "the comment column's width";
    ASSERT_EQ(host->ResultRowCount(), 3);

    // Rows are found by name, so these checks don't depend on the order of the list.
    const int anna = RowOf(QStringLiteral("Anna"));
    ASSERT_GE(anna, 0);
    EXPECT_EQ(host->ResultText(anna, 1), QStringLiteral("100, 101"));
    EXPECT_EQ(host->ResultText(anna, 3), QStringLiteral("Berlin"));
    EXPECT_EQ(host->ResultText(anna, 6), QStringLiteral("No")) << "not logged on";
    // Column 8 is the default forwarding: 201 is stored, and the owner's name is shown in its
    // place. Columns 9 and 10 hold the no-answer and the busy target, in the opposite order to the
    // insert in AddDemoUsers.
    EXPECT_EQ(host->ResultText(anna, 8), QStringLiteral("Bernd")) << "forwarded to a number of Bernd's";
    EXPECT_EQ(host->ResultText(anna, 9), QStringLiteral("999")) << "a number nobody owns";
    EXPECT_EQ(host->ResultText(anna, 10), QStringLiteral("Voicemail"));
    // Anna's row sets no "Locked" value and shows Yes here; Bernd's sets it to 1 and shows No, so
    // the column is the inverse of the stored flag.
    EXPECT_EQ(host->ResultText(anna, 13), QStringLiteral("Yes"));
    EXPECT_EQ(host->ResultText(anna, 15), QStringLiteral("Reception"));
    EXPECT_EQ(host->ResultText(anna, 16), QStringLiteral("0 KB"));

    const int bernd = RowOf(QStringLiteral("Bernd"));
    ASSERT_GE(bernd, 0);
    EXPECT_EQ(host->ResultText(bernd, 13), QStringLiteral("No")) << "locked";
    // Carla's joined numbers are too long for the cell, which then shows three dots alone and no
    // shortened list.
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("Carla")), 1), QStringLiteral("..."));
}

TEST_P(UsersHostTest, RefreshTakesADeletedUserAwayAndShowsANewOne)
{
    AddDemoUsers();
    const HSCOPEITEM users = OpenUsers();
    ASSERT_TRUE(users);
    ASSERT_EQ(host->ResultRowCount(), 3);
    // The numbers go before their user, so that no number row is left pointing at a user that is
    // gone.
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "internal_numbers" WHERE "UserID" IN (SELECT "UserID" FROM "users" WHERE "Name" = 'Carla'))"));
    fixture->Scalar(QStringLiteral(R"(DELETE FROM "users" WHERE "Name" = 'Carla')"));
    // Two users come for the one that goes, so the count changes from 3 to 4 and a list that
    // merely swapped one row for another would fail.
    AddUser(QStringLiteral("Dora"));
    AddUser(QStringLiteral("Emil"));
    fixture->Scalar(QStringLiteral(R"(UPDATE "users" SET "Comment" = 'Front desk' WHERE "Name" = 'Anna')"));
    // A refresh of the shown node, as its verb does.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    QStringList names;
    for (int i = 0; i < host->ResultRowCount(); ++i)
        names << host->ResultText(i, 0);
    // Sorted here because this test is about which rows are present, not about their order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Dora"), QStringLiteral("Emil")}));
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("Anna")), 15), QStringLiteral("Front desk")) << "a changed row shows its change";
    // Bernd was not touched, so his row must come through the refresh with its old content.
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("Bernd")), 13), QStringLiteral("No"));
}

TEST_P(UsersHostTest, SortsByNameWithoutRegardToCase)
{
    // The names go in unsorted, so the expected order can't come from the order of insertion.
    // Plain text order would put "10" before "9" and "Bernd" before "anna".
    for (const char* name : {"carla", "Bernd", "anna", "bert", "10", "9"})
        AddUser(QString::fromLatin1(name));
    ASSERT_TRUE(OpenUsers());
    // Reads the list afresh on each call, which lets the same lambda serve before and after the
    // click.
    const auto names = [this] {
        QStringList shown;
        for (int i = 0; i < host->ResultRowCount(); ++i)
            shown << host->ResultText(i, 0);
        return shown;
    };
    // The list opens in ascending order of its first column; a click turns it round.
    const QStringList ascending{"9", "10", "anna", "Bernd", "bert", "carla"};
    EXPECT_EQ(names(), ascending) << names().join(u'|').toStdString();
    host->ClickColumn(0);
    QApplication::processEvents();
    // No two of the names compare as equal, so descending order is the exact reverse of ascending.
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(names(), descending) << names().join(u'|').toStdString();
}

} // namespace

// Apply in each of a user's modal sheets saves at once, whether the sheet was opened from the
// user's context menu or from the console sheet's main page: a control changed on the sheet's
// first page offers Apply, is in the store after it, and Cancel afterwards takes nothing back.
TEST_P(UsersHostTest, ApplyInEveryModalSheetSavesAtOnce)
{
    fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    AddDemoUsers();
    // Rights profiles to choose between on the rights sheet.
    for (const char* profile : {"Desk", "Reception"})
        Id(QStringLiteral(R"(INSERT INTO "access_profiles" ("Name") VALUES (?) RETURNING "ProfileID")"), {QString::fromLatin1(profile)});
    ASSERT_TRUE(OpenUsers());
    const int anna = Id(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = 'Anna')"));
    // What the store holds of Anna, every column of her rows.
    const auto stored = [&] {
        // Flattens the rows of three tables into one list of texts, so two snapshots can be
        // compared with a single test. A table without a row for Anna adds nothing, which means
        // that a save that creates her first row there counts as a change too.
        QStringList values;
        for (const char* table : {"users", "user_client_config", "fax_client_settings"}) {
            // A table name can't be bound as a value, so it is put into the text; it comes from
            // the fixed list above.
            QSqlQuery q = fixture->RawSession()->Exec(QStringLiteral(R"(SELECT * FROM "%1" WHERE "UserID" = ?)").arg(QLatin1String(table)), {anna});
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    // A NULL is told apart from 0: PostgreSQL hands it over as a typed 0.
                    values << (q.isNull(i) ? QStringLiteral("<null>")
                               : q.value(i).metaType().id() == QMetaType::QByteArray ? q.value(i).toByteArray().toHex()
                                                                                     : q.value(i).toString());
        }
        return values;
    };
    // Changes the first control of the sheet's page the administrator can change (a check box,
    // else a slider, else a list box), applies, notes whether the store changed, then cancels.
    QStringList sheets, unsaved;
    // The second argument is a null pointer that serves only to deduce the control class. Hidden
    // and disabled controls are passed over, as are those without a `controlId` property, which
    // keeps a view's inner helper widgets out.
    const auto firstOf = [](QWidget* window, auto* type) {
        using Control = std::remove_pointer_t<decltype(type)>;
        for (Control* c : window->findChildren<Control*>()) {
            bool choice = true;
            // Only a list box has count(), so the test is compiled for that class alone. With
            // fewer than two entries there would be no other entry to choose.
            if constexpr (std::is_same_v<Control, QComboBox>)
                choice = c->count() > 1;
            if (c->isVisible() && c->isEnabled() && c->property("controlId").isValid() && choice)
                return c;
        }
        // The cast gives this return the same type as the one in the loop, which the deduced
        // return type needs.
        return static_cast<Control*>(nullptr);
    };
    // The order matters: the snapshot before the change, then the change, Apply, a second
    // snapshot, Cancel and a last look at the store.
    const auto applyOnce = [&](QWidget* window) {
        auto* apply = window->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
        if (!apply)
            return;
        // Noted before a control is looked for, so a sheet with nothing to change still counts in
        // the total and is reported in `unsaved`.
        sheets << window->windowTitle();
        const QStringList before = stored();
        if (QCheckBox* box = firstOf(window, static_cast<QCheckBox*>(nullptr))) {
            // click() sends the signals of a user's click; setting the state directly would leave
            // out clicked().
            box->click();
        } else if (QSlider* slider = firstOf(window, static_cast<QSlider*>(nullptr))) {
            // At its maximum a slider can't go up, so it steps down there; otherwise the step
            // would change nothing.
            slider->triggerAction(slider->value() < slider->maximum() ? QAbstractSlider::SliderSingleStepAdd
                                                                       : QAbstractSlider::SliderSingleStepSub);
        } else if (QComboBox* list = firstOf(window, static_cast<QComboBox*>(nullptr))) {
            // Moves from entry 0 to 1 and from elsewhere to 0, so the choice differs from the one
            // before.
            list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
            // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(),
            // so it is sent by hand.
            emit list->activated(list->currentIndex());
        } else {
            unsaved << window->windowTitle() + QStringLiteral(": nothing to change");
            // The sheet is still open at this point; the modal driver rejects it after this lambda
            // returns.
            return;
        }
        qmfc::ProcessPending();
        EXPECT_TRUE(apply->isEnabled()) << window->windowTitle().toStdString() << ": a change offers Apply";
        apply->click();
        qmfc::ProcessPending();
        const QStringList applied = stored();
        window->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
        qmfc::ProcessPending();
        // A sheet fails in two ways: Apply left the store as it was, or Cancel changed what Apply
        // had stored.
        if (applied == before || stored() != applied)
            unsaved << window->windowTitle();
    };
    // The driver is called for each modal window while the call that opened it is still waiting,
    // so it has to close the window before that call can return.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::PropertySheet)
            applyOnce(window);
        // Closes what is still open: message boxes, other dialogs and a sheet that applyOnce left
        // early. A sheet already cancelled is no longer visible and is left alone.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    });
    for (const char* path : {"Properties/Administration...", "Properties/Keys...", "Properties/Skins and Tones...",
                             "Properties/Fax Client...", "Rights..."}) {
        // The row is looked up and selected again for each sheet, since the save before it may
        // have rebuilt the list.
        host->SelectResultRows({RowOf(QStringLiteral("Anna"))});
        QApplication::processEvents();
        std::unique_ptr<QMenu> menu(host->BuildContextMenu());
        // An expectation and not an assertion, so that one missing menu entry doesn't keep the
        // other sheets from being tried.
        EXPECT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QString::fromLatin1(path))) << path;
        QApplication::processEvents();
    }
    // The same sheets from the console sheet's main page.
    host->SelectResultRows({RowOf(QStringLiteral("Anna"))});
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* console = nullptr;
    // The modal sheets are closed by now, so the visible window with an Apply button is the
    // console sheet, which stays open while the test goes on.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QAbstractButton*>(QStringLiteral("sheetApply")))
            console = w;
    ASSERT_TRUE(console);
    // The main page has buttons for four of the five sheets; Rights is reached from the menu
    // alone. The second visit starts from the values saved by the first, so its change shows in
    // the store again.
    for (int button : {IDC_USER_ADMIN_SHEET, IDC_USER_KEYS_SHEET, IDC_USER_SKINS_SHEET, IDC_USER_FAX_CLIENT_SHEET}) {
        QAbstractButton* open = nullptr;
        for (QAbstractButton* b : console->findChildren<QAbstractButton*>())
            if (b->property("controlId").toInt() == button)
                open = b;
        ASSERT_TRUE(open) << button;
        open->click();
        qmfc::ProcessPending();
        QApplication::processEvents();
    }
    // The driver refers to locals of this test, so it is taken out once the last modal sheet is
    // done.
    qmfc::SetModalDriver(nullptr);
    console->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
    RunEvents(200);
    // Five sheets from the menu and four from the main page make nine.
    EXPECT_EQ(sheets.size(), 9) << sheets.join(u'|').toStdString();
    EXPECT_TRUE(unsaved.isEmpty()) << unsaved.join(u'|').toStdString();
}

// The automation interface opens a user's sheet by name: once, a second call brings it to the
// front; an unknown name or server answers false and opens nothing.
TEST_P(UsersHostTest, AutomationOpensAUsersSheetOnceAndNotAnUnknownUsers)
{
    AddDemoUsers();
    HSCOPEITEM server = 0;
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    CComPtr<IDispatch> automation;
    // QueryInterface hands over a counted reference, which the smart pointer releases at the end
    // of the test.
    ASSERT_EQ(host->ComponentData()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&automation.p)), S_OK);
    const auto open = [&](const wchar_t* serverName, const wchar_t* user) {
        // IDispatch takes its arguments last first, so the user's name is in args[0] and the
        // server's name in args[1].
        VARIANT args[2];
        args[1].vt = VT_BSTR;
        args[1].bstrVal = SysAllocString(serverName);
        args[0].vt = VT_BSTR;
        args[0].bstrVal = SysAllocString(user);
        DISPPARAMS params{args, nullptr, 2, 0};
        VARIANT result;
        // Preset to empty, so a call that writes no result counts as false below.
        result.vt = VT_EMPTY;
        const HRESULT hr = automation->Invoke(DISPID_OpenUserProperties, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        // The caller keeps ownership of its argument strings and frees them once Invoke has
        // returned.
        SysFreeString(args[0].bstrVal);
        SysFreeString(args[1].bstrVal);
        QApplication::processEvents();
        // A name that isn't found is an answer and not an error: the call still succeeds and the
        // result value says false.
        EXPECT_EQ(hr, S_OK);
        return result.vt == VT_BOOL && result.boolVal == VARIANT_TRUE;
    };
    const auto sheets = [] {
        QList<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))) found << w;
        return found;
    };

    // Unlike the order of the list, this lookup tells "anna" from "Anna".
    EXPECT_FALSE(open(L"pbx", L"anna")) << "names are matched exactly";
    EXPECT_FALSE(open(L"elsewhere", L"Anna"));
    EXPECT_TRUE(sheets().isEmpty());

    EXPECT_TRUE(open(L"pbx", L"Anna"));
    const QList<QWidget*> first = sheets();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.front()->windowTitle().contains(QStringLiteral("Anna"))) << first.front()->windowTitle().toStdString();
    EXPECT_TRUE(open(L"pbx", L"Anna")) << "brought to the front";
    // Compares the window pointers, so a sheet that was closed and opened anew would fail as well
    // as a second one.
    EXPECT_EQ(sheets(), first) << "no second sheet";

    // A user made after the list was read is found once the list is read again.
    AddUser(QStringLiteral("Dora"));
    EXPECT_TRUE(open(L"pbx", L"Dora"));
    EXPECT_EQ(sheets().size(), 2);
    // The list is built once before the loop, so closing a sheet doesn't disturb the iteration.
    for (QWidget* w : sheets())
        if (auto* cancel = w->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))) cancel->click();
    RunEvents(200);
}
