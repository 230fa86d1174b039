// Two consoles (two server nodes, each with its own connection to one store) with the same sheet
// open. Every field of every page, as the pages' binding tables name them, is changed in the first
// and then in the second: the second save is refused, naming the field by its label and the object
// as the console names it, in a box of its own sheet, and the first console's value stays. A field
// with two values only (a check box) gets the same change in both, and a save of the second sheet
// without changes keeps the first console's value. A modal sheet that a page's button opens over the
// sheet's data (a user's administration) is walked the same way while it runs.
#include "sheetwalk.h"
#include "storesnapshot.h"
#include "../../directory/pagedriving.h"
#include "directory/scopepanenumbermappings.h"
#include "trunks/trunkgroupproproutingrecordspage.h"
#include "trunks/trunkrangespage.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <map>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

using namespace sheetwalk;

class SheetsTwoConsolesTest : public ::testing::TestWithParam<StoreFixture::Backend>, protected SheetWalkFixture {
protected:
    void SetUp() override { SetUpWalk(GetParam()); }
    void TearDown() override { TearDownWalk(); }
};

INSTANTIATE_TEST_SUITE_P(Stores, SheetsTwoConsolesTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(SheetsTwoConsolesTest, EveryFieldOfEverySheetIsRefusedToTheLaterConsole)
{
    for (const SheetKind& kind : AllSheets()) {
        if (!kind.twoConsoles) continue;
        SCOPED_TRACE(kind.what);
        if (kind.prepare) kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
        if (kind.reconnect)
            for (Console& c : consoles) c.Reconnect();
        Console& first = consoles[0];
        Console& second = consoles[1];
        CFolder* mineNode = kind.node(*first.node);
        CFolder* theirNode = kind.node(*second.node);
        ASSERT_TRUE(mineNode && theirNode);
        // A result item's sheet: the node's row as it holds it now.
        const auto mineItem = [&] { return kind.resultItem ? kind.resultItem(mineNode, *fixture) : 0; };
        const auto theirItem = [&] { return kind.resultItem ? kind.resultItem(theirNode, *fixture) : 0; };
        if (kind.resultItem) ASSERT_TRUE(mineItem() && theirItem());
        const std::vector<Field> fields = Fields(kind, mineNode, mineItem());
        ASSERT_FALSE(fields.empty());
        int refused = 0;
        QString name = kind.name;
        for (const Field& f : fields) {
            SCOPED_TRACE(f.member);
            if (std::find(kind.leftAlone.begin(), kind.leftAlone.end(), f.member) != kind.leftAlone.end()) continue;
            // The field a result list names the object by: the other console's list would name it by
            // this console's value once its own Apply read the row again (the one-edit table walks it).
            if (kind.listedBy && *kind.listedBy && f.member.find(kind.listedBy) != std::string::npos) continue;
            ASSERT_TRUE(first.Open(mineNode, mineItem()) && second.Open(theirNode, theirItem()));
            bool walked = false;
            bool secret = false;
            int values = 0;
            CString label;
            QString mineNow;
            QString before;
            OnField(first, kind, f, [&](CBasePropertyPage* page, QWidget* mine) {
                ASSERT_TRUE(page && mine);
                const auto* edit = qobject_cast<QLineEdit*>(mine);
                secret = edit && edit->echoMode() != QLineEdit::Normal;
                // What the administrator cannot change is not written.
                if (!mine->isEnabled() || (edit && edit->isReadOnly())) return;
                values = ValueCount(mine, f.row);
                // A list with fewer than two entries (no other profile to choose) cannot be changed.
                if (qobject_cast<QComboBox*>(mine) && values < 2) return;
                if (qobject_cast<QLabel*>(mine) && std::find(kind.fromDialog.begin(), kind.fromDialog.end(), f.member) != kind.fromDialog.end())
                    return;
                ASSERT_GE(values, 2) << "a control of a kind the test does not know: " << mine->metaObject()->className();
                label = CBindingTable::Label(page, f.controlId);
                EXPECT_FALSE(label.IsEmpty());
                before = ValueOf(mine, f.row);
                ChangeWithWhatItNeeds(page, mine, 1, f.row);
                boxes.clear();
                walked = Save(page);
                ASSERT_TRUE(walked) << Boxes().toStdString();
                // As the page shows it saved (an address in its written form).
                mineNow = ValueOf(mine, f.row);
            });
            if (::testing::Test::HasFatalFailure()) return;
            if (!walked) {
                first.Close();
                second.Close();
                continue;
            }
            // The refusal names the object as the other console's list names it, never by a value
            // of the refusal's own look at the store: a result list reads its rows again at that
            // console's Apply below; a node shows the name its own Apply kept (read at the refusal).
            // A list that keeps the name it read ("" as `listedBy`) takes the new one only later.
            QString later;
            const bool renamed = kind.nameMember && f.member == kind.nameMember && !(kind.listedBy && *kind.listedBy);
            if (renamed) (kind.resultItem && !kind.listedBy ? name : later) = mineNow;
            // The other console saves without having touched the field: it stays as the first set it.
            ASSERT_TRUE(second.Apply()) << Boxes().toStdString();
            ASSERT_TRUE(boxes.empty()) << Boxes().toStdString();

            OnField(second, kind, f, [&](CBasePropertyPage* page, QWidget* theirs) {
                ASSERT_TRUE(page && theirs);
                if (values > 2) {
                    if (renamed && !kind.resultItem) {
                        LPCWSTR shown = nullptr;
                        theirNode->GetDisplayName(&shown);
                        name = QString::fromWCharArray(shown);
                    }
                    Change(theirs, 2, f.row);
                    ASSERT_NE(ValueOf(theirs, f.row), mineNow);
                    EXPECT_FALSE(Save(page));
                    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
                    const QString text = boxes[0].text;
                    const auto other = kind.recordOf.find(f.member);
                    const QString record = other != kind.recordOf.end() ? other->second : kind.item.arg(name);
                    EXPECT_TRUE(text.contains(QStringLiteral("The field \"%1\" of %2 was changed by ").arg(label.q(), record)))
                        << text.toStdString();
                    // A first line that names the object by its kind names it alike.
                    const QString first = text.section(u'\n', 0, 0);
                    if (first.startsWith(QStringLiteral("The ") + kind.item.arg(QString())))
                        EXPECT_TRUE(first.startsWith(QStringLiteral("The ") + kind.item.arg(name) + u' ')) << text.toStdString();
                    // The box is the sheet's that holds the field, and the sheet keeps the input.
                    EXPECT_EQ(boxes[0].owner, static_cast<QWidget*>(page->m_hSheetWnd));
                    EXPECT_NE(ValueOf(theirs, f.row), mineNow);
                    // Asked again, the store refuses again: the refusal's look at the store did
                    // not take the place of what the sheet read.
                    EXPECT_FALSE(Save(page));
                    EXPECT_EQ(boxes.size(), 2u) << Boxes().toStdString();
                    ++refused;
                } else {
                    // Both make the one change there is: nothing is undone.
                    ChangeWithWhatItNeeds(page, theirs, 1, f.row);
                    EXPECT_TRUE(Save(page));
                    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
                }
            });
            if (::testing::Test::HasFatalFailure()) return;
            if (!later.isEmpty()) name = later;
            first.Close();
            second.Close();
            ASSERT_TRUE(first.Open(mineNode, mineItem()));
            OnField(first, kind, f, [&](CBasePropertyPage* page, QWidget* mine) {
                ASSERT_TRUE(page && mine);
                // A secret is never shown again: the refusal above is what keeps the first's.
                if (!secret) EXPECT_EQ(ValueOf(mine, f.row), mineNow);
                // A choice goes back to what the walk found, so that the fields it enables or
                // leaves alone (a log-on's, a fax type's) stay so for the rows after it.
                if (!IsChoice(mine, f.row)) return;
                for (int i = 0; i < values && ValueOf(mine, f.row) != before; ++i) ChangeWithWhatItNeeds(page, mine, 1, f.row, true);
                if (ValueOf(mine, f.row) != before) return;
                boxes.clear();
                EXPECT_TRUE(Save(page)) << Boxes().toStdString();
            });
            first.Close();
            boxes.clear();
        }
        EXPECT_GT(refused, 0);
    }
}

// A secret typed in both consoles: the later save is refused, naming the field by the label of the
// control that stands for it, though no console reads a secret back. The secrets are the rows of
// the binding tables that tie a member to a control without showing its value.
TEST_P(SheetsTwoConsolesTest, ASecretTypedInBothIsRefusedToTheLaterConsoleByItsLabel)
{
    // Mail authentication on and call records into a database, so that their secrets can be typed.
    fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"UseSMTPAuthentication\" = 1, \"SMTPUser\" = 'pbx', \"LogCDRMode\" = 2"));
    Console& first = consoles[0];
    Console& second = consoles[1];
    std::vector<Field> secrets;
    ASSERT_TRUE(first.Open(first.node.get()));
    for (int page = 0; page < first.sheet->GetPageCount(); ++page)
        if (CBasePropertyPage* p = first.Page(page); p && p->Bindings())
            for (const CBindingTable::Row& row : p->Bindings()->Rows())
                if (row.controlId && !row.exchange && *row.member) secrets.push_back({page, row.controlId, row.member});
    first.Close();
    ASSERT_FALSE(secrets.empty());
    for (const Field& f : secrets) {
        SCOPED_TRACE(f.member);
        ASSERT_TRUE(first.Open(first.node.get()) && second.Open(second.node.get()));
        auto* mine = qobject_cast<QLineEdit*>(first.Control(f.page, f.controlId));
        auto* theirs = qobject_cast<QLineEdit*>(second.Control(f.page, f.controlId));
        ASSERT_TRUE(mine && theirs);
        ASSERT_TRUE(mine->isEnabled() && theirs->isEnabled());
        const CString label = CBindingTable::Label(first.Page(f.page), f.controlId);
        EXPECT_FALSE(label.IsEmpty());
        boxes.clear();
        mine->setText(QStringLiteral("first-secret"));
        ASSERT_TRUE(first.Apply()) << Boxes().toStdString();
        theirs->setText(QStringLiteral("second-secret"));
        EXPECT_FALSE(second.Apply());
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("The field \"%1\" of server pbx was changed by ").arg(label.q())))
            << boxes[0].text.toStdString();
        first.Close();
        second.Close();
    }
}

