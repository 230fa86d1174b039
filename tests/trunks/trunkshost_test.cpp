// Trunk groups and trunks through the console host with the real module and a real store (SQLite,
// and PostgreSQL when QUADREL_TEST_PG_URL is set): the lists with their columns, images and status
// texts, the rights, forced log-off, deleting groups and trunks with their questions, and a group
// edited from its list.
#include "servernodehostfixture.h"
#include "../../fixtures/pgrequired.h"

#include "console/folder.h"
#include "store/accesscds.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "consolesheetsteps.h"
#include "trunks/trunkimages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QMessageBox>

#include <memory>

namespace {

// Each test in this suite runs once per store backend. The ids of the seeded rows are members, so
// that tests can address rows in the store directly while the console shows the same rows by name.
class TrunksHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // The skip comes before StartHost, so a machine without a PostgreSQL server never tries to
        // start the host on that backend. The SQLite runs are unaffected.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // The seed is three groups and four trunks: ISDN holds S0 1 (logged in) and S0 2 (enabled,
        // not logged in), the SIP group holds one disabled trunk, and Link holds one logged-in
        // trunk. The list test relies on these counts and on the names sorting as ISDN, Link, SIP.
        isdn = Group(QStringLiteral("ISDN"), 2);
        sip = Group(QStringLiteral("SIP\tprovider"), 4);
        link = Group(QStringLiteral("Link"), 16);
        s0 = Trunk(isdn, QStringLiteral("S0 1"), true, true);
        s1 = Trunk(isdn, QStringLiteral("S0 2"), true, false);
        account = Trunk(sip, QStringLiteral("Account"), false, false);
        hh = Trunk(link, QStringLiteral("To Hamburg"), true, true);
        // Only this trunk gets site settings. The list test expects them back as the texts pbx-hh,
        // Loose and Users and groups.
        fixture->Scalar(QStringLiteral("UPDATE \"ports\" SET \"SiteConnectionType\" = 1, \"SyncDataType\" = 2, "
                                       "\"RemoteServer\" = 'pbx-hh' WHERE \"PortID\" = ?"),
                        {hh});
    }
    // Runs one statement and reads its single value as a number. A missing, NULL or non-numeric
    // value gives 0, which a test can't tell from a real zero.
    int Id(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    // Writes straight to the store, not through the console, so a list that is already filled may
    // need a refresh to show the new group. Every group starts with the provider settings name
    // Generic.
    int Group(const QString& name, int kind)
    {
        return Id(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\", \"ProviderSettingsName\") "
                                 "VALUES (?, ?, 'Generic') RETURNING \"PortBundleID\""),
                  {name, kind});
    }
    int Trunk(int group, const QString& name, bool enabled, bool loggedIn)
    {
        // Being logged in is stored as a login time: 1 stands for some time, NULL for none. The
        // NULL is a typed 64-bit one, so the bind has the same type in both cases.
        return Id(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\", \"Host\", \"Enabled\", \"MaxCalls\", \"LoginTime\") "
                                 "VALUES (?, ?, 'pbx', ?, 30, ?) RETURNING \"PortID\""),
                  {group, name, enabled ? 1 : 0, loggedIn ? QVariant(qlonglong(1)) : QVariant(QMetaType::fromType<qlonglong>())});
    }
    // Gives a trunk a block of numbers made of head number and tail range under +49 30. Head 1234
    // with tails 10 to 19 covers +49 30 1234 10 up to +49 30 1234 19.
    void Range(int port, const QString& head, const QString& start, const QString& end)
    {
        fixture->Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                       "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\") VALUES (?, 0, '49', '30', ?, ?, ?)"),
                        {port, head, start, end});
    }
    // Stores the number exactly as written, blanks included, which one test uses on purpose.
    void PublicNumber(const QString& number)
    {
        fixture->Scalar(QStringLiteral("INSERT INTO \"public_numbers\" (\"Number\") VALUES (?)"), {number});
    }
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        // Both arguments are pasted into the statement, not bound, so the caller must quote names
        // and text values in the condition. The two-argument form of arg replaces both markers in
        // one pass, so a percent sign in the condition is not expanded again.
        return Id(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // Opens the server and selects its child of that name.
    void Open(const QString& name, HSCOPEITEM* item)
    {
        // The server node is opened once per test and kept, so later calls only change the
        // selection. The node is handed back through a pointer because the fatal assertions need a
        // function that returns void; callers that must stop on failure wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        if (!server) {
            ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
        }
        *item = ConsoleSheetSteps::SelectChild(host.get(), server, name);
        ASSERT_TRUE(*item) << name.toStdString();
    }
    // The child of that name under the parent, expanded first; 0 when there is none.
    HSCOPEITEM ChildNamed(HSCOPEITEM parent, const QString& name)
    {
        host->ExpandScope(parent);
        QApplication::processEvents();
        HSCOPEITEM found = 0;
        // The loop doesn't stop at a match, so of several children with the same name the last one
        // is returned.
        for (HSCOPEITEM child : host->ChildItems(parent))
            if (host->ScopeText(child) == name)
                found = child;
        return found;
    }
    // Finds a row by the text of its first column; the first match wins and -1 means none. The
    // index holds only for the list as it is now, so look it up again after a refresh, a rename or
    // a change of node.
    int RowOf(const QString& name) const
    {
        for (int r = 0; r < host->ResultRowCount(); ++r)
            if (host->ResultText(r, 0) == name)
                return r;
        return -1;
    }
    int ImageOf(int row) const { return host->ResultImage(row); }
    static QStringList MenuTexts(QMenu* menu, QList<QAction*>* actions = nullptr)
    {
        QStringList texts;
        // The search is recursive, so entries of submenus whose actions belong to them are found
        // too. Actions without a text, such as plain separators, are left out.
        for (QAction* a : menu->findChildren<QAction*>())
            if (!a->text().isEmpty()) {
                // The ampersand that marks the access key is removed from a copy of the text; the
                // action keeps its own.
                texts << a->text().remove(u'&');
                // The optional list receives the actions in the same order as the texts. It is
                // appended to, so a caller that uses it again has to clear it first.
                if (actions)
                    actions->append(a);
            }
        return texts;
    }
    // Answers message boxes in turn with the buttons of these ids, noting their texts.
    static void AnswerInTurn(QStringList* texts, QList<int> answers)
    {
        // The driver outlives this call and may be copied, so the remaining answers sit in a
        // shared list that every copy uses up together. The caller's text list is held by plain
        // pointer and must live as long as boxes can appear.
        auto left = std::make_shared<QList<int>>(std::move(answers));
        qmfc::SetModalDriver([texts, left](QWidget* window, qmfc::ModalKind) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box) {
                qobject_cast<QDialog*>(window)->reject();
                return;
            }
            // Each box adds two entries, its text and then its captions joined by a bar. Two boxes
            // therefore give four entries, with the second question at index 2 and its captions at
            // index 3.
            texts->append(box->text());
            QStringList captions;
            for (QAbstractButton* b : qmfc::MessageBoxButtons(box))
                captions << b->text().remove(u'&');
            texts->append(captions.join(u'|'));
            // Once the answers are used up, every further box is cancelled, so an unexpected
            // question can't hang the test; it shows up in the number of texts instead.
            const int id = left->isEmpty() ? IDCANCEL : left->takeFirst();
            // Boxes of custom captions know their buttons by id, the console's own by kind.
            QAbstractButton* b = qmfc::MessageBoxButton(box, id);
            // In the fallback every id other than IDYES and IDNO means Cancel, IDIGNORE included.
            // That id only has a meaning of its own in boxes with custom captions.
            if (!b)
                b = box->button(id == IDYES ? QMessageBox::Yes : id == IDNO ? QMessageBox::No : QMessageBox::Cancel);
            if (b)
                b->click();
            else
                box->reject();
        });
    }

    int isdn = 0, sip = 0, link = 0, s0 = 0, s1 = 0, account = 0, hh = 0;
    HSCOPEITEM server = 0;
};

