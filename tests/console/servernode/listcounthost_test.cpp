// The status bar's count of the list shown, in the demo store through the console host with the
// real module, after what an administrator does to a list: the Delete verb (the Delete key and the
// menus run it) on a row of the list or on the node picked in the tree, answered Yes; a refresh;
// another node picked and this one again. The count always matches the rows the list shows. And
// the rows and nodes a refusal found gone in the store leave the list and the tree at once.
#include "../../fixtures/recordreads.h"
#include "servernodehostfixture.h"
#include "demostoretool.h"

#include "store/accesscds.h"

#include "platform/mfc/ui/modalhook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QMessageBox>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

class ListCountHostTest : public DemoListsHostTest {
protected:
    void Seed() override
    {
        // The demo's profiles are all in use: one of each kind that can go.
        fixture->Scalar(QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"DisplayName\") VALUES ('Spare', 'Spare')"));
        fixture->Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Spare')"));
    }
    int RowOf(const QString& text) const
    {
        for (int r = 0; r < host->ResultRowCount(); ++r)
            if (host->ResultText(r, 0) == text)
                return r;
        return -1;
    }
    // The text the bar shows for the list: its count, or none for a node that counts nothing.
    std::string Listed(bool counts = true) const
    {
        if (!counts)
            return {};
        const int rows = host->ResultRowCount();
        return (rows == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(rows)).toStdString();
    }
};

TEST_P(ListCountHostTest, TheCountFollowsADeleteARefreshAndAReturn)
{
    struct Case {
        QStringList list; // the node whose list is shown, below the server
        QString row;      // the row deleted, by its first column
        bool inTree;      // deleted as the node picked in the tree rather than as a row of the list
        bool counts = true;
    };
    const Case cases[] = {
        {{"Groups"}, "Sales team", false},
        {{"Groups"}, "Hotline", true},
        {{"Locations"}, "Potsdam", true},
        {{"Routing Table"}, "600", false},
        {{"Phonebook"}, "", false},
        {{"Number Mappings"}, "", false},
        {{"Users"}, "", false},
        {{"Trunks"}, "Old system", false},
        {{"Trunk Groups"}, "SIP gateway", false},
        {{"Feature Profiles"}, "Spare", true},
        {{"Rights Profiles"}, "Spare", false},
        {{"Fax Server", "Fax Channels"}, "", false},
        {{"Fax Server", "Archived Fax Documents"}, "", false},
        {{"Trunk Groups", "ISDN Berlin"}, "S2M 2", false},
    };
    for (const Case& c : cases) {
        const std::string what = (c.list.join(u'/') + QStringLiteral(": ") + c.row + (c.inTree ? " in the tree" : "")).toStdString();
        SCOPED_TRACE(what);
        const HSCOPEITEM list = Item(c.list);
        ASSERT_TRUE(list);
        Show(list);
        ASSERT_EQ(host->StatusText().toStdString(), Listed(c.counts));
        const int before = host->ResultRowCount();
        const int row = c.row.isEmpty() ? before - 1 : RowOf(c.row);
        ASSERT_GE(row, 0) << Texts().join(u'|').toStdString();
        const QString deleted = host->ResultText(row, 0);
        if (c.inTree)
            Show(Item(c.list + QStringList{deleted}));
        else
            host->SelectResultRows({row});
        RunEvents(50);
        QStringList boxes;
        AnswerBoxes(&boxes, QMessageBox::Yes);
        ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
        RunEvents(50);
        qmfc::SetModalDriver(nullptr);
        ASSERT_EQ(host->SelectedScopeItem(), list) << boxes.join(u'|').toStdString();
        ASSERT_EQ(host->ResultRowCount(), before - 1) << boxes.join(u'|').toStdString();
        EXPECT_EQ(RowOf(deleted), -1);
        EXPECT_EQ(host->StatusText().toStdString(), Listed(c.counts)) << "after the delete";
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        RunEvents(50);
        EXPECT_EQ(host->ResultRowCount(), before - 1);
        EXPECT_EQ(host->StatusText().toStdString(), Listed(c.counts)) << "after a refresh";
        Show(server);
        Show(list);
        EXPECT_EQ(host->StatusText().toStdString(), Listed(c.counts)) << "picked again";
    }
}