// The least-cost routing rates, a check list the page fills from the store: a rate one console
// switched stays when the other saves without switching it, and each console's switch of another
// rate lands beside the other's.
TEST_P(SheetsTwoConsolesTest, EachConsolesSwitchOfARateStays)
{
    fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"LCREnabled\" = 1"));
    for (int rate = 1; rate <= 3; ++rate)
        fixture->Scalar(QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\", \"ProviderName\", \"DialCode\", \"Enabled\") "
                                       "VALUES (?, ?, 'Carrier', ?, ?)"),
                        {rate, QStringLiteral("Rate %1").arg(rate), QStringLiteral("0%1").arg(rate), rate % 2});
    const auto stored = [&] {
        QStringList rates;
        for (int rate = 1; rate <= 3; ++rate)
            rates << fixture->Scalar(QStringLiteral("SELECT \"Enabled\" FROM \"lcr_rates\" WHERE \"RateID\" = ?"), {rate}).toString();
        return rates.join(u' ').toStdString();
    };
    // The rates page is offered to a connection that finds rates.
    for (Console& c : consoles) c.Reconnect();
    Console& first = consoles[0];
    Console& second = consoles[1];
    ASSERT_TRUE(first.Open(first.node.get()) && second.Open(second.node.get()));
    const int page = first.node->GetPageIndex(CPBXServer::PageLCR);
    ASSERT_GE(page, 0);
    auto* mine = qobject_cast<QListWidget*>(first.Control(page, serverids::IDC_LCR_RATES));
    auto* theirs = qobject_cast<QListWidget*>(second.Control(page, serverids::IDC_LCR_RATES));
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(mine->count(), 3);
    ASSERT_EQ(stored(), "1 0 1");

    first.sheet->SetActivePage(page);
    Change(mine, 1, 1);
    ASSERT_TRUE(first.Apply()) << Boxes().toStdString();
    EXPECT_EQ(stored(), "1 1 1");
    ASSERT_TRUE(second.Apply()) << Boxes().toStdString();
    EXPECT_EQ(stored(), "1 1 1") << "a save that switched nothing switched a rate back";
    second.sheet->SetActivePage(page);
    Change(theirs, 1, 2);
    ASSERT_TRUE(second.Apply()) << Boxes().toStdString();
    EXPECT_EQ(stored(), "1 1 0");
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
}

// A feature profile's features, ticked in its sheet's check list: each console's change of a
// feature is written alone, so two consoles ticking different features both keep theirs, a tick
// both made is no conflict, and a later save of the description keeps the other console's feature.
// The change log holds the features and the description changed, nothing else.
TEST_P(SheetsTwoConsolesTest, AFeatureProfilesFeaturesMergeBetweenTwoConsoles)
{
    FeatureProfileRecord added;
    added.Name = added.DisplayName = L"Office";
    ASSERT_TRUE(consoles[0].node->GetAccessCDS()->AddFeatureProfile(&added));
    g_featureProfile = added.FeatureProfileID;
    Console& first = consoles[0];
    Console& second = consoles[1];
    CFolder* mineNode = FeatureProfileNode(*first.node);
    CFolder* theirNode = FeatureProfileNode(*second.node);
    ASSERT_TRUE(mineNode && theirNode);
    const auto stored = [&] {
        QStringList names;
        QSqlQuery q = fixture->RawSession()->Exec(QStringLiteral("SELECT f.\"Name\" FROM \"feature_profile_entries\" e JOIN \"features\" f "
                                                                 "ON f.\"FeatureID\" = e.\"FeatureID\" WHERE e.\"FeatureProfileID\" = ? ORDER BY f.\"Name\""),
                                                  {added.FeatureProfileID});
        while (q.next()) names << q.value(0).toString();
        return names.join(u',');
    };
    const auto logged = [&] { return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(); };
    const auto tick = [&](Console& c, const QString& feature) {
        c.sheet->SetActivePage(1);
        QApplication::processEvents();
        auto* list = qobject_cast<QListWidget*>(c.Control(1, IDC_FEATURE_LIST));
        ASSERT_TRUE(list);
        for (int row = 0; row < list->count(); ++row)
            if (QListWidgetItem* item = list->item(row); item->text().trimmed() == feature) {
                Change(list, 1, row);
                return;
            }
        FAIL() << "no feature " << feature.toStdString();
    };
    ASSERT_TRUE(first.Open(mineNode) && second.Open(theirNode));
    int before = logged();
    tick(first, QStringLiteral("Fax"));
    ASSERT_TRUE(Save(first.Page(1))) << Boxes().toStdString();
    tick(second, QStringLiteral("Conference calls"));
    ASSERT_TRUE(Save(second.Page(1))) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("Conference calls,Fax"));
    EXPECT_EQ(logged(), before + 2);

    // Only the description, in the sheet that has not seen the other's feature: it stays.
    before = logged();
    first.sheet->SetActivePage(0);
    QApplication::processEvents();
    auto* description = qobject_cast<QLineEdit*>(first.Control(0, IDC_PROFILE_DESCRIPTION));
    ASSERT_TRUE(description);
    Change(description, 1);
    ASSERT_TRUE(Save(first.Page(0))) << Boxes().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("Conference calls,Fax"));
    EXPECT_EQ(logged(), before + 1);

    // A feature both tick is no conflict; it is there once.
    tick(first, QStringLiteral("Presence"));
    ASSERT_TRUE(Save(first.Page(1))) << Boxes().toStdString();
    tick(second, QStringLiteral("Presence"));
    ASSERT_TRUE(Save(second.Page(1))) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("Conference calls,Fax,Presence"));
    first.Close();
    second.Close();

    // Read anew, the sheet shows all three.
    ASSERT_TRUE(first.Open(mineNode));
    auto* list = qobject_cast<QListWidget*>(first.Control(1, IDC_FEATURE_LIST));
    ASSERT_TRUE(list);
    QStringList checked;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked) checked << list->item(row)->text().trimmed();
    checked.sort();
    EXPECT_EQ(checked.join(u','), QStringLiteral("Conference calls,Fax,Presence"));
}