// The generator names the runs by backend, so a failure reads as SQLite or PostgreSQL instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Backends, TrunksHostTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) {
                             return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(TrunksHostTest, ListsGroupsAndTrunksWithTheirColumnsImagesAndStatus)
{
    HSCOPEITEM groups = 0;
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunk Groups"), &groups));
    ASSERT_EQ(host->ResultColumnCount(), 6);
    ASSERT_EQ(host->ResultRowCount(), 3);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("ISDN")) << "by name";
    EXPECT_EQ(host->ResultText(0, 2), QStringLiteral("ISDN"));
    EXPECT_EQ(host->ResultText(0, 3), QStringLiteral("Generic"));
    EXPECT_EQ(host->ResultText(1, 2), QStringLiteral("Link to another site"));
    EXPECT_EQ(host->ChildItems(groups).size(), 3);

    HSCOPEITEM all = 0;
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunks"), &all));
    ASSERT_EQ(host->ResultColumnCount(), 11);
    ASSERT_EQ(host->ResultRowCount(), 4);
    EXPECT_EQ(host->StatusText(), QStringLiteral("4 items"));
    // From here to the end of the test this name is a row index and hides the member that holds
    // the Link group's id.
    const int link = RowOf(QStringLiteral("To Hamburg"));
    EXPECT_EQ(host->ResultText(link, 5), QStringLiteral("pbx-hh"));
    EXPECT_EQ(host->ResultText(link, 7), QStringLiteral("Yes"));
    EXPECT_EQ(host->ResultText(link, 8), QStringLiteral("30"));
    EXPECT_EQ(host->ResultText(link, 9), QStringLiteral("Loose"));
    EXPECT_EQ(host->ResultText(link, 10), QStringLiteral("Users and groups"));
    const int acc = RowOf(QStringLiteral("Account"));
    EXPECT_EQ(host->ResultText(acc, 6), QStringLiteral("No"));
    EXPECT_EQ(host->ResultText(acc, 9), QString()) << "only links show site texts";
    // The first argument of the image follows the kind of the group (0 for ISDN, 3 for SIP, 2 for
    // a link), the second the state: 0 logged in, 1 enabled but not logged in, 2 disabled.
    EXPECT_EQ(ImageOf(RowOf(QStringLiteral("S0 1"))), kTrunkImage(0, 0));
    EXPECT_EQ(ImageOf(RowOf(QStringLiteral("S0 2"))), kTrunkImage(0, 1));
    EXPECT_EQ(ImageOf(acc), kTrunkImage(3, 2));
    EXPECT_EQ(ImageOf(link), kTrunkImage(2, 0));

    host->SelectResultRows({RowOf(QStringLiteral("S0 1"))});
    QApplication::processEvents();
    EXPECT_EQ(host->StatusText(), QStringLiteral("Name: S0 1, Type: ISDN, Host: pbx"));
    // One selected row puts its details in the status line, several put a count there. Each
    // selection is followed by a round of events so that pending work is done before the text is
    // read.
    host->SelectResultRows({RowOf(QStringLiteral("S0 1")), acc});
    QApplication::processEvents();
    EXPECT_EQ(host->StatusText(), QStringLiteral("2 of 4 items selected"));

    // A group's own node lists its trunks.
    const HSCOPEITEM isdnNode = ChildNamed(groups, QStringLiteral("ISDN"));
    ASSERT_TRUE(isdnNode);
    host->SelectScopeItem(isdnNode);
    QApplication::processEvents();
    // Only S0 1 and S0 2 belong to this group, against four rows in the list of all trunks.
    EXPECT_EQ(host->ResultRowCount(), 2);
}