// Another console deletes a selected user; after a refresh the rows still selected are the ones
// the administrator chose, though the list keeps its rows and shows other users in them, so that
// a following Delete never reaches another user.
TEST_P(ListCountHostTest, ARefreshKeepsTheSelectionOnTheUsersSelected)
{
    Show(Item({"Users"}));
    const int rows = host->ResultRowCount();
    ASSERT_GE(rows, 3);
    const QString kept = host->ResultText(0, 0), gone = host->ResultText(rows - 1, 0);
    host->SelectResultRows({0, rows - 1});
    RunEvents(50);
    fixture->Scalar(QStringLiteral("DELETE FROM \"users\" WHERE \"Name\" = ?"), {gone});
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    RunEvents(50);
    EXPECT_EQ(host->ResultRowCount(), rows - 1);
    QStringList selected;
    for (int r : host->SelectedResultRows())
        selected << host->ResultText(r, 0);
    EXPECT_EQ(selected.join(u'|').toStdString(), kept.toStdString());
    EXPECT_EQ(host->StatusText().left(kept.size() + 6).toStdString(), ("Name: " + kept).toStdString());
}

// A sheet opened on a selected row and closed (Cancel, OK, or Apply then OK) leaves the bar to that
// row as before it opened, with the name a save gave it; a node picked as a row leaves the count.
TEST_P(ListCountHostTest, ASheetLeavesTheBarToTheRowSelected)
{
    enum Close { Cancel, Ok, ApplyOk };
    struct Case {
        QStringList list; // the node whose list is shown, below the server
        int row;          // the row whose sheet opens
        Close close;
        QString renamed = {}; // the name typed on the sheet's first page before it closes
    };
    const Case cases[] = {
        {{"Users"}, 1, Cancel},
        {{"Phonebook"}, 2, Ok},
        {{"Routing Table"}, 0, ApplyOk},
        {{"Trunks"}, 0, Cancel},
        {{"Locations"}, 0, Cancel},
        {{"Phonebook"}, 0, ApplyOk, QStringLiteral("Aaa renamed entry")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.list.join(u'/') + QStringLiteral(" row %1, close %2 ").arg(c.row).arg(c.close) + c.renamed).toStdString());
        Show(Item(c.list));
        ASSERT_GT(host->ResultRowCount(), c.row);
        const QString name = host->ResultText(c.row, 0);
        host->SelectResultRows({c.row});
        RunEvents(50);
        const QString shown = host->StatusText();
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
        RunEvents(50);
        QWidget* sheet = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QAbstractButton*>(QStringLiteral("sheetApply")))
                sheet = w;
        ASSERT_TRUE(sheet);
        if (!c.renamed.isEmpty()) {
            QLineEdit* edit = nullptr;
            for (QLineEdit* e : sheet->findChildren<QLineEdit*>())
                if (e->text() == name)
                    edit = e;
            ASSERT_TRUE(edit);
            edit->selectAll();
            QTest::keyClicks(edit, c.renamed);
        }
        if (c.close == ApplyOk)
            sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
        RunEvents(50);
        sheet->findChild<QAbstractButton*>(c.close == Cancel ? QStringLiteral("sheetCancel") : QStringLiteral("sheetOk"))->click();
        RunEvents(50);
        ASSERT_EQ(host->SelectedResultRows().size(), 1);
        const QString now = c.renamed.isEmpty() ? name : c.renamed;
        EXPECT_EQ(host->ResultText(host->SelectedResultRows().front(), 0).toStdString(), now.toStdString());
        EXPECT_EQ(host->StatusText().toStdString(), QString(shown).replace(name, now).toStdString());
    }
}