// A user's modal sheet whose save was refused and that was cancelled then leaves the user's sheet
// as it was: the same user's next modal sheet (each kind in turn) and the sheet itself save, and
// the store holds the other console's value of the refused field and the later change.
struct LaterSave {
    const char* what;
    int button;
    const char* control;
    const char* table;
    const char* column;
};
const LaterSave kLaterSaves[] = {
    {"administration", userids::IDC_USER_ADMIN_SHEET, "IDC_ADMIN_COMMENT", "users", "Comment"},
    {"keys", userids::IDC_USER_KEYS_SHEET, "IDC_REDIAL_LIST_LENGTH", "users", "MaxRedialListLen"},
    {"skins and tones", userids::IDC_USER_SKINS_SHEET, "IDC_REDIAL_LIST_LENGTH", "users", "MaxRedialListLen"},
    {"fax client", userids::IDC_USER_FAX_CLIENT_SHEET, "IDC_FAXCLIENT_DEPARTMENT", "fax_client_settings", "Department"},
};

TEST_P(SheetsTwoConsolesTest, AModalSheetCancelledAfterARefusalLeavesItsOpenerAsItWas)
{
    const SheetKind& kind = *SheetNamed("user");
    kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    const QVariant userId = fixture->Scalar(QStringLiteral("SELECT MAX(\"UserID\") FROM \"users\""));
    const auto stored = [&](const char* table, const char* column) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"UserID\" = ?").arg(QLatin1String(column), QLatin1String(table)),
                               {userId}).toString();
    };
    // A console connected once the fax server is set up offers the fax client sheet.
    Console first;
    first.Connect();
    Console& second = consoles[1];
    CFolder* mineNode = kind.node(*first.node);
    CFolder* theirNode = kind.node(*second.node);
    ASSERT_TRUE(mineNode && theirNode);
    for (const LaterSave& later : kLaterSaves) {
        SCOPED_TRACE(later.what);
        ASSERT_TRUE(first.Open(mineNode, kind.resultItem(mineNode, *fixture)) &&
                    second.Open(theirNode, kind.resultItem(theirNode, *fixture)));
        const QString alias = stored("users", "H323Alias");
        boxes.clear();
        QString theirs;
        ASSERT_TRUE(EditInModal(second, userids::IDC_USER_ADMIN_SHEET, "IDC_H323_ALIAS", 1, &theirs)) << Boxes().toStdString();
        EXPECT_FALSE(EditInModal(first, userids::IDC_USER_ADMIN_SHEET, "IDC_H323_ALIAS", 2));
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("was changed by"))) << boxes[0].text.toStdString();
        // Cancelled: the user's sheet holds what it read, not the refused alias.
        const auto* data = static_cast<const UserSheetData*>(first.Page(0)->m_controller->Data());
        ASSERT_TRUE(data && data->user);
        EXPECT_EQ(data->user->H323Alias.q(), alias);
        boxes.clear();
        QString mine;
        EXPECT_TRUE(EditInModal(first, later.button, later.control, 1, &mine)) << Boxes().toStdString();
        EXPECT_TRUE(first.Apply()) << Boxes().toStdString();
        EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
        first.Close();
        second.Close();
        EXPECT_EQ(stored("users", "H323Alias"), theirs);
        EXPECT_EQ(stored(later.table, later.column), mine);
    }
    first.Close();
    first.node.reset();
}

// A record that a sheet writes besides its object's own (a user's fax client settings and client
// configuration, the server's phone controller, a group's members in their order): the other
// console changed the same field of it first, so this console's Apply is refused naming that record
// as the console calls it, and the other console's value stays.
TEST_P(SheetsTwoConsolesTest, ARefusalOfARecordBesidesTheObjectsOwnNamesThatRecord)
{
    const struct Case {
        const char* sheet;
        int button;          // the modal sheet that shows the field; 0: the sheet itself
        const char* control;
        const char* record;
        const char* stored;  // the field's value in the store
    } cases[] = {
        {"user", userids::IDC_USER_FAX_CLIENT_SHEET, "IDC_FAXCLIENT_DEPARTMENT", "the fax client settings of user Anna Berger",
         R"(SELECT "Department" FROM "fax_client_settings")"},
        {"user", userids::IDC_USER_SKINS_SHEET, "IDC_CALLER_LIST_SECONDS", "the client configuration of user Anna Berger",
         R"(SELECT "Data" FROM "user_client_config")"},
        {"server with its firmware, rates and phone controller", 0, "IDC_PHONECTRL_PERIOD", "the phone controller",
         R"(SELECT "Period" FROM "phone_controllers")"},
        // A hunt group's members move: each console moves another member into the same place.
        // The member refused by the name the members page lists it by.
        {"group", 0, "IDC_GROUP_MEMBERS", "the member Member A of group Sales team",
         R"(SELECT "Position" FROM "group_members" m JOIN "users" u ON u."UserID" = m."UserID" WHERE u."Name" = 'Member A')"},
    };
    // The fax server set up, so that a console connected since offers the user's fax client sheet.
    fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    // A control's `step`th other value; a member list's row `step` - 1 moved one place down.
    const auto change = [](CBasePropertyPage* page, QWidget* w, int step) {
        auto* list = qobject_cast<QmfcListView*>(w);
        if (!list) return Change(w, step);
        const QModelIndex row = list->model()->index(step - 1, 0);
        list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
        auto* spin = static_cast<QWidget*>(page->GetSafeHwnd())->findChild<QSpinBox*>(QStringLiteral("IDC_GROUP_MEMBER_SPIN"));
        ASSERT_TRUE(spin);
        spin->stepDown();
    };
    const auto edit = [&](Console& c, const Case& k, int step) {
        if (k.button) return EditInModal(c, k.button, k.control, step);
        for (int i = 0; i < c.sheet->GetPageCount(); ++i)
            if (CBasePropertyPage* page = c.Page(i))
                if (QWidget* w = static_cast<QWidget*>(page->GetSafeHwnd())->findChild<QWidget*>(QLatin1String(k.control))) {
                    c.sheet->SetActivePage(i);
                    QApplication::processEvents();
                    change(page, w, step);
                    return Save(page);
                }
        ADD_FAILURE() << "no " << k.control;
        return false;
    };
    std::string prepared;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.control);
        const SheetKind& kind = *SheetNamed(k.sheet);
        if (prepared != k.sheet) {
            kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
            if (std::string(k.sheet) == "group") {
                fixture->Scalar(QStringLiteral(R"(UPDATE "groups" SET "CallingType" = 2 WHERE "Name" = 'Sales team' RETURNING 1)"));
                int position = 0;
                for (const char* name : {"Member A", "Member B", "Member C"}) {
                    const QVariant user = fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"),
                                                          {QString::fromLatin1(name)});
                    fixture->Scalar(QStringLiteral(R"(INSERT INTO "group_members" ("GroupID", "UserID", "Position") )"
                                                   R"(SELECT "GroupID", ?, ? FROM "groups" WHERE "Name" = 'Sales team' RETURNING 1)"),
                                    {user, position++});
                }
            }
            for (Console& c : consoles) c.Reconnect();
            prepared = k.sheet;
        }
        Console& mine = consoles[0];
        Console& their = consoles[1];
        CFolder* mineNode = kind.node(*mine.node);
        CFolder* theirNode = kind.node(*their.node);
        ASSERT_TRUE(mineNode && theirNode);
        const auto item = [&](CFolder* node) { return kind.resultItem ? kind.resultItem(node, *fixture) : 0; };
        const auto stored = [&] { return fixture->Scalar(QString::fromLatin1(k.stored)); };
        // The record is there before both sheets read it (the first save of a user's fax client settings makes it).
        boxes.clear();
        ASSERT_TRUE(their.Open(theirNode, item(theirNode)));
        ASSERT_TRUE(edit(their, k, 1)) << Boxes().toStdString();
        their.Close();
        ASSERT_FALSE(stored().isNull());
        ASSERT_TRUE(mine.Open(mineNode, item(mineNode)) && their.Open(theirNode, item(theirNode)));
        ASSERT_TRUE(edit(their, k, 1)) << Boxes().toStdString();
        const QVariant theirs = stored();
        EXPECT_FALSE(edit(mine, k, 2));
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        const QString text = boxes[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("The field \"")) &&
                    text.contains(QStringLiteral("\" of %1 was changed by ").arg(QLatin1String(k.record))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Data"))) << text.toStdString();
        EXPECT_EQ(stored(), theirs);
        mine.Close();
        their.Close();
    }
}