TEST_P(TrunksHostTest, RightsGrayTheCommandsAndLogOffIsRecorded)
{
    HSCOPEITEM all = 0;
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunks"), &all));
    // No entry for a trunk that is disabled or not logged in.
    for (const char* name : {"S0 2", "Account"}) {
        // S0 2 is enabled but has no login time; Account is disabled and has none either. For both
        // the entry is absent, not merely grayed, unlike the case of a missing right.
        host->SelectResultRows({RowOf(QString::fromLatin1(name))});
        QApplication::processEvents();
        std::unique_ptr<QMenu> menu(host->BuildContextMenu());
        EXPECT_FALSE(MenuTexts(menu.get()).contains(QStringLiteral("Log Off Trunk"))) << name;
    }
    host->SelectResultRows({RowOf(QStringLiteral("S0 1"))});
    QApplication::processEvents();
    std::unique_ptr<QMenu> menu(host->BuildContextMenu());
    QStringList questions;
    // The answers are set up before the command is triggered, because the question opens inside
    // the command.
    AnswerBoxes(&questions, QMessageBox::Yes);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Log Off Trunk")));
    RunEvents(100);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("S0 1")));
    // Logging off leaves exactly one request row in the store that names the trunk as its target,
    // and the list shows the trunk as logged off without the test asking for a refresh.
    EXPECT_EQ(Count(QStringLiteral("server_requests"), QStringLiteral("\"TargetID\" = %1").arg(s0)), 1);
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("S0 1")), 7), QStringLiteral("No"));
}

TEST_P(TrunksHostTest, WithoutTheChangeRightNothingIsOfferedThatWrites)
{
    // The roles go before the server node is first opened, so everything the console does in this
    // test happens without them.
    fixture->Scalar(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" IN (12, 32)"));
    HSCOPEITEM groups = 0;
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunk Groups"), &groups));
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(groups));
    QList<QAction*> actions;
    // The entry has to be there, only disabled. Requiring its text first makes sure the loop below
    // really meets the action it checks.
    ASSERT_TRUE(MenuTexts(menu.get(), &actions).contains(QStringLiteral("New Trunk Group...")));
    for (QAction* a : actions) {
        if (a->text().remove(u'&') == QStringLiteral("New Trunk Group...")) {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    host->SelectResultRows({0});
    QApplication::processEvents();
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_DELETE));

    HSCOPEITEM all = 0;
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunks"), &all));
    host->SelectResultRows({RowOf(QStringLiteral("S0 1"))});
    QApplication::processEvents();
    EXPECT_FALSE(host->VerbEnabled(MMC_VERB_DELETE));
    std::unique_ptr<QMenu> trunkMenu(host->BuildContextMenu());
    // The list still holds the actions of the group menu, and MenuTexts would add to them.
    actions.clear();
    MenuTexts(trunkMenu.get(), &actions);
    for (QAction* a : actions) {
        if (a->text().remove(u'&') == QStringLiteral("Log Off Trunk")) {
            EXPECT_FALSE(a->isEnabled()) << "logging off needs its own right";
        }
    }
}