// F5 keeps the rows selected, also where the list is shown anew (the phonebook), and the bar
// keeps their text.
TEST_P(ListCountHostTest, ARefreshKeepsTheRowsSelected)
{
    struct Case {
        QStringList list;
        QList<int> rows;
    };
    const Case cases[] = {
        {{"Phonebook"}, {2}},
        {{"Phonebook"}, {1, 3}},
        {{"Number Mappings"}, {0}},
        {{"Routing Table"}, {1}},
        {{"Trunks"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.join(u'/').toStdString());
        Show(Item(c.list));
        ASSERT_GT(host->ResultRowCount(), c.rows.back());
        QStringList chosen;
        for (int r : c.rows)
            chosen << host->ResultText(r, 0);
        host->SelectResultRows(c.rows);
        RunEvents(50);
        const QString shown = host->StatusText();
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        RunEvents(50);
        QStringList selected;
        for (int r : host->SelectedResultRows())
            selected << host->ResultText(r, 0);
        EXPECT_EQ(selected.join(u'|').toStdString(), chosen.join(u'|').toStdString());
        EXPECT_EQ(host->StatusText().toStdString(), shown.toStdString());
    }
}

// Another console deletes a record (or changes its name) while this console shows it; this console's
// sheet then saves it, or its Delete removes it. A refusal because the record is no longer in the
// store takes it from the list, and from the tree where it is a node, without a refresh (once the
// sheet that keeps the input has closed); a refusal for a name changed meanwhile leaves it listed.
TEST_P(ListCountHostTest, ARefusalForARecordGoneTakesItFromTheListAndTheTree)
{
    CString user;
    CAccessCDS* other = nullptr;
    ASSERT_EQ(CreateAccessServer(&other, CString(L"pbx"), user), 0);
    const std::unique_ptr<CAccessCDS> theirs(other);
    // The other console's delete of the record of that key (and the key of its trunk group).
    using Remove = std::function<bool(CAccessCDS&, int key, int group)>;
    // With the routing records restricted to the group, as its deletion's question names them.
    const Remove group = [](CAccessCDS& a, int key, int) {
        std::vector<RoutingTableRow> named;
        return a.GetRoutingRecordsRestrictedTo("groups", {key}, &named) && a.DeleteGroup(key, RecordReads::Group(a, key), {}, named) == 0;
    };
    const Remove location = [](CAccessCDS& a, int key, int) {
        std::vector<RoutingTableRow> named;
        return a.GetRoutingRecordsRestrictedTo("locations", {key}, &named) && a.DeleteLocation(key, RecordReads::Location(a, key), named) != FALSE;
    };
    const Remove trunkGroup = [](CAccessCDS& a, int key, int) { return a.DeleteTrunkGroup(key, RecordReads::TrunkGroup(a, key).get()) != FALSE; };
    const Remove feature = [](CAccessCDS& a, int key, int) { return a.DeleteFeatureProfile(key, RecordReads::FeatureProfile(a, key)) != FALSE; };
    const Remove rights = [](CAccessCDS& a, int key, int) { return a.DeleteAccessProfile(key, RecordReads::AccessProfile(a, key)) != FALSE; };
    const Remove route = [](CAccessCDS& a, int key, int) {
        RoutingTableRow row;
        return a.GetRoutingTableRecord(key, &row) && a.DeleteRoutedNumber(row);
    };
    const Remove entry = [](CAccessCDS& a, int key, int) { return a.DeletePhonebookEntry(key, RecordReads::PhonebookEntry(a, key).get()) == 0; };
    const Remove userOf = [](CAccessCDS& a, int key, int) {
        std::vector<RoutingTableRow> named;
        return a.GetRoutingRecordsRestrictedTo("users", {key}, &named) && a.DeleteUser(key, RecordReads::User(a, key), named) == 0;
    };
    const Remove trunk = [](CAccessCDS& a, int key, int bundle) { return a.DeletePort(key, bundle, RecordReads::Trunk(a, key, bundle).get()) != FALSE; };
    const Remove channel = [](CAccessCDS& a, int key, int) { return a.DeleteFaxChannel(key, RecordReads::FaxChannel(a, key)) != FALSE; };
    enum Act { Save, Delete };
    struct Case {
        QStringList list; // the node whose list shows the record, below the server
        QString row;      // the record's row, by its first column; empty: the last row
        const char* keys; // its key and its trunk group's, by the row's first column
        Remove remove;    // null: the other console renames it instead
        Act act;
        const char* says = nullptr;  // how the box begins, where the case holds it ("%1": the row's name)
    };
    const char* groupKey = R"(SELECT CAST("GroupID" AS TEXT) FROM "groups" WHERE "Name" = ?)";
    const char* entryKey = R"(SELECT CAST("EntryID" AS TEXT) FROM "phonebook_entries" WHERE "Name" = ?)";
    const char* portKey = R"(SELECT CAST("PortID" AS TEXT) || ',' || CAST("PortBundleID" AS TEXT) FROM "ports" WHERE "Name" = ?)";
    const Case cases[] = {
        {{"Groups"}, "Sales team", groupKey, group, Save, "The group %1 could not be saved; nothing of this Apply was stored.\n"},
        {{"Locations"}, "Potsdam", R"(SELECT CAST("LocationID" AS TEXT) FROM "locations" WHERE "Name" = ?)", location, Save},
        {{"Feature Profiles"}, "Spare", R"(SELECT CAST("FeatureProfileID" AS TEXT) FROM "feature_profiles" WHERE "Name" = ?)", feature, Save,
         "The feature profile Spare could not be saved"},
        {{"Rights Profiles"}, "Spare", R"(SELECT CAST("ProfileID" AS TEXT) FROM "access_profiles" WHERE "Name" = ?)", rights, Save,
         "The rights profile Spare could not be saved"},
        {{"Routing Table"}, "600", R"(SELECT CAST("RoutedNumbersEntryID" AS TEXT) || ',' || CAST("PortBundleID" AS TEXT) FROM "routed_numbers" WHERE "Priority" = CAST(? AS INTEGER))", route, Save},
        {{"Phonebook"}, "", entryKey, entry, Save},
        {{"Users"}, "", R"(SELECT CAST("UserID" AS TEXT) FROM "users" WHERE "Name" = ?)", userOf, Save},
        {{"Trunks"}, "Old system", portKey, trunk, Save, "The trunk %1 could not be saved.\n"},
        // Its one trunk gone just before.
        {{"Trunk Groups"}, "SIP gateway", R"(SELECT CAST("PortBundleID" AS TEXT) FROM "port_bundles" WHERE "Name" = ?)", trunkGroup, Save,
         "The trunk group %1 could not be saved.\n"},
        {{"Trunk Groups", "ISDN Berlin"}, "S2M 2", portKey, trunk, Save},
        {{"Fax Server", "Fax Channels"}, "", R"(SELECT CAST("ChannelID" AS TEXT) FROM "fax_channels" WHERE "Name" = ?)", channel, Save,
         "The fax channel %1 could not be saved; nothing of this Apply was stored.\n"},
        {{"Routing Table"}, "300", R"(SELECT CAST("RoutedNumbersEntryID" AS TEXT) || ',' || CAST("PortBundleID" AS TEXT) FROM "routed_numbers" WHERE "Priority" = CAST(? AS INTEGER))", route, Delete},
        {{"Groups"}, "Hotline", R"(SELECT CAST("GroupID" AS TEXT) FROM "groups" WHERE "Name" = ?)", nullptr, Save},
        {{"Phonebook"}, "Canteen", entryKey, nullptr, Save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.list.join(u'/') + QStringLiteral(": ") + c.row + (c.act == Save ? " saved" : " deleted") + (c.remove ? "" : ", renamed")).toStdString());
        const HSCOPEITEM list = Item(c.list);
        ASSERT_TRUE(list);
        Show(list);
        const int row = c.row.isEmpty() ? host->ResultRowCount() - 1 : RowOf(c.row);
        ASSERT_GE(row, 0) << Texts().join(u'|').toStdString();
        const QString name = host->ResultText(row, 0);
        const bool node = ChildNames(list).contains(name);
        host->SelectResultRows({row});
        RunEvents(50);
        QWidget* sheet = nullptr;
        if (c.act == Save) {
            ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
            RunEvents(50);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QAbstractButton*>(QStringLiteral("sheetApply")))
                    sheet = w;
            ASSERT_TRUE(sheet);
        }
        // The other console.
        const QStringList keys = fixture->Scalar(QString::fromLatin1(c.keys), {name}).toString().split(u',');
        ASSERT_FALSE(keys.front().isEmpty()) << name.toStdString();
        const int key = keys.front().toInt(), bundle = keys.back().toInt();
        if (c.remove) {
            // A location's trunk groups go first: a location in use is kept.
            if (QByteArray(c.keys).contains("\"locations\""))
                while (const int g = fixture->Scalar(QStringLiteral(R"(SELECT MIN("PortBundleID") FROM "port_bundles" WHERE "LocationID" = ?)"), {key}).toInt())
                    ASSERT_TRUE(theirs->DeleteTrunkGroup(g, RecordReads::TrunkGroup(*theirs, g).get())) << theirs->GetLastErrorText().q().toStdString();
            ASSERT_TRUE(c.remove(*theirs, key, bundle)) << theirs->GetLastErrorText().q().toStdString();
        } else {
            const QString table = QString::fromLatin1(c.keys).section(QLatin1String(" FROM "), 1).section(u' ', 0, 0);
            fixture->Scalar(QStringLiteral("UPDATE %1 SET \"Name\" = 'Renamed elsewhere' WHERE \"Name\" = ?").arg(table), {name});
        }
        QStringList boxes;
        AnswerBoxes(&boxes, c.act == Save ? QMessageBox::Ok : QMessageBox::Yes);
        if (c.act == Save) {
            // The name typed over, or else the first text of the sheet given one more letter; Apply.
            const auto editAndApply = [&](QWidget* on) {
                QLineEdit* edit = nullptr;
                for (QLineEdit* e : on->findChildren<QLineEdit*>())
                    if (e->text() == name && e->isVisible() && !e->isReadOnly())
                        edit = e;
                for (QLineEdit* e : on->findChildren<QLineEdit*>())
                    if (!edit && e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->echoMode() == QLineEdit::Normal &&
                        !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !qobject_cast<QComboBox*>(e->parentWidget()))
                        edit = e;
                ASSERT_TRUE(edit);
                edit->end(false);
                QTest::keyClicks(edit, QStringLiteral("x"));
                on->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
                RunEvents(50);
            };
            // A user's sheet edits in the administration sheet it opens over itself.
            if (auto* admin = sheet->findChild<QAbstractButton*>(QStringLiteral("IDC_USER_ADMIN_SHEET"))) {
                qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
                    if (auto* box = qobject_cast<QMessageBox*>(window)) {
                        boxes << box->text();
                        box->accept();
                    } else if (kind == qmfc::ModalKind::PropertySheet) {
                        editAndApply(window);
                        qobject_cast<QDialog*>(window)->reject();
                    } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
                        dialog->reject();
                    }
                });
                admin->click();
                RunEvents(50);
            } else {
                editAndApply(sheet);
            }
            ASSERT_TRUE(sheet->isVisible()) << "the refused sheet closed";
            sheet->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
        } else {
            ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
        }
        RunEvents(50);
        qmfc::SetModalDriver(nullptr);
        const QString said = boxes.join(u'|');
        std::printf("[%s %s] %s\n", qPrintable(c.list.join(u'/')), qPrintable(name), qPrintable(said));
        if (c.says)
            EXPECT_TRUE(said.startsWith(QString::fromLatin1(c.says).replace(QLatin1String("%1"), name))) << said.toStdString();
        if (c.remove) {
            // Gone, said as every kind says it: by its kind, with the likely reason.
            static const QRegularExpression gone(QStringLiteral("\nThe [a-z ]+(?: [^\n]+)? is no longer in the store; another administrator "
                                                                "may have deleted it\\."));
            EXPECT_TRUE(gone.match(said).hasMatch()) << said.toStdString();
            EXPECT_EQ(RowOf(name), -1) << "still listed after: " << said.toStdString();
            EXPECT_FALSE(ChildNames(list).contains(name)) << "still in the tree after: " << said.toStdString();
        } else {
            // Listed again as the store holds it.
            const QString renamed = QStringLiteral("Renamed elsewhere");
            EXPECT_TRUE(said.contains(QLatin1String("changed"))) << said.toStdString();
            EXPECT_GE(RowOf(renamed), 0) << "not listed as stored after: " << said.toStdString();
            EXPECT_EQ(RowOf(name), -1) << "still listed as read after: " << said.toStdString();
            EXPECT_EQ(ChildNames(list).contains(renamed), node) << said.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ListCountHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