// A row of the user's record that the user's sheet writes besides the user's own (the fax client
// settings) and that another console removed after the sheet read it: no field compare sees a row
// that is gone, so an Apply of any field of the user is refused naming that record, and the row is
// not written back; the user's field is not stored either.
TEST_P(SheetsTwoConsolesTest, ARowOfTheUserAnotherConsoleRemovedIsRefusedNamedNeverWrittenBack)
{
    const struct Case {
        const char* what;
        int button;
        const char* control;
        const char* stored;   // the field's column in "users" or "fax_client_settings"
    } cases[] = {
        {"the user's own field", userids::IDC_USER_ADMIN_SHEET, "IDC_H323_ALIAS", R"(SELECT "H323Alias" FROM "users" WHERE "UserID" = ?)"},
        {"a field of the fax client settings", userids::IDC_USER_FAX_CLIENT_SHEET, "IDC_FAXCLIENT_DEPARTMENT",
         R"(SELECT "Department" FROM "fax_client_settings" WHERE "UserID" = ?)"},
    };
    const SheetKind& kind = *SheetNamed("user");
    kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
    const QVariant userId = fixture->Scalar(QStringLiteral(R"(SELECT MAX("UserID") FROM "users")"));
    // A console connected once the fax server is set up offers the fax client sheet.
    Console mine;
    mine.Connect();
    CFolder* node = kind.node(*mine.node);
    ASSERT_TRUE(node);
    const auto faxRows = [&] { return fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fax_client_settings" WHERE "UserID" = ?)"), {userId}).toInt(); };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(mine.node->GetAccessCDS()->WriteDefaultFaxClientSettings(userId.toInt()));
        ASSERT_EQ(faxRows(), 1);
        ASSERT_TRUE(mine.Open(node, kind.resultItem(node, *fixture)));
        // The other console removes the user's fax client settings after this sheet read them.
        fixture->Scalar(QStringLiteral(R"(DELETE FROM "fax_client_settings" WHERE "UserID" = ?)"), {userId});
        const QVariant before = fixture->Scalar(QString::fromLatin1(k.stored), {userId});
        boxes.clear();
        EXPECT_FALSE(EditInModal(mine, k.button, k.control, 1));
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("the fax client settings of user Anna Berger was removed by"), Qt::CaseInsensitive))
            << boxes[0].text.toStdString();
        EXPECT_EQ(faxRows(), 0);
        EXPECT_EQ(fixture->Scalar(QString::fromLatin1(k.stored), {userId}), before);
        mine.Close();
    }
    mine.node.reset();
}

// A trunk group "ISDN Berlin" with one routing record (filter 900*): its key, the group's node in
// the first console and the routing table's in the second.
struct RoutedGroupNodes {
    int route;
    CFolder* group;
    CFolder* routing;
};
static RoutedGroupNodes RoutedGroupOfTwo(Console& first, Console& second, StoreFixture& store)
{
    const int route = AddRoutedGroup(*first.node->GetAccessCDS(), store, L"ISDN Berlin", L"900 Route", L"900*");
    return {route, ChildOf<CScopePaneTrunkGroup>(ChildOf<CScopePaneTrunkGroups>(first.node.get())),
            ChildOf<CScopePaneRoutingTable>(second.node.get())};
}

// The control of that name in a sheet, its page made the active one.
static QWidget* ControlNamed(CPropertySheet& sheet, const char* name)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(i)); page && page->GetSafeHwnd())
            if (QWidget* w = static_cast<QWidget*>(page->GetSafeHwnd())->findChild<QWidget*>(QLatin1String(name))) {
                sheet.SetActivePage(i);
                QApplication::processEvents();
                return w;
            }
    return nullptr;
}

// A trunk group's sheet holds the group's routing records. Its save leaves a record another
// console's routing record sheet changed meanwhile as that console left it and writes only the
// group's own field.
TEST_P(SheetsTwoConsolesTest, ATrunkGroupsRoutingRecordsAreWrittenOnlyWhereItsSheetChangedThem)
{
    Console& mine = consoles[0];
    Console& their = consoles[1];
    const auto [route, group, routing] = RoutedGroupOfTwo(mine, their, *fixture);
    ASSERT_TRUE(route > 0 && group && routing);
    const auto stored = [&](const char* column) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?").arg(QLatin1String(column)),
                               {route});
    };
    const auto logged = [&] { return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(); };
    const auto pageWith = [](Console& c, int id) {
        for (int i = 0; i < c.sheet->GetPageCount(); ++i)
            if (c.Control(i, id)) return i;
        return -1;
    };
    ASSERT_TRUE(mine.Open(group));
    ASSERT_TRUE(their.Open(routing, FirstItemWithSheet(routing)));
    // The other console: the record's description, and it is no longer enabled.
    Type(their.Control(0, IDC_ROUTING_DESCRIPTION), QStringLiteral("their route"));
    ASSERT_TRUE(qobject_cast<QCheckBox*>(their.Control(0, IDC_ROUTING_ENABLED)));
    qobject_cast<QCheckBox*>(their.Control(0, IDC_ROUTING_ENABLED))->click();
    ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
    their.Close();

    // This console changes the group's description only: one change is logged, the record stays.
    const int logBefore = logged();
    const int general = pageWith(mine, IDC_TG_DESCRIPTION);
    ASSERT_GE(general, 0);
    mine.sheet->SetActivePage(general);
    Type(mine.Control(general, IDC_TG_DESCRIPTION), QStringLiteral("only the description"));
    ASSERT_TRUE(mine.Apply()) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(stored("Description").toString(), QStringLiteral("their route"));
    EXPECT_FALSE(stored("Enabled").toBool());
    EXPECT_EQ(logged(), logBefore + 1);
}

// A trunk group's sheet writes its routing records too. A record's field the other console changed
// first, in the routing table's sheet, is refused naming the routing record as the routing table
// names it (its group and filter) and the field by its column on the Routing Records tab; the other
// console's value stays. A record the other console deleted is named so too.
TEST_P(SheetsTwoConsolesTest, ARefusalOfATrunkGroupsRoutingRecordNamesThatRecord)
{
    const struct Case {
        const char* control;  // in the routing record's sheet
        const char* column;
        const char* refusal;  // null: the other console deletes the record
    } cases[] = {
        {"IDC_ROUTING_RETRIES", "Retries", "The field \"Retries\" of routing record ISDN Berlin: 900* was changed by "},
        {"IDC_ROUTING_PRIORITY", "Priority", "The field \"Priority\" of routing record ISDN Berlin: 900* was changed by "},
        {"IDC_ROUTING_DESCRIPTION", "Description", "The field \"Description\" of routing record ISDN Berlin: 900* was changed by "},
        {"IDC_ROUTING_DESCRIPTION", "Description", nullptr},
    };
    Console& mine = consoles[0];
    Console& their = consoles[1];
    const auto [route, group, routing] = RoutedGroupOfTwo(mine, their, *fixture);
    ASSERT_TRUE(route > 0 && group && routing);
    const auto control = ControlNamed;
    const auto stored = [&](const char* column) {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?").arg(QLatin1String(column)),
                               {route});
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.control);
        ASSERT_TRUE(mine.Open(group));
        if (k.refusal) {
            ASSERT_TRUE(their.Open(routing, FirstItemWithSheet(routing)));
            QWidget* theirs = control(*their.sheet, k.control);
            ASSERT_TRUE(theirs);
            Change(theirs, 1);
            ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
            their.Close();
        } else {
            RoutingTableRow row;
            ASSERT_TRUE(their.node->GetAccessCDS()->GetRoutingTableRecord(route, &row));
            ASSERT_TRUE(their.node->GetAccessCDS()->DeleteRoutedNumber(row));
        }
        const QVariant theirValue = stored(k.column);

        // This console edits the same field of the record on the group's Routing Records tab.
        CTrunkGroupPropRoutingRecordsPage* page = nullptr;
        for (int i = 0; i < mine.sheet->GetPageCount() && !page; ++i)
            if ((page = dynamic_cast<CTrunkGroupPropRoutingRecordsPage*>(mine.Page(i)))) mine.sheet->SetActivePage(i);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->List().GetItemCount(), 1);
        page->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        bool edited = false;
        onSheet = [&](CPropertySheet& sheet) {
            if (QWidget* w = control(sheet, k.control)) {
                Change(w, 2);
                edited = true;
            }
            static_cast<QWidget*>(sheet.GetSafeHwnd())->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
        };
        page->EditRecord();
        onSheet = nullptr;
        ASSERT_TRUE(edited);
        boxes.clear();
        EXPECT_FALSE(mine.Apply());
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        const QString refusal = k.refusal ? QLatin1String(k.refusal)
                                          : QStringLiteral("The routing record ISDN Berlin: 900* is no longer in the store");
        EXPECT_TRUE(boxes[0].text.contains(refusal)) << boxes[0].text.toStdString();
        EXPECT_EQ(stored(k.column), theirValue);
        mine.Close();
    }
}