TEST_P(TrunksHostTest, DeletingGroupsReportsFailuresUntilNoOrCancel)
{
    // Three groups are deleted in one go and the middle one fails, because ISDN still has its
    // trunks. After No the run goes on to the third group; after Cancel it stops there and the
    // third stays.
    struct Case {
        int failureAnswer;
        const char *first, *third;
        bool thirdDeleted;
    };
    // Each round has its own names, so what the first leaves behind can't change the counts of the
    // second. They start with A and Z to sort on either side of ISDN, which puts the failure in
    // the middle.
    for (const Case c : {Case{IDNO, "A1", "Z1", true}, Case{IDCANCEL, "A2", "Z2", false}}) {
        SCOPED_TRACE(c.first);
        const QString first = QString::fromLatin1(c.first), third = QString::fromLatin1(c.third);
        Group(first, 8);
        Group(third, 32);
        HSCOPEITEM groups = 0;
        ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunk Groups"), &groups));
        // The two groups were inserted behind the console's back, and in the second round the list
        // is already open, so it is read again before rows are looked up.
        ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
        QApplication::processEvents();
        // The second still has trunks.
        host->SelectResultRows({RowOf(first), RowOf(QStringLiteral("ISDN")), RowOf(third)});
        QApplication::processEvents();
        QStringList texts;
        AnswerInTurn(&texts, {IDYES, c.failureAnswer});
        ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
        RunEvents(100);
        // Two boxes with two entries each: the question that names the number of groups, and the
        // report about ISDN. The groups that can be deleted cause no box of their own.
        ASSERT_EQ(texts.size(), 4) << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("3"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[2].contains(QStringLiteral("The trunk group ISDN could not be deleted"))) << texts[2].toStdString();
        EXPECT_TRUE(texts[2].contains(QStringLiteral("Go on deleting"))) << texts[2].toStdString();
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), QStringLiteral("\"Name\" = '%1'").arg(first)), 0);
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), QStringLiteral("\"Name\" = '%1'").arg(third)), c.thirdDeleted ? 0 : 1);
        EXPECT_EQ(Count(QStringLiteral("port_bundles"), QStringLiteral("\"Name\" = 'ISDN'")), 1);
        EXPECT_GE(RowOf(QStringLiteral("ISDN")), 0) << "the group that failed stays";
        EXPECT_EQ(RowOf(first), -1);
        EXPECT_EQ(RowOf(third) >= 0, !c.thirdDeleted);
    }
}