// A removal compares like an edit: a routing record the other console changed after this console
// showed it is removed neither from the trunk group's Routing Records tab nor by the routing table's
// Delete. The box names the field by its column and the record as the routing table names it, and
// the other console's value stays.
TEST_P(SheetsTwoConsolesTest, ARoutingRecordRemovedAfterTheOtherConsolesEditIsRefusedByItsColumn)
{
    Console& mine = consoles[0];
    Console& their = consoles[1];
    const auto [route, group, routing] = RoutedGroupOfTwo(mine, their, *fixture);
    ASSERT_TRUE(route > 0 && group && routing);
    auto* myTable = ChildOf<CScopePaneRoutingTable>(mine.node.get());
    ASSERT_TRUE(myTable);
    const auto retries = [&] {
        return fixture->Scalar(QStringLiteral("SELECT \"Retries\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"), {route});
    };
    const QString refusal = QStringLiteral("The field \"Retries\" of routing record ISDN Berlin: 900* was changed by ");
    int value = 0;
    // The other console's routing table sheet changes the record's retries.
    const auto theirEdit = [&] {
        ASSERT_TRUE(their.Open(routing, FirstItemWithSheet(routing)));
        QWidget* w = ControlNamed(*their.sheet, "IDC_ROUTING_RETRIES");
        ASSERT_TRUE(w);
        Change(w, ++value);
        ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
        their.Close();
    };

    // From the group's Routing Records tab.
    ASSERT_TRUE(mine.Open(group));
    CTrunkGroupPropRoutingRecordsPage* page = nullptr;
    for (int i = 0; i < mine.sheet->GetPageCount() && !page; ++i)
        if ((page = dynamic_cast<CTrunkGroupPropRoutingRecordsPage*>(mine.Page(i)))) mine.sheet->SetActivePage(i);
    ASSERT_TRUE(page);
    theirEdit();
    const QVariant theirs = retries();
    ASSERT_EQ(page->List().GetItemCount(), 1);
    page->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    page->DeleteRecords();
    boxes.clear();
    EXPECT_FALSE(mine.Apply());
    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
    EXPECT_TRUE(boxes[0].text.contains(refusal)) << boxes[0].text.toStdString();
    EXPECT_EQ(retries(), theirs);
    mine.Close();

    // By the routing table's Delete, against the row it showed.
    LPARAM shown = FirstItemWithSheet(myTable);
    ASSERT_TRUE(shown);
    theirEdit();
    const QVariant theirsAgain = retries();
    // The table asks first, then shows its refusal in the console's own box.
    mine.console.boxes.clear();
    mine.console.answers = {IDYES};
    EXPECT_EQ(myTable->OnDelete(1, &shown), 0u);
    QApplication::processEvents();
    ASSERT_EQ(mine.console.boxes.size(), 2) << Boxes().toStdString();
    EXPECT_TRUE(mine.console.boxes[1].text.contains(refusal)) << mine.console.boxes[1].text.toStdString();
    EXPECT_EQ(retries(), theirsAgain);
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"), {route}).toInt(), 1);
}

// A routing record another console deleted while the group's sheet is open stops only an Apply that
// edits it: an Apply of the group's description alone stores exactly that column. An Apply that
// edits the deleted record is refused, saying it is gone and how to go on, and so is every Apply
// while the sheet keeps that edit; once the record is removed from the sheet, the rest is stored.
TEST_P(SheetsTwoConsolesTest, ARoutingRecordDeletedElsewhereStopsOnlyTheApplyThatEditsIt)
{
    Console& mine = consoles[0];
    Console& their = consoles[1];
    const auto [route, group, routing] = RoutedGroupOfTwo(mine, their, *fixture);
    ASSERT_TRUE(route > 0 && group && routing);
    CAccessCDS& theirs = *their.node->GetAccessCDS();
    const int bundle = fixture->Scalar(QStringLiteral("SELECT \"PortBundleID\" FROM \"routed_numbers\" WHERE \"RoutedNumbersEntryID\" = ?"),
                                       {route}).toInt();
    RoutingRecord second;
    InitRoutingRecord(&second);
    second.NumberFilter = L"901*";
    ASSERT_TRUE(theirs.AddRoutingRecord(&second, bundle)) << theirs.GetLastErrorText().q().toStdString();
    const auto session = fixture->RawSession();
    const StoreShape shape = StoreShape::Read(*session, {QStringLiteral("change_log")});
    ASSERT_TRUE(mine.Open(group));
    CTrunkGroupPropRoutingRecordsPage* records = nullptr;
    int general = -1;
    for (int i = 0; i < mine.sheet->GetPageCount(); ++i) {
        if (!records) records = dynamic_cast<CTrunkGroupPropRoutingRecordsPage*>(mine.Page(i));
        if (mine.Control(i, IDC_TG_DESCRIPTION)) general = i;
    }
    ASSERT_TRUE(records && general >= 0);
    // The group's description typed and applied: what the Apply stored, or the box that refused it.
    const auto applyDescription = [&](const QString& text, std::vector<StoreChange>* changes) {
        const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
        mine.sheet->SetActivePage(general);
        Type(mine.Control(general, IDC_TG_DESCRIPTION), text);
        boxes.clear();
        const bool saved = mine.Apply();
        *changes = DiffStores(shape, before, StoreSnapshot::Take(*session, shape));
        return saved;
    };
    // What an Apply stored, one "table.column" a change, with its values where it was not all.
    const auto texts = [](const std::vector<StoreChange>& changes) {
        QStringList out;
        for (const StoreChange& c : changes) out << c.Text();
        return out.join(u' ').toStdString();
    };
    const auto values = [](const std::vector<StoreChange>& changes) {
        QStringList out;
        for (const StoreChange& c : changes) out << QStringLiteral("%1: %2 -> %3").arg(c.Text(), c.before, c.after);
        return out.join(u'\n').toStdString();
    };
    std::vector<StoreChange> changes;

    RoutingTableRow row;
    ASSERT_TRUE(theirs.GetRoutingTableRecord(route, &row)) << theirs.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.DeleteRoutedNumber(row)) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_TRUE(applyDescription(QStringLiteral("only the description"), &changes)) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(texts(changes), "port_bundles.Description") << values(changes);
    ASSERT_EQ(records->List().GetItemCount(), 1) << "the list shows the records as stored now";

    // The other record is deleted too, after this sheet changed its description.
    ASSERT_TRUE(theirs.GetRoutingTableRecord(second.RoutedNumbersEntryID, &row)) << theirs.GetLastErrorText().q().toStdString();
    ASSERT_TRUE(theirs.DeleteRoutedNumber(row)) << theirs.GetLastErrorText().q().toStdString();
    records->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    onSheet = [&](CPropertySheet& sheet) {
        if (QWidget* w = ControlNamed(sheet, "IDC_ROUTING_DESCRIPTION")) Type(w, QStringLiteral("mine"));
        static_cast<QWidget*>(sheet.GetSafeHwnd())->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    };
    records->EditRecord();
    onSheet = nullptr;
    for (const char* description : {"refused once", "refused again"}) {
        SCOPED_TRACE(description);
        EXPECT_FALSE(applyDescription(QLatin1String(description), &changes));
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("The routing record ISDN Berlin: 901* is no longer in the store")))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Remove it from the trunk group's routing records"))) << boxes[0].text.toStdString();
        EXPECT_TRUE(changes.empty()) << values(changes);
    }
    // Removed from the sheet: the Apply stores the description, and nothing else.
    records->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    records->DeleteRecords();
    EXPECT_TRUE(applyDescription(QStringLiteral("stored at last"), &changes)) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(texts(changes), "port_bundles.Description") << values(changes);
    EXPECT_EQ(records->List().GetItemCount(), 0);
}