TEST_P(TrunksHostTest, DeletingTrunksWithPublicNumbersAsksInFourWays)
{
    Range(s0, QStringLiteral("1234"), QStringLiteral("10"), QStringLiteral("19"));
    Range(s1, QStringLiteral("1235"), QStringLiteral("10"), QStringLiteral("19"));
    // The blank is deliberate. This number still has to be matched to the range of S0 1: after
    // head 1234 the tail 15 lies within 10 to 19. The second number falls in the range of S0 2 in
    // the same way.
    PublicNumber(QStringLiteral("+49301234 15"));
    PublicNumber(QStringLiteral("+4930123515"));
    // The answer is the one given for S0 1, the first trunk with public numbers. The last field
    // counts only the questions about public numbers, not the general question before them.
    struct Case {
        int answer;
        bool firstGone, secondGone;
        int questions;
    };
    // The order matters, since each round works on what the last one left. Cancel keeps both
    // trunks, Skip keeps the first and asks again for the second, and Delete all removes both
    // after one question. Plain Delete is covered by the Yes given for the second trunk in the
    // Skip round.
    for (const Case c : {Case{IDCANCEL, false, false, 1}, Case{IDNO, false, true, 2}, Case{IDIGNORE, true, true, 1}}) {
        SCOPED_TRACE(c.answer);
        HSCOPEITEM all = 0;
        ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunks"), &all));
        host->SelectResultRows({RowOf(QStringLiteral("S0 1")), RowOf(QStringLiteral("S0 2"))});
        QApplication::processEvents();
        QStringList texts;
        // The question to delete, then the one about public numbers (the second box, if asked, Yes).
        AnswerInTurn(&texts, {IDYES, c.answer, IDYES});
        ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
        RunEvents(100);
        // One general question plus those about public numbers, at two entries a box: 4 for
        // Cancel, 2 * (1 + 2) = 6 for Skip, 4 for Delete all.
        ASSERT_EQ(texts.size(), 2 * (1 + c.questions)) << texts.join(QStringLiteral("\n##")).toStdString();
        EXPECT_TRUE(texts[2].contains(QStringLiteral("trunk S0 1 cover public numbers"))) << texts[2].toStdString();
        EXPECT_EQ(texts[3], QStringLiteral("Delete|Skip|Delete all|Cancel")) << "captions from the string";
        EXPECT_EQ(Count(QStringLiteral("ports"), QStringLiteral("\"PortID\" = %1").arg(s0)), c.firstGone ? 0 : 1);
        EXPECT_EQ(Count(QStringLiteral("ports"), QStringLiteral("\"PortID\" = %1").arg(s1)), c.secondGone ? 0 : 1);
        // Each deleted trunk takes its one public number with it, so 2, 1 and 0 are left after the
        // three rounds.
        EXPECT_EQ(Count(QStringLiteral("public_numbers")), 2 - (c.firstGone ? 1 : 0) - (c.secondGone ? 1 : 0));
        EXPECT_EQ(RowOf(QStringLiteral("S0 1")) >= 0, !c.firstGone);
        // True only after the Skip round. The trunk comes back under a new id, which is stored in
        // the member so that the next round counts the new row, and it needs its range and public
        // number again to raise a question.
        if (c.secondGone && !c.firstGone) {
            // Put the second back for the next case.
            s1 = Trunk(isdn, QStringLiteral("S0 2"), true, false);
            Range(s1, QStringLiteral("1235"), QStringLiteral("10"), QStringLiteral("19"));
            PublicNumber(QStringLiteral("+4930123515"));
        }
    }
}

TEST_P(TrunksHostTest, ADeleteThatFailsAfterTheQuestionKeepsThePublicNumbers)
{
    Range(s0, QStringLiteral("1234"), QStringLiteral("10"), QStringLiteral("19"));
    PublicNumber(QStringLiteral("+4930123415"));
    HSCOPEITEM all = 0;
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunks"), &all));
    host->SelectResultRows({RowOf(QStringLiteral("S0 1"))});
    QApplication::processEvents();
    QStringList texts;
    int boxes = 0;
    // This test needs its own driver because it has to change the store between two boxes. The
    // boxes are the question to delete, the question about public numbers and the report of the
    // failure; the last is answered with OK, the others with Yes. The lambda refers to locals, so
    // no box may open after the test ends.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* box = qobject_cast<QMessageBox*>(window);
        texts << box->text();
        // While the question about the public numbers is open, the trunk moves to another group.
        if (++boxes == 2)
            fixture->Scalar(QStringLiteral("UPDATE \"ports\" SET \"PortBundleID\" = ? WHERE \"PortID\" = ?"), {sip, s0});
        QAbstractButton* b = qmfc::MessageBoxButton(box, IDYES);
        (b ? b : box->button(boxes == 3 ? QMessageBox::Ok : QMessageBox::Yes))->click();
    });
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    RunEvents(100);
    ASSERT_EQ(texts.size(), 3) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[2].contains(QStringLiteral("The trunk S0 1 could not be deleted"))) << texts[2].toStdString();
    // Yes was given for the public numbers too, but they are removed only together with the trunk:
    // when the trunk's delete is refused, the number is still in the store.
    EXPECT_EQ(Count(QStringLiteral("public_numbers")), 1) << "the public numbers come back with the refusal";
    EXPECT_EQ(Count(QStringLiteral("ports"), QStringLiteral("\"PortID\" = %1").arg(s0)), 1);
}

} // namespace