// A profile's default box writes a setting of the server's. Ticked while the server's default is
// as the sheet read it, the profile becomes the default; ticked after the other console chose
// another default, it is refused naming the box by its label, and the other console's choice stays.
// A sheet that showed its profile as the default (the box then locked) leaves the other console's
// later choice alone when it saves another field.
TEST_P(SheetsTwoConsolesTest, AProfilesDefaultIsNotChosenOverTheOtherConsolesChoice)
{
    const struct Kind {
        const char* sheet;
        const char* setting;
        const char* profile;  // the profile the sheet shows, by its key
        const char* other;    // another profile, added; its key
        bool (*choose)(CAccessCDS*, int);  // the other console chooses the default
    } kinds[] = {
        {"rights profile", "CallAccessProfileID", R"(SELECT "ProfileID" FROM "access_profiles" WHERE "Name" = 'Night calls')",
         R"(INSERT INTO "access_profiles" ("Name") VALUES ('Other calls') RETURNING "ProfileID")",
         [](CAccessCDS* a, int id) { return a->SetDefaultCallAccessProfileID(id) != FALSE; }},
        {"feature profile", "FeatureProfileID", R"(SELECT "FeatureProfileID" FROM "feature_profiles" WHERE "Name" = 'Office')",
         R"(INSERT INTO "feature_profiles" ("Name", "DisplayName") VALUES ('Other', 'Other') RETURNING "FeatureProfileID")",
         [](CAccessCDS* a, int id) { return a->SetDefaultFeatureProfileID(id) != FALSE; }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.sheet);
        const SheetKind& kind = *SheetNamed(k.sheet);
        kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
        const QString profile = fixture->Scalar(QLatin1String(k.profile)).toString();
        const QString other = fixture->Scalar(QLatin1String(k.other)).toString();
        for (Console& c : consoles) c.Reconnect();
        Console& mine = consoles[0];
        Console& their = consoles[1];
        CFolder* node = kind.node(*mine.node);
        ASSERT_TRUE(node);
        const auto stored = [&] {
            return fixture->Scalar(QStringLiteral(R"(SELECT "Value" FROM "global_config_items" WHERE "Section" = 'Server' AND )"
                                                  R"("Subsection" = 'Defaults' AND "Name" = ?)"), {QLatin1String(k.setting)}).toString();
        };
        const auto box = [&] { return qobject_cast<QCheckBox*>(mine.Control(0, IDC_PROFILE_DEFAULT)); };
        // The other console chooses another default after this sheet read the server's: the tick is refused.
        ASSERT_TRUE(mine.Open(node));
        ASSERT_TRUE(box() && !box()->isChecked() && box()->isEnabled());
        ASSERT_TRUE(k.choose(their.node->GetAccessCDS(), other.toInt()));
        box()->click();
        boxes.clear();
        EXPECT_FALSE(mine.Apply());
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("The field \"Default profile for new users\" of the server's settings was changed by ")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(stored(), other);
        mine.Close();
        // Read anew, with nothing changed since: the tick is stored.
        ASSERT_TRUE(mine.Open(node));
        ASSERT_TRUE(box() && !box()->isChecked());
        box()->click();
        boxes.clear();
        EXPECT_TRUE(mine.Apply()) << Boxes().toStdString();
        EXPECT_EQ(stored(), profile);
        // The box shows the default now and is locked; the other console chooses another, and this
        // sheet's save of another field keeps that choice.
        EXPECT_TRUE(box()->isChecked());
        ASSERT_TRUE(k.choose(their.node->GetAccessCDS(), other.toInt()));
        QWidget* description = mine.Window()->findChild<QWidget*>(QStringLiteral("IDC_PROFILE_DESCRIPTION"));
        if (!description) description = mine.Window()->findChild<QWidget*>(QStringLiteral("IDC_RIGHTS_PROFILE_DESCRIPTION"));
        ASSERT_TRUE(description);
        Type(description, QStringLiteral("changed here"));
        EXPECT_TRUE(mine.Apply()) << Boxes().toStdString();
        EXPECT_EQ(stored(), other);
        mine.Close();
    }
}

// A trunk's Apply is one transaction. This console deletes the trunk's number range and renames
// it; the other console renamed it first, so the rename is refused, and the range, deleted before
// it in the same Apply, is still stored. With the name left as read, the next Apply deletes the
// range and keeps the other console's name.
TEST_P(SheetsTwoConsolesTest, ATrunksRefusedRenameTakesBackTheRangeItsApplyDeleted)
{
    const SheetKind& kind = *SheetNamed("ISDN trunk");
    CAccessCDS& access = *consoles[0].node->GetAccessCDS();
    kind.prepare(access, *fixture);
    const int port = fixture->Scalar(QStringLiteral("SELECT MAX(\"PortID\") FROM \"ports\"")).toInt();
    const int bundle = fixture->Scalar(QStringLiteral("SELECT \"PortBundleID\" FROM \"ports\" WHERE \"PortID\" = ?"), {port}).toInt();
    NumberRangeRecord range;
    range.ID = -1;
    range.CountryCode = L"49";
    range.AreaCode = L"30";
    range.HeadNumber = L"1234";
    range.TailNumberStart = L"100";
    range.TailNumberEnd = L"199";
    ASSERT_TRUE(access.SaveTrunkNumberRanges(bundle, port, {range}, nullptr)) << access.GetLastErrorText().q().toStdString();
    const auto ranges = [&] {
        return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"port_number_ranges\" WHERE \"PortID\" = ?"), {port}).toInt();
    };
    const auto name = [&] { return fixture->Scalar(QStringLiteral("SELECT \"Name\" FROM \"ports\" WHERE \"PortID\" = ?"), {port}).toString(); };
    Console& mine = consoles[0];
    Console& their = consoles[1];
    CFolder* mineNode = kind.node(*mine.node);
    CFolder* theirNode = kind.node(*their.node);
    ASSERT_TRUE(mine.Open(mineNode, kind.resultItem(mineNode, *fixture)) && their.Open(theirNode, kind.resultItem(theirNode, *fixture)));
    Type(their.Control(0, IDC_TRUNK_NAME), QStringLiteral("their name"));
    ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
    their.Close();

    auto* numbers = dynamic_cast<CTrunkRangesPage*>(mine.Page(0)->m_controller->Page(IDD_TRUNK_NUMBERS));
    ASSERT_TRUE(numbers && numbers->GetSafeHwnd());
    ASSERT_EQ(numbers->List().GetItemCount(), 1);
    numbers->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    numbers->DeleteRanges();
    mine.sheet->SetActivePage(0);
    Type(mine.Control(0, IDC_TRUNK_NAME), QStringLiteral("my name"));
    boxes.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(mine.Apply());
        ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("was changed by"))) << boxes[0].text.toStdString();
        EXPECT_EQ(ranges(), 1) << "the range the refused Apply deleted is stored still";
        EXPECT_EQ(name(), QStringLiteral("their name"));
        EXPECT_EQ(numbers->List().GetItemCount(), 0) << "the sheet keeps the input";
        boxes.clear();
    }
    Type(mine.Control(0, IDC_TRUNK_NAME), kind.name);
    EXPECT_TRUE(mine.Apply()) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_EQ(ranges(), 0);
    EXPECT_EQ(name(), QStringLiteral("their name"));
}