namespace {

// Inherits the seeded groups and trunks. The tests of the base suite don't run again under this
// one, and the suite needs its own instantiation below to run at all.
class TrunkGroupSheetHostTest : public TrunksHostTest {
protected:
    // Opens the sheet of the trunk group of that name (its node under the trunk groups); the window.
    QWidget* OpenGroupSheet(const QString& name)
    {
        HSCOPEITEM groups = 0;
        Open(QStringLiteral("Trunk Groups"), &groups);
        const HSCOPEITEM node = ChildNamed(groups, name);
        // A null result means either that the node was not found or that the console opened no
        // sheet. Tests that expect no sheet tell the two apart by the message boxes.
        if (!node)
            return nullptr;
        host->SelectScopeItem(node);
        QApplication::processEvents();
        return ConsoleSheetSteps::OpenProperties(host.get());
    }
    static QStringList Tabs(QWidget* sheet) { return ConsoleSheetSteps::Tabs(sheet); }
    static void ShowTab(QWidget* sheet, const QString& tab) { ConsoleSheetSteps::ShowTab(sheet, tab); }
    static void Edit(QWidget* sheet, const char* name, const QString& text)
    {
        auto* edit = sheet->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        // Setting the text from code doesn't emit textEdited, which Qt reserves for typing. It is
        // sent by hand so that the page takes the change as the user's.
        emit edit->textEdited(text);
    }
    // The column name is pasted into the statement, the id is bound. NULL reads as an empty
    // string.
    QString GroupText(const char* column, int id)
    {
        return fixture->Scalar(QStringLiteral("SELECT \"%1\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?").arg(QLatin1String(column)),
                               {id}).toString();
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, TrunkGroupSheetHostTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) {
                             return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(TrunkGroupSheetHostTest, PagesOfTheKindSaveOnEveryApply)
{
    // Gives the group a complete set of provider data, so that the later change of the proxy is a
    // change to existing settings.
    fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"SIPProxyName\" = 'proxy', \"SIPProxyPort\" = 5060, "
                                   "\"SIPRealm\" = 'example.net', \"ProviderID\" = 'genericSip' WHERE \"PortBundleID\" = ?"),
                    {sip});
    const int berlin = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\""));
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    QPointer<QWidget> sheet = OpenGroupSheet(QStringLiteral("SIP\tprovider"));
    ASSERT_TRUE(sheet);
    const QStringList tabs = Tabs(sheet);
    ASSERT_EQ(tabs.size(), 6) << tabs.join(u',').toStdString();
    EXPECT_EQ(tabs[2], QStringLiteral("SIP"));
    auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
    ASSERT_TRUE(apply);
    // The second round shows that the sheet still notices and stores changes after it has saved
    // once.
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        ASSERT_NO_FATAL_FAILURE(Edit(sheet, "IDC_TG_DESCRIPTION", text));
        apply->click();
        RunEvents(100);
        EXPECT_EQ(GroupText("Description", sip), text) << "every Apply saves";
    }
    // The next Apply has to save changes from two pages at once, one of them no longer in front.
    ShowTab(sheet, QStringLiteral("SIP"));
    ASSERT_NO_FATAL_FAILURE(Edit(sheet, "IDC_TG_PROXY", QStringLiteral("other.proxy")));
    ShowTab(sheet, QStringLiteral("Location"));
    auto* location = sheet->findChild<QComboBox*>(QStringLiteral("IDC_TG_LOCATION"));
    ASSERT_TRUE(location);
    location->setCurrentIndex(location->findText(QStringLiteral("Berlin")));
    // Like textEdited, activated is sent by Qt only when the user chooses an entry, so it is
    // emitted here after the index is set from code.
    emit location->activated(location->currentIndex());
    apply->click();
    RunEvents(100);
    EXPECT_EQ(GroupText("SIPProxyName", sip), QStringLiteral("other.proxy"));
    EXPECT_EQ(GroupText("CustomProviderSettingsEnabled", sip).toInt(), 1) << "a SIP change makes the provider custom";
    EXPECT_EQ(GroupText("LocationID", sip).toInt(), berlin);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    // The guarded pointer turns null if the window has already been destroyed, so closing it here
    // is safe to attempt in either case.
    if (sheet)
        sheet->close();
    RunEvents(50);
    // The group's row shows its new location.
    HSCOPEITEM groups = 0;
    Open(QStringLiteral("Trunk Groups"), &groups);
    RunEvents(50);
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("SIP\tprovider")), 4), QStringLiteral("Berlin"));
}