// A record's refusal names it as the list the sheet was opened from names it, from what the sheet
// read: never by a value the other console stored meanwhile nor by one typed here. The box says
// first what was not saved, with the error icon.
TEST_P(SheetsTwoConsolesTest, ARefusedRecordIsNamedAsItsListNamesIt)
{
    Console& mine = consoles[0];
    Console& their = consoles[1];
    // A routing record's sheet opened from the routing table; the other console gives it another description.
    AddRoutedGroup(*mine.node->GetAccessCDS(), *fixture, L"ISDN Berlin", L"900 Route", L"900*");
    CFolder* mineRouting = ChildOf<CScopePaneRoutingTable>(mine.node.get());
    CFolder* theirRouting = ChildOf<CScopePaneRoutingTable>(their.node.get());
    ASSERT_TRUE(mineRouting && theirRouting);
    ASSERT_TRUE(mine.Open(mineRouting, FirstItemWithSheet(mineRouting)) && their.Open(theirRouting, FirstItemWithSheet(theirRouting)));
    Type(ControlNamed(*their.sheet, "IDC_ROUTING_DESCRIPTION"), QStringLiteral("National B"));
    ASSERT_TRUE(their.Apply()) << Boxes().toStdString();
    Type(ControlNamed(*mine.sheet, "IDC_ROUTING_DESCRIPTION"), QStringLiteral("National A"));
    boxes.clear();
    EXPECT_FALSE(mine.Apply());
    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The routing record ISDN Berlin: 900* could not be saved.\n"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("The field \"Description\" of routing record ISDN Berlin: 900* was changed by ")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    mine.Close();
    their.Close();

    // A trunk's group renamed on the trunk's sheet after the other console renamed it.
    const SheetKind& kind = *SheetNamed("analogue trunk");
    kind.prepare(*mine.node->GetAccessCDS(), *fixture);
    for (Console& c : consoles) c.Reconnect();
    CFolder* mineNode = kind.node(*mine.node);
    ASSERT_TRUE(mineNode);
    ASSERT_TRUE(mine.Open(mineNode, kind.resultItem(mineNode, *fixture)));
    CAccessCDS& theirs = *their.node->GetAccessCDS();
    const int bundle = fixture->Scalar(QStringLiteral(R"(SELECT "PortBundleID" FROM "port_bundles" WHERE "Name" = 'Analogue lines')")).toInt();
    bool typed = false;
    onSheet = [&](CPropertySheet& sheet) {
        // The other console renames the group after this console's group sheet read it.
        TrunkGroupRecord group;
        ASSERT_TRUE(theirs.GetTrunkGroupData(bundle, &group));
        group.PortBundleID = bundle;
        group.Name = L"Potsdam B";
        ASSERT_TRUE(theirs.UpdateTrunkGroup(bundle, &group)) << theirs.GetLastErrorText().q().toStdString();
        if (QWidget* name = ControlNamed(sheet, "IDC_TG_NAME")) {
            Type(name, QStringLiteral("Potsdam A"));
            typed = true;
        }
        static_cast<QWidget*>(sheet.GetSafeHwnd())->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    };
    mine.Press(0, IDC_TRUNK_GROUP_OPEN);
    onSheet = nullptr;
    ASSERT_TRUE(typed);
    boxes.clear();
    EXPECT_FALSE(mine.Apply());
    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
    const QString text = boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The trunk Analogue was not saved: its trunk group Analogue lines could not be saved")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The field \"Name\" of trunk group Analogue lines was changed by "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Potsdam"))) << text.toStdString();
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    mine.Close();
}

// A trunk's group edited on the trunk's sheet (the group's sheet its button opens): the Apply
// stores the group's one column; a commit the store refuses stores and logs nothing, keeps the
// sheet open, and the next Apply stores the edit.
TEST_P(SheetsTwoConsolesTest, ATrunksGroupEditedOnTheTrunksSheetStoresItsColumnAndARefusedCommitNothing)
{
    Console& mine = consoles[0];
    const SheetKind& kind = *SheetNamed("analogue trunk");
    kind.prepare(*mine.node->GetAccessCDS(), *fixture);
    for (Console& c : consoles) c.Reconnect();
    CFolder* node = kind.node(*mine.node);
    ASSERT_TRUE(node);
    ASSERT_TRUE(mine.Open(node, kind.resultItem(node, *fixture)));
    const auto session = fixture->RawSession();
    const StoreShape shape = StoreShape::Read(*session, {QStringLiteral("change_log")});
    const auto logged = [&] { return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt(); };
    const auto texts = [](const std::vector<StoreChange>& changes) {
        QStringList out;
        for (const StoreChange& c : changes) out << c.Text();
        return out.join(u'|').toStdString();
    };
    // The group's description typed on the group's sheet the trunk's button opens, and OK.
    const auto typeDescription = [&](const QString& text) {
        bool typed = false;
        onSheet = [&](CPropertySheet& sheet) {
            if (QWidget* description = ControlNamed(sheet, "IDC_TG_DESCRIPTION")) {
                Type(description, text);
                typed = true;
            }
            static_cast<QWidget*>(sheet.GetSafeHwnd())->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
        };
        mine.Press(0, IDC_TRUNK_GROUP_OPEN);
        onSheet = nullptr;
        return typed;
    };
    ASSERT_TRUE(typeDescription(QStringLiteral("lines of the old building")));

    const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
    const int logBefore = logged();
    fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("port_bundles"), true);
    boxes.clear();
    EXPECT_FALSE(mine.Apply());
    fixture->Allow();
    EXPECT_EQ(boxes.size(), 1u) << Boxes().toStdString();
    const std::vector<StoreChange> refused = DiffStores(shape, before, StoreSnapshot::Take(*session, shape));
    EXPECT_TRUE(refused.empty()) << texts(refused);
    EXPECT_EQ(logged(), logBefore);
    ASSERT_TRUE(mine.Window() && mine.Window()->isVisible());

    boxes.clear();
    EXPECT_TRUE(mine.Apply()) << Boxes().toStdString();
    const std::vector<StoreChange> stored = DiffStores(shape, before, StoreSnapshot::Take(*session, shape));
    ASSERT_EQ(stored.size(), 1u) << texts(stored);
    EXPECT_EQ(stored[0].table, QStringLiteral("port_bundles"));
    EXPECT_EQ(stored[0].column, QStringLiteral("Description"));
    EXPECT_EQ(logged(), logBefore + 1);

    // Edited again on the same sheet, it goes on from what it stored.
    ASSERT_TRUE(typeDescription(QStringLiteral("lines of the new building")));
    boxes.clear();
    EXPECT_TRUE(mine.Apply()) << Boxes().toStdString();
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT \"Description\" FROM \"port_bundles\" WHERE \"Name\" = 'Analogue lines'")).toString(),
              QStringLiteral("lines of the new building"));
    mine.Close();
}

// The keys of a user, opened again from a user's sheet opened before the other console stored
// its change of them, show the keys as stored now: the refusal's "reopen to see it" shows it.
TEST_P(SheetsTwoConsolesTest, KeysOpenedAgainShowTheKeysAsStoredNow)
{
    const SheetKind& kind = *SheetNamed("user");
    kind.prepare(*consoles[0].node->GetAccessCDS(), *fixture);
    Console& mine = consoles[0];
    Console& their = consoles[1];
    CFolder* mineNode = kind.node(*mine.node);
    CFolder* theirNode = kind.node(*their.node);
    ASSERT_TRUE(mineNode && theirNode);
    ASSERT_TRUE(mine.Open(mineNode, kind.resultItem(mineNode, *fixture)));
    const auto shown = [&] {
        QString value;
        onSheet = [&](CPropertySheet& sheet) {
            if (QWidget* w = ControlNamed(sheet, "IDC_CALLER_LIST_SECONDS")) value = ValueOf(w);
        };
        mine.Press(0, userids::IDC_USER_KEYS_SHEET);
        onSheet = nullptr;
        return value;
    };
    const QString before = shown();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(their.Open(theirNode, kind.resultItem(theirNode, *fixture)));
    QString theirs;
    ASSERT_TRUE(EditInModal(their, userids::IDC_USER_KEYS_SHEET, "IDC_CALLER_LIST_SECONDS", 1, &theirs)) << Boxes().toStdString();
    their.Close();
    ASSERT_NE(theirs, before);
    EXPECT_EQ(shown(), theirs);
    // The sheet goes on from that read: its own change is stored beside the other console's.
    ASSERT_TRUE(EditInModal(mine, userids::IDC_USER_KEYS_SHEET, "IDC_CALLER_LIST_SECONDS", 1)) << Boxes().toStdString();
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    mine.Close();
}

} // namespace

namespace {

// A wizard's Finish on a number the other console took after the wizard's page found it free:
// nothing of it is stored, the box names the number and its owner, and the wizard stays open on
// its page with the input; a second Finish once the number is free stores it once and closes.
TEST_P(SheetsTwoConsolesTest, AWizardsFinishOnANumberTakenMeanwhileStoresNothingAndNamesItsOwner)
{
    Console& mine = consoles[0];
    const int owner = fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES ('Olga Other') RETURNING "UserID")")).toInt();
    // Public numbers for the mapping wizard to offer.
    const int bundle = fixture->Scalar(QStringLiteral(R"(INSERT INTO "port_bundles" ("Name") VALUES ('Mapped lines') RETURNING "PortBundleID")")).toInt();
    const int port = fixture->Scalar(QStringLiteral(R"(INSERT INTO "ports" ("PortBundleID", "Name") VALUES (?, 'Mapped S2M') RETURNING "PortID")"), {bundle}).toInt();
    fixture->Scalar(QStringLiteral(R"(INSERT INTO "port_number_ranges" ("PortID", "NumberType", "CountryCode", "AreaCode", "HeadNumber",
        "TailNumberStart", "TailNumberEnd") VALUES (?, 0, '49', '30', '5555', '100', '199') RETURNING 1)"), {port});
    for (Console& c : consoles) c.Reconnect();
    CAccessCDS& theirs = *consoles[1].node->GetAccessCDS();
    const QString number = QStringLiteral("177");
    // Each page as the administrator fills it; the wizard's own fields typed where they are shown.
    const auto fill = [&](QWidget* w) {
        for (const auto& [id, text] : {std::pair{int(userids::IDC_NU_NAME), QStringLiteral("Carl Weber")},
                                       std::pair{int(userids::IDC_NU_NUMBER), number},
                                       std::pair{int(userids::IDC_NU_ACCOUNT), QString::fromLocal8Bit(getpwuid(geteuid())->pw_name)},
                                       std::pair{IDC_NEW_GROUP_NAME, QStringLiteral("Hall team")}, std::pair{int(IDC_NM_NUMBER), number}})
            if (auto* edit = qobject_cast<QLineEdit*>(PageControl(w, id)); edit && edit->text().isEmpty()) {
                edit->setText(text);
                qmfc::ProcessPending();
            }
        if (auto* logOn = qobject_cast<QCheckBox*>(PageControl(w, userids::IDC_NU_WIN_LOGON)); logOn && !logOn->isChecked()) {
            logOn->click();
            qmfc::ProcessPending();
        }
        if (auto* password = qobject_cast<QCheckBox*>(PageControl(w, userids::IDC_NU_PWD_LOGON)); password && password->isChecked()) {
            password->click();
            qmfc::ProcessPending();
        }
        if (auto* publics = qobject_cast<QComboBox*>(PageControl(w, IDC_NM_PUBLIC_COMBO)))
            for (int i = 0; i < publics->count(); ++i)
                if (i != publics->currentIndex() && publics->itemText(i).remove(u' ').endsWith(QStringLiteral("5177"))) {
                    publics->setCurrentIndex(i);
                    emit publics->activated(i);
                    qmfc::ProcessPending();
                }
        if (auto* users = qobject_cast<QmfcListView*>(PageControl(w, IDC_NM_USER_LIST)); users && users->model()->rowCount() > 0) {
            users->selectionModel()->select(users->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            qmfc::ProcessPending();
        }
    };
    const struct {
        const char* what;
        std::function<CFolder*()> node;   // found anew: a refused finish may renew the server's children
        UINT command;
        const char* stored;   // what a stored finish would have added
        const char* storedOnce = nullptr;   // what the second finish added, where `stored` cannot tell
    } cases[] = {
        {"new group", [&] { return ChildOf<CScopePaneUserGroups>(mine.node.get()); }, IDS_GROUP_NEW, R"(SELECT COUNT(*) FROM "groups" WHERE "Name" = 'Hall team')"},
        {"new number mapping", [&] { return ChildOf<CScopePaneNumberMappings>(mine.node.get()); }, IDS_NM_NEW_MAPPING,
         R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "UserID" IS DISTINCT FROM ? AND "Number" = '177')",
         R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '177')"},
        {"new user", [&] { return ChildOf<CUserFolder>(mine.node.get()); }, userids::ID_NEW_USER, R"(SELECT COUNT(*) FROM "users" WHERE "Name" = 'Carl Weber')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFolder* node = c.node();
        ASSERT_TRUE(node);
        bool ran = false, took = false, openAfterRefusal = false, open = false;
        const auto drive = [&](QWidget* window) {
            ran = true;
            for (int page = 0; page < 20; ++page) {
                fill(window);
                // Next while the page offers it; Finish once it is shown.
                auto* finish = qobject_cast<QAbstractButton*>(PageControl(window, ID_WIZFINISH));
                if (!finish || !finish->isEnabled()) {
                    auto* next = qobject_cast<QAbstractButton*>(PageControl(window, ID_WIZNEXT));
                    if (next && next->isEnabled()) {
                        next->click();
                        qmfc::ProcessPending();
                        continue;
                    }
                    ADD_FAILURE() << "neither Next nor Finish";
                    Press(window, IDCANCEL);
                    return;
                }
                // The other console maps the number to its user after this wizard's pages checked it.
                NumberMappingRecord mapping;
                mapping.InternalNumber = CString(number);
                mapping.PublicNumber = L"+49 30 900 177";
                mapping.UserID = owner;
                took = theirs.AddNumberMapping(&mapping) != FALSE;
                EXPECT_TRUE(took) << theirs.GetLastErrorText().q().toStdString();
                // What the page shows as typed, to be found there again after the refusal.
                const auto shown = [&] {
                    QStringList texts;
                    for (auto* edit : window->findChildren<QLineEdit*>())
                        if (edit->isVisible()) texts << edit->text();
                    return texts;
                };
                const QStringList typed = shown();
                finish->click();
                qmfc::ProcessPending();
                // Refused: the wizard stays open on its page with the input.
                openAfterRefusal = window->isVisible() && PageControl(window, ID_WIZFINISH) == finish;
                EXPECT_EQ(shown(), typed);
                const QString stored = QString::fromLatin1(c.stored);
                EXPECT_EQ(fixture->Scalar(stored, stored.contains(u'?') ? QVariantList{owner} : QVariantList{}).toInt(), 0);
                EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '177')")).toInt(), 1);
                if (!openAfterRefusal) return;
                // The number freed, Finish again stores the input once and closes the wizard.
                fixture->Scalar(QStringLiteral(R"(DELETE FROM "internal_numbers" WHERE "Number" = '177' RETURNING 1)"));
                finish->click();
                qmfc::ProcessPending();
                open = window->isVisible();
                if (open) Press(window, IDCANCEL);
                return;
            }
        };
        // A wizard shown as a property sheet too.
        onWizard = drive;
        onSheet = [&](CPropertySheet& sheet) { drive(sheet.GetWidget()); };
        boxes.clear();
        mine.console.boxes.clear();
        node->OnCommand(0, c.command, nullptr);
        QApplication::processEvents();
        onWizard = nullptr;
        onSheet = nullptr;
        QStringList said;
        for (const auto& b : boxes) said << b.text;
        for (const auto& b : mine.console.boxes) said << b.text;
        ASSERT_TRUE(ran && took) << said.join(u'|').toStdString();
        EXPECT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        EXPECT_TRUE(said.join(u'|').contains(QStringLiteral("The internal number 177 already belongs to the user \"Olga Other\".")))
            << said.join(u'|').toStdString();
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_FALSE(open);
        // The second finish stored the wizard's input once, holding the number.
        const QString stored = QString::fromLatin1(c.storedOnce ? c.storedOnce : c.stored);
        EXPECT_EQ(fixture->Scalar(stored, stored.contains(u'?') ? QVariantList{owner} : QVariantList{}).toInt(), 1);
        EXPECT_EQ(fixture->Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" WHERE "Number" = '177')")).toInt(), 1);
        fixture->Scalar(QStringLiteral(R"(DELETE FROM "internal_numbers" WHERE "Number" = '177' RETURNING 1)"));
    }
}

} // namespace