TEST_P(TrunkGroupSheetHostTest, AFailedSaveShowsWhyAndKeepsTheSheet)
{
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    QPointer<QWidget> sheet = OpenGroupSheet(QStringLiteral("ISDN"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(Tabs(sheet).size(), 5);
    // The group goes behind the console's back (its trunks first).
    fixture->Scalar(QStringLiteral("DELETE FROM \"ports\" WHERE \"PortBundleID\" = ?"), {isdn});
    fixture->Scalar(QStringLiteral("DELETE FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {isdn});
    ASSERT_NO_FATAL_FAILURE(Edit(sheet, "IDC_TG_DESCRIPTION", QStringLiteral("lost")));
    // OK tries to save first. The group is gone from the store, so one box names the group and the
    // reason, and the sheet stays open with what was typed.
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
    RunEvents(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("The trunk group ISDN could not be saved"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no longer in the store"))) << boxes[0].toStdString();
    EXPECT_TRUE(sheet && sheet->isVisible()) << "OK after a failed save keeps the sheet";
    if (sheet)
        sheet->close();
    RunEvents(50);
}

// A cancelled sheet changes nothing anyone sees: the ISDN group stores no provider (its page shows
// the kind's first); another provider chosen and the sheet cancelled leave the store, another
// console's read of the group and the group's row as they were, the row without a provider.
TEST_P(TrunkGroupSheetHostTest, ACancelledProviderChoiceChangesNothingAnotherConsoleSees)
{
    // Both provider columns are joined into one text, so a change to either one makes the
    // comparison at the end fail.
    const auto stored = [&] { return GroupText("ProviderID", isdn) + u'|' + GroupText("ProviderSettingsName", isdn); };
    // A second data access object with a connection of its own plays the other console, so its
    // reads don't pass through the host under test.
    CAccessCDS theirs;
    CString user;
    ASSERT_EQ(theirs.Connect(CString(L"pbx"), user), 0);
    const auto read = [&] {
        TrunkGroupRecord r;
        r.PortBundleID = isdn;
        // A failed read gives a word without a bar, which can't be mistaken for a pair of values.
        return theirs.GetTrunkGroupData(isdn, &r) ? r.ProviderID.q() + u'|' + r.ProviderSettingsName.q() : QStringLiteral("unread");
    };
    // Groups are seeded with the settings name Generic. It is cleared before the three earlier
    // states are recorded, so the row starts without a provider.
    fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"ProviderSettingsName\" = NULL WHERE \"PortBundleID\" = ?"), {isdn});
    const QString storedBefore = stored(), readBefore = read();
    HSCOPEITEM groups = 0;
    Open(QStringLiteral("Trunk Groups"), &groups);
    RunEvents(50);
    const QString rowBefore = host->ResultText(RowOf(QStringLiteral("ISDN")), 3);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    QPointer<QWidget> sheet = OpenGroupSheet(QStringLiteral("ISDN"));
    ASSERT_TRUE(sheet);
    ShowTab(sheet, Tabs(sheet)[1]);
    auto* providers = sheet->findChild<QComboBox*>(QStringLiteral("IDC_TG_PROVIDER"));
    ASSERT_TRUE(providers);
    ASSERT_GE(providers->count(), 2) << "a second provider to choose";
    // Picks an entry that differs from the current one, whichever that is: 1 when the first is
    // chosen, otherwise 0. Choosing the same entry again would prove nothing.
    const int other = providers->currentIndex() == 0 ? 1 : 0;
    providers->setCurrentIndex(other);
    emit providers->activated(other);
    RunEvents(50);
    // Going back to the first tab makes the sheet leave the provider page before the cancel, so
    // whatever happens on leaving a page is covered too.
    ShowTab(sheet, Tabs(sheet)[0]);
    RunEvents(50);
    sheet->findChild<QAbstractButton*>(QStringLiteral("sheetCancel"))->click();
    RunEvents(100);
    EXPECT_EQ(stored(), storedBefore) << "the store";
    EXPECT_EQ(read(), readBefore) << "another console's read";
    Open(QStringLiteral("Trunk Groups"), &groups);
    RunEvents(50);
    EXPECT_EQ(host->ResultText(RowOf(QStringLiteral("ISDN")), 3), rowBefore) << "this console's row";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_P(TrunkGroupSheetHostTest, AGroupThatCannotBeReadOpensNoSheet)
{
    HSCOPEITEM groups = 0;
    // The list is opened before the group is deleted, so the console still has a node for a group
    // that the store no longer holds.
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunk Groups"), &groups));
    fixture->Scalar(QStringLiteral("DELETE FROM \"ports\" WHERE \"PortBundleID\" = ?"), {link});
    fixture->Scalar(QStringLiteral("DELETE FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {link});
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    QPointer<QWidget> sheet = OpenGroupSheet(QStringLiteral("Link"));
    EXPECT_FALSE(sheet);
    // The one box shows that the node was found and the sheet was really tried. Without it, a null
    // sheet could just mean a missing node.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no longer in the store"))) << boxes[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("port_bundles"), QStringLiteral("\"Name\" = 'Link'")), 0) << "nothing written back";
}

TEST_P(TrunkGroupSheetHostTest, AGroupWithAnOpenSheetIsNotDeleted)
{
    QStringList boxes;
    // Yes is the answer that would let a delete go through, so the group survives because of the
    // open sheet and not because a question was declined.
    AnswerBoxes(&boxes, QMessageBox::Yes);
    QPointer<QWidget> sheet = OpenGroupSheet(QStringLiteral("Link"));
    ASSERT_TRUE(sheet);
    // Without its trunks the group could be deleted, which leaves the open sheet as the only
    // obstacle.
    fixture->Scalar(QStringLiteral("DELETE FROM \"ports\" WHERE \"PortBundleID\" = ?"), {link});
    HSCOPEITEM groups = 0;
    Open(QStringLiteral("Trunk Groups"), &groups);
    host->SelectResultRows({RowOf(QStringLiteral("Link"))});
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    RunEvents(100);
    // The only box is the refusal; no question to delete comes before it.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("properties are open"))) << boxes[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("port_bundles"), QStringLiteral("\"Name\" = 'Link'")), 1);
    if (sheet)
        sheet->close();
    RunEvents(50);
}

} // namespace

namespace {

// A group edited from a list: its row reads the new texts and is redrawn at once, in the server's
// list and in a location's.
TEST_P(TrunkGroupSheetHostTest, ARowEditedFromTheListIsRedrawnWithItsNewTexts)
{
    const int berlin = Id(QStringLiteral("INSERT INTO \"locations\" (\"Name\") VALUES ('Berlin') RETURNING \"LocationID\""));
    // Two groups go to Berlin, so in that location's list Link comes after ISDN and is not the
    // first row.
    fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"LocationID\" = ? WHERE \"PortBundleID\" IN (?, ?)"), {berlin, isdn, link});
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    struct Case {
        bool underLocation;
        QString group, name, description;
    };
    const Case cases[] = {
        {false, QStringLiteral("SIP\tprovider"), QStringLiteral("SIP Berlin"), QStringLiteral("calls out")},
        {true, QStringLiteral("Link"), QStringLiteral("Link Berlin"), QStringLiteral("to Hamburg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        HSCOPEITEM list = 0;
        if (c.underLocation) {
            HSCOPEITEM locations = 0;
            ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Locations"), &locations));
            const HSCOPEITEM location = ChildNamed(locations, QStringLiteral("Berlin"));
            ASSERT_TRUE(location);
            list = ChildNamed(location, QStringLiteral("Trunk Groups"));
            ASSERT_TRUE(list);
            host->SelectScopeItem(list);
            QApplication::processEvents();
        } else {
            ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("Trunk Groups"), &list));
        }
        const int row = RowOf(c.group);
        // With a row below the first, a redraw that reaches only the top row can't pass for the
        // right one.
        ASSERT_GT(row, 0) << "a row below the first";
        host->SelectResultRows({row});
        QApplication::processEvents();
        // The sheet is opened from the selected row of the list here, not from the group's node as
        // OpenGroupSheet does.
        QPointer<QWidget> sheet = ConsoleSheetSteps::OpenProperties(host.get());
        ASSERT_TRUE(sheet);
        auto* view = qobject_cast<QAbstractItemView*>(host->ResultWidget());
        ASSERT_TRUE(view);
        // The rows the list was told to draw again.
        QList<std::pair<int, int>> redrawn;
        // The watch is set up after the sheet has opened, so it records only what the edit and the
        // Apply cause. The connection has no receiver object and would last as long as the model,
        // while the lambda writes to a local list; hence the explicit disconnect below.
        const QMetaObject::Connection watch = QObject::connect(
            view->model(), &QAbstractItemModel::dataChanged,
            [&redrawn](const QModelIndex& top, const QModelIndex& bottom) { redrawn.push_back({top.row(), bottom.row()}); });
        ASSERT_NO_FATAL_FAILURE(Edit(sheet, "IDC_TG_NAME", c.name));
        ASSERT_NO_FATAL_FAILURE(Edit(sheet, "IDC_TG_DESCRIPTION", c.description));
        sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"))->click();
        RunEvents(100);
        bool rowRedrawn = false;
        // One signal can cover a range of rows. For row 2, a signal for rows 0 to 2 counts and one
        // for rows 0 to 1 doesn't.
        for (const auto& [top, bottom] : redrawn)
            rowRedrawn = rowRedrawn || (top <= row && row <= bottom);
        QObject::disconnect(watch);
        EXPECT_TRUE(rowRedrawn) << "the list beside the sheet shows the saved row";
        // After Apply the texts are read at the old index, so the renamed row must still be in its
        // place. After OK the row is looked up by its new name, wherever it then stands.
        EXPECT_EQ(host->ResultText(row, 0), c.name);
        EXPECT_EQ(host->ResultText(row, 1), c.description);
        sheet->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
        RunEvents(100);
        // The guarded pointer is null once the window is destroyed, so OK must not just hide the
        // sheet.
        EXPECT_FALSE(sheet);
        EXPECT_EQ(host->ResultText(RowOf(c.name), 1), c.description);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

} // namespace
