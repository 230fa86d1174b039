// The profile nodes through the console host with the real module and a real store: a feature
// profile made through the wizard and made the default, its pages' rules and a save on every Apply,
// and deleting a profile that users still have.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "directory/directoryids.h"
#include "platform/res/resourcelibrary.h"
#include "platform/mfc/ui/modalhook.h"
#include "tests/fixtures/cutcells.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/storeids.h"
#include "console/folder.h"
#include "console/userclip.h"
#include <QTabBar>
#include <functional>
#include <map>
#include <QAbstractItemView>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeView>
#include "directory/addrightstorightsprofile.h"
#include "directory/adminprofilememberchanges.h"
#include "console/controls/controlsids.h"
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>

namespace {

// Looks in two passes: first for a control with the id that would be visible with the window, then
// for one that is hidden. So where two pages carry the same id, the one on the page in front wins,
// and a control on a page behind is still found. The ControlOf check passes over inner widgets
// that answer with the id of the control they belong to. A null window gives null, so a missing
// sheet shows up as a failed assertion in the caller.
QWidget* PageControl(QWidget* window, int id)
{
    if (!window)
        return nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisibleTo(window))
            return w;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w)
            return w;
    return nullptr;
}

// Replaces the whole text of the edit, so typing an empty string clears it. ASSERT_TRUE in this
// void helper ends the helper alone: the failure is recorded, but the calling test goes on to its
// next line.
void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(PageControl(window, id));
    ASSERT_TRUE(edit) << id;
    edit->setText(text);
    qmfc::ProcessPending();
}

// Clicks the box and does not set its state, so the page's click handlers run as they do for a
// user. A box that already has the wanted state is left alone, as a click would turn it the wrong
// way.
void Check(QWidget* window, int id, bool on)
{
    auto* box = qobject_cast<QCheckBox*>(PageControl(window, id));
    ASSERT_TRUE(box) << id;
    if (box->isChecked() != on)
        box->click();
    qmfc::ProcessPending();
}

// Takes the window's own buttons, such as Next or Apply, through FindControl first and falls back
// on the controls of the pages. A handler that opens a modal window keeps click() from returning
// until that window is closed, so a modal driver must be set before a click that can raise one.
void Click(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id));
    if (!button)
        button = qobject_cast<QAbstractButton*>(PageControl(window, id));
    ASSERT_TRUE(button) << id;
    // QAbstractButton::click() does nothing on a disabled button, so a refused click raises no
    // failure here. The tests see it by what is missing in the store or in the collected boxes.
    button->click();
    qmfc::ProcessPending();
    QApplication::processEvents();
}

// Runs each TEST_P once for each store backend. The tests act through the console host as a user
// does, with nodes, verbs, sheets and wizards, and then read the tables directly, so an
// expectation holds for what was stored and not just for what the module shows.
class ProfilesHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // The skip has to come before StartHost, which is handed the backend and would need the
        // server.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        // A fatal failure inside StartHost returns from StartHost alone. The wrapper makes it end
        // SetUp as well, so that no test runs on a host that did not start.
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // The test compares the texts the module shows with the library's.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        // The static opens the library once for the whole test program, and release() gives up
        // ownership, so it stays open between tests. It is made current again for each test.
        CResourceLibrary::SetCurrent(library);
    }
    // Selects and expands the matching node below the server, so that Child can then search the
    // profiles under it. Returns 0 if the server has no child with exactly this text.
    HSCOPEITEM OpenChild(const QString& name)
    {
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == name) {
                host->SelectScopeItem(c);
                host->ExpandScope(c);
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    // Looks at the direct children alone and changes neither the selection nor the expansion.
    // Since 0 stands for no such node, tests also use it to show that a node is gone or was never
    // listed.
    HSCOPEITEM Child(HSCOPEITEM parent, const QString& name)
    {
        for (HSCOPEITEM c : host->ChildItems(parent))
            if (host->ScopeText(c) == name)
                return c;
        return 0;
    }
    // Statements that write go through here too. They end in RETURNING so that they yield a value
    // like a query does, either a plain 1 or the new row's id.
    QVariant Scalar(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds); }
    // No matching row gives a null value, which toInt() turns into 0. Callers therefore read 0 as
    // no such profile and anything above it as the profile's id. The search is by "Name"; the
    // general page's edits are checked in "DisplayName".
    int FeatureProfileId(const QString& name)
    {
        return Scalar(QStringLiteral("SELECT \"FeatureProfileID\" FROM \"feature_profiles\" WHERE \"Name\" = ?"), {name}).toInt();
    }
    // A rights profile's sheet, open at its rules page, and the page's list.
    void OpenRules(HSCOPEITEM profile, QWidget** sheet, QAbstractItemView** view)
    {
        // The results go out through pointers because the ASSERT macros need a void function.
        // Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since otherwise they would go on with
        // a null sheet or view.
        ASSERT_TRUE(profile);
        host->SelectScopeItem(profile);
        QApplication::processEvents();
        // The verb works on what is selected, so the node has to be selected, and the events of
        // that selection handled, before this call.
        ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
        QApplication::processEvents();
        *sheet = SheetWith(IDC_RIGHTS_PROFILE_NAME);
        ASSERT_TRUE(*sheet);
        // Index 1 is the second tab, the rules; the sheet opens at the first, which has the name.
        if (auto* tabs = (*sheet)->findChild<QTabBar*>())
            tabs->setCurrentIndex(1);
        qmfc::ProcessPending();
        // The module has its own copy of the list class: its report view is found as Qt's.
        *view = nullptr;
        // The list is recognised by its "controlId" property and then reached as a plain
        // QTreeView. Neither step needs the module's list class, of which the test program holds a
        // different copy.
        for (QWidget* w : (*sheet)->findChildren<QWidget*>())
            if (w->property("controlId").toInt() == IDC_RULE_LIST)
                *view = w->findChild<QTreeView*>();
        ASSERT_TRUE(*view);
    }
    // Makes the row the current one and then the one selected row, over all its columns.
    // ClearAndSelect drops what an earlier call selected, so Edit and Remove act on this row
    // alone.
    static void SelectRow(QAbstractItemView* view, int row)
    {
        view->setCurrentIndex(view->model()->index(row, 0));
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        qmfc::ProcessPending();
    }
    // Runs a new-profile wizard from the node's menu: `drive` gets the wizard's window; message
    // boxes are answered with OK; their texts.
    QStringList RunProfileWizard(HSCOPEITEM profiles, const QString& menu, const std::function<void(QWidget*)>& drive)
    {
        QStringList boxes;
        // The driver is called for the modal windows that come up while it is set, also for one
        // raised from inside `drive`. A Next that is refused, for example, opens a box in the
        // middle of Click; the nested call answers it, and `drive` then goes on with the wizard
        // still open.
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                // The text is taken before the click, because the click closes the box.
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
                return;
            }
            // An unexpected dialog is closed with reject; left open, it would keep its modal loop,
            // and so the test, waiting.
            if (kind != qmfc::ModalKind::Wizard) {
                qobject_cast<QDialog*>(window)->reject();
                return;
            }
            drive(window);
        });
        // EXPECT is used here because ASSERT does not compile in a function that returns a value.
        // The wizard is driven to its end before the texts are returned.
        EXPECT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(profiles), menu));
        QApplication::processEvents();
        // The driver holds references to the local `boxes` and to `drive`, so it must be removed
        // before this function returns.
        qmfc::SetModalDriver(nullptr);
        return boxes;
    }
    // The open sheet that shows the control.
    static QWidget* SheetWith(int id)
    {
        // PageControl also finds controls on pages that are not in front, so a sheet is recognised
        // whichever tab it shows. The first visible match wins, and the tests therefore cancel
        // their sheet when they are done with it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && PageControl(w, id))
                return w;
        return nullptr;
    }
};

// The lambda names the instances after the backend, so a failure reads .../SQLite or
// .../PostgreSQL and not /0 or /1.
INSTANTIATE_TEST_SUITE_P(Stores, ProfilesHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

// Walks one feature profile through its life: made in the wizard as the default, then edited on
// its sheet with several Applies in a row. The later steps rest on the id and on the three users
// that the earlier ones stored.
TEST_P(ProfilesHostTest, FeatureProfileFromTheWizardAndItsPages)
{
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Feature Profiles"));
    ASSERT_TRUE(profiles);
    // Starts as true so that the expectation below also fails if the driver never reached the
    // wizard.
    bool nextOffered = true;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        // Blanks are no name.
        Type(window, IDC_PROFILE_NAME, QStringLiteral("   "));
        // Recorded here and judged after the wizard has closed. At this moment the name is three
        // blanks, and Next must be disabled; the real name typed afterwards must enable it again,
        // or the click on Next would do nothing.
        nextOffered = qmfc::FindControl(window, ID_WIZNEXT)->isEnabled();
        Type(window, IDC_PROFILE_NAME, QStringLiteral("Office"));
        Type(window, IDC_PROFILE_DESCRIPTION, QStringLiteral("Desk staff"));
        Check(window, IDC_PROFILE_DEFAULT, true);
        Click(window, ID_WIZNEXT);
        auto* list = qobject_cast<QListWidget*>(PageControl(window, IDC_FEATURE_LIST));
        ASSERT_TRUE(list);
        // Rows 0 and 2 are ticked next, so the list needs at least three features.
        ASSERT_GE(list->count(), 3);
        // Two ticked rows with an unticked one between them. The store must then hold exactly 2
        // entries for the profile, which would not be so if the unticked row were written too.
        for (int row : {0, 2})
            list->item(row)->setCheckState(Qt::Checked);
        qmfc::ProcessPending();
        Click(window, ID_WIZFINISH);
    });
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(profiles), QStringLiteral("New Feature Profile...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_FALSE(nextOffered);
    const int id = FeatureProfileId(QStringLiteral("Office"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"DisplayName\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toString(),
              QStringLiteral("Office"));
    // NULL in "MaxUsers" stands for no limit, which is what a profile has when the wizard set
    // none.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).isNull());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"feature_profile_entries\" WHERE \"FeatureProfileID\" = ?"), {id}).toInt(), 2);
    // The default is not a column of the profile but a server setting that holds the profile's id
    // as text, hence the comparison with a string.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                    "\"Subsection\" = 'Defaults' AND \"Name\" = 'FeatureProfileID'"))
                  .toString(),
              QString::number(id));
    // The test asks for no refresh here: finishing the wizard must itself have put the new node
    // into the tree.
    const HSCOPEITEM office = Child(profiles, QStringLiteral("Office"));
    ASSERT_TRUE(office);

    // Its general page: the limit's rules, then every Apply saves.
    for (int i = 0; i < 3; ++i)
        Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"FeatureProfileID\") VALUES (?, ?) RETURNING 1"),
               {QStringLiteral("User %1").arg(i), id});
    host->SelectScopeItem(office);
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = SheetWith(IDC_MAX_USERS);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(PageControl(sheet, IDC_PROFILE_DEFAULT)->isEnabled()) << "the default stays the default";
    QStringList boxes;
    // From here until the driver is removed, message boxes are answered with OK and their texts
    // are added to `boxes`. The list is cleared before each step, so its size counts the boxes of
    // that step alone.
    AnswerBoxes(&boxes, QMessageBox::Ok);
    Check(sheet, IDC_MAX_USERS_ENABLED, true);
    // A text for the limit and the string id of the message that must refuse it.
    struct Case {
        const char* typed;
        UINT refusal;
    };
    // Each text hits a different rule: "12a" is no number, "" is no limit although the limit is
    // switched on, and "2" is below the three users the profile has. After each refusal "MaxUsers"
    // must still be NULL, so a refused Apply may not store part of the page.
    for (const Case& c : {Case{"12a", IDS_MAX_USERS_NOT_A_NUMBER}, Case{"", IDS_MAX_USERS_EMPTY}, Case{"2", IDS_MAX_USERS_BELOW_COUNT}}) {
        boxes.clear();
        Type(sheet, IDC_MAX_USERS, QString::fromUtf8(c.typed));
        Click(sheet, ID_APPLY_NOW);
        ASSERT_EQ(boxes.size(), 1) << c.typed;
        EXPECT_EQ(boxes[0], LoadText(c.refusal).q()) << c.typed;
        EXPECT_TRUE(Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).isNull());
    }
    boxes.clear();
    // 5 is not below the 3 users, so this Apply goes through without a box.
    Type(sheet, IDC_MAX_USERS, QStringLiteral("5"));
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toInt(), 5);
    // A second Apply of the same sheet saves again.
    Type(sheet, IDC_PROFILE_NAME, QStringLiteral("Office staff"));
    // Apply leaves the sheet open, and the page has to notice the new edit after its first save.
    // The name typed on the page is expected in "DisplayName".
    Click(sheet, ID_APPLY_NOW);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"DisplayName\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toString(),
              QStringLiteral("Office staff"));
    // A page without a name is refused as the wizard refuses it.
    boxes.clear();
    Type(sheet, IDC_PROFILE_NAME, QStringLiteral(" "));
    Click(sheet, ID_APPLY_NOW);
    // One box, and the name from the Apply before must still be in the store.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"DisplayName\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toString(),
              QStringLiteral("Office staff"));
    // The driver writes into the local `boxes`, so it has to go before the test ends.
    qmfc::SetModalDriver(nullptr);
    Click(sheet, IDCANCEL);
}

// A feature profile's Apply whose commit the store refuses stores nothing and says so; the same
// sheet's next Apply stores exactly the edit, the new default included.
TEST_P(ProfilesHostTest, AFeatureProfileApplyRefusedAtTheCommitStoresNothingAndTheNextStoresTheEdit)
{
    // The row is written before the node is expanded, so the profile is there when the tree reads
    // its children.
    Scalar(QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"DisplayName\") VALUES ('Night', 'Night') RETURNING 1"));
    const int id = FeatureProfileId(QStringLiteral("Night"));
    ASSERT_GT(id, 0);
    // A lambda, so that each call reads the store afresh, after the refused Apply and again after
    // the accepted one.
    const auto description = [&] {
        return Scalar(QStringLiteral("SELECT \"Description\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id});
    };
    const auto defaultProfile = [&] {
        return Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                     "\"Subsection\" = 'Defaults' AND \"Name\" = 'FeatureProfileID'"))
            .toInt();
    };
    // Whatever default the new store has is noted and compared later, so the test relies on no
    // particular value.
    const int defaultBefore = defaultProfile();
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Feature Profiles"));
    ASSERT_TRUE(profiles);
    const HSCOPEITEM night = Child(profiles, QStringLiteral("Night"));
    ASSERT_TRUE(night);
    host->SelectScopeItem(night);
    QApplication::processEvents();
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = SheetWith(IDC_MAX_USERS);
    ASSERT_TRUE(sheet);
    Type(sheet, IDC_PROFILE_DESCRIPTION, QStringLiteral("Night shift"));
    Check(sheet, IDC_PROFILE_DEFAULT, true);
    // The last argument moves the refusal from the statement to the commit, so the UPDATE itself
    // succeeds first. The new default goes to another table, so it stays out of the store only if
    // both writes belong to the same transaction.
    fixture->Refuse(QStringLiteral("UPDATE"), QStringLiteral("feature_profiles"), true);
    Click(sheet, ID_APPLY_NOW);
    // The refusal is lifted before the checks, so the second Apply meets a store that accepts it.
    fixture->Allow();
    ASSERT_EQ(boxes.size(), 1);
    // Only the beginning is compared. What follows the line break is left open, because the two
    // backends need not word it alike.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The feature profile Night could not be saved: the store did not keep the changes, so nothing was stored.\n"))) << boxes[0].toStdString();
    EXPECT_TRUE(description().toString().isEmpty()) << "nothing stored";
    EXPECT_EQ(defaultProfile(), defaultBefore);

    boxes.clear();
    // Nothing is typed again. The sheet must still count its edits as unsaved after the refused
    // Apply; had it marked them as saved, this click would store nothing and the next two
    // expectations would fail.
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(description().toString(), QStringLiteral("Night shift"));
    EXPECT_EQ(defaultProfile(), id);
    qmfc::SetModalDriver(nullptr);
    Click(sheet, IDCANCEL);
}

// Two profiles that differ only in having a user: deleting Used must be refused, deleting Spare
// must succeed.
TEST_P(ProfilesHostTest, DeletingAFeatureProfileInUse)
{
    Scalar(QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"DisplayName\") VALUES ('Used', 'Used'), ('Spare', 'Spare') RETURNING 1"));
    Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"FeatureProfileID\") VALUES ('Anna', ?) RETURNING 1"), {FeatureProfileId("Used")});
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Feature Profiles"));
    ASSERT_TRUE(profiles);
    const HSCOPEITEM used = Child(profiles, QStringLiteral("Used"));
    ASSERT_TRUE(used);
    host->SelectScopeItem(used);
    QApplication::processEvents();
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // The first box is the question, answered with Yes; the second is the refusal that follows it.
    // The profile must then still be both in the store and in the tree.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("the profile Used?"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[1].contains(LoadText(IDS_FEATURE_PROFILE_IN_USE).q())) << boxes[1].toStdString();
    EXPECT_GT(FeatureProfileId("Used"), 0);
    EXPECT_TRUE(Child(profiles, QStringLiteral("Used")));

    const HSCOPEITEM spare = Child(profiles, QStringLiteral("Spare"));
    host->SelectScopeItem(spare);
    QApplication::processEvents();
    boxes.clear();
    AnswerBoxes(&boxes, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // The question alone: with no user on the profile there is no refusal, and both the row and
    // the node go.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(FeatureProfileId("Spare"), 0);
    EXPECT_FALSE(Child(profiles, QStringLiteral("Spare")));
}


// What the rule dialog is given: allow or deny, the number, the prefix (empty: none), the trunk group.
struct RuleInput {
    // Chooses the radio button, and with it which of the dialog's two number fields gets the text.
    bool deny;
    QString number;
    // Empty also unticks the prefix box, so an edited rule loses a prefix it had.
    QString prefix;
    // Empty leaves the dialog's choice as it is. A new rule thus keeps what the dialog starts
    // with, and an edited one keeps its own trunk group.
    QString trunkGroup;
};

// Fills the dialog but does not press OK, so the caller can see whether the rule was accepted. The
// kind is chosen before the number and the prefix box ticked before its text, the order in which a
// user would have the fields available.
void FillRuleDialog(QWidget* dialog, const RuleInput& rule)
{
    qobject_cast<QAbstractButton*>(PageControl(dialog, rule.deny ? IDC_RULE_DENY : IDC_RULE_ALLOW))->click();
    qmfc::ProcessPending();
    Type(dialog, rule.deny ? IDC_RULE_DENIED_NUMBER : IDC_RULE_ALLOWED_NUMBER, rule.number);
    Check(dialog, IDC_RULE_PREFIX_ENABLED, !rule.prefix.isEmpty());
    if (!rule.prefix.isEmpty())
        Type(dialog, IDC_RULE_PREFIX, rule.prefix);
    if (!rule.trunkGroup.isEmpty()) {
        auto* combo = qobject_cast<QComboBox*>(PageControl(dialog, IDC_RULE_TRUNK_GROUP));
        // findText gives -1 for a name that is not listed, which would leave the box with no
        // choice at all.
        combo->setCurrentIndex(combo->findText(rule.trunkGroup));
        qmfc::ProcessPending();
    }
}

// Returns each rule as number:deny:prefix:trunk group id, in the order of the item ids. A denied
// 0900 with neither prefix nor group reads "0900:1::". COALESCE is needed because joining a NULL
// with || would make the whole text NULL. Scalar yields one value, so the rows are fetched singly
// by OFFSET.
QStringList StoredRules(StoreFixture& store, int profileId)
{
    QStringList rules;
    const int n = store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"access_profile_items\" WHERE \"ProfileID\" = ?"), {profileId}).toInt();
    for (int i = 0; i < n; ++i)
        rules << store.Scalar(QStringLiteral("SELECT \"CalledParty\" || ':' || \"Deny\" || ':' || COALESCE(\"PublicAccessPrefix\", '') || ':' || "
                                             "COALESCE(CAST(\"PortBundleID\" AS TEXT), '') FROM \"access_profile_items\" "
                                             "WHERE \"ProfileID\" = ? ORDER BY \"ProfileItemID\" LIMIT 1 OFFSET ?"),
                              {profileId, i})
                     .toString();
    return rules;
}

// Tests the rule for OK without a dialog: the number of the chosen kind must have text, and so
// must the prefix if it is switched on. Text in a field that is not in use neither helps nor
// hurts.
TEST(RightsRuleDialog, OkNeedsEveryTextInUse)
{
    using Input = CAddRightsToRightsProfile::Input;
    struct Case {
        Input input;
        BOOL ok;
    };
    // Row 1 allows but has its number in the denied field, so it is refused. Row 3 switches the
    // prefix on without a text and is refused. Row 4 has the prefix text "kept" with the prefix
    // off and passes.
    const Case cases[] = {
        {{TRUE, L"0*", FALSE, L"", FALSE, L"", L""}, TRUE},
        {{TRUE, L"", FALSE, L"0900*", FALSE, L"", L""}, FALSE},
        {{FALSE, L"", TRUE, L"0900*", FALSE, L"", L""}, TRUE},
        {{TRUE, L"0*", FALSE, L"", TRUE, L"", L""}, FALSE},
        {{TRUE, L"0*", FALSE, L"", FALSE, L"kept", L""}, TRUE},
        {{TRUE, L"0*", FALSE, L"", TRUE, L"9", L""}, TRUE},
    };
    // The loop variable has to be a reference into the array, because the failure message works
    // out the row's index from its address.
    for (const Case& c : cases)
        EXPECT_EQ(CAddRightsToRightsProfile::CanAccept(c.input), c.ok) << (&c - cases);
}

// Checks how the dialog's input becomes a rule record, again without a dialog or a store.
TEST(RightsRuleDialog, BuiltRuleTakesTheTextOfItsKindAndTheExactTrunkGroup)
{
    const std::vector<TrunkGroupListItem> groups{{3, L"ISDN", L"", 2}, {4, L"SIP", L"", 4}};
    using Input = CAddRightsToRightsProfile::Input;
    // A denying rule: "0900*" is taken although the allowed field also has "0*". The prefix "9" is
    // dropped because it is switched off, and "ISDN" is looked up in `groups` and gives the id 3.
    // The 7 is the profile the rule is for.
    AccessProfileItemRecord r = CAddRightsToRightsProfile::BuildRule(Input{FALSE, L"0*", TRUE, L"0900*", FALSE, L"9", L"ISDN"}, 7, groups);
    EXPECT_TRUE(r.Deny);
    EXPECT_EQ(r.CalledParty, CString(L"0900*"));
    EXPECT_TRUE(r.PublicAccessPrefix.IsEmpty());
    EXPECT_EQ(r.PortBundleID, 3);
    EXPECT_EQ(r.PortBundleName, CString(L"ISDN"));
    EXPECT_EQ(r.ProfileID, 7);
    // The same fields the other way round: now "0*" counts and the prefix "9" is kept. "isdn"
    // matches no entry, so the id is -1 and the name is emptied; a half-matched name must not stay
    // in the record.
    r = CAddRightsToRightsProfile::BuildRule(Input{TRUE, L"0*", FALSE, L"", TRUE, L"9", L"isdn"}, 7, groups);
    EXPECT_FALSE(r.Deny);
    EXPECT_EQ(r.CalledParty, CString(L"0*"));
    EXPECT_EQ(r.PublicAccessPrefix, CString(L"9"));
    EXPECT_EQ(r.PortBundleID, -1) << "a name that differs in case is no trunk group";
    EXPECT_TRUE(r.PortBundleName.IsEmpty());
}

// Makes a rights profile with its rules in the wizard, then edits those rules on its sheet while
// the tree refreshes behind it.
TEST_P(ProfilesHostTest, RightsProfileFromTheWizardAndItsRules)
{
    // The trunk group must exist before the rule dialog opens, as the dialog offers the stored
    // groups.
    const int isdn = Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\"")).toInt();
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Rights Profiles"));
    ASSERT_TRUE(profiles);
    // The third rule repeats the second on purpose: it must be refused as existing already.
    QList<RuleInput> rules{{false, "0*", "", "ISDN"}, {true, "0900*", "", ""}, {true, "0900*", "", ""}};
    QStringList boxes;
    // One driver serves three kinds of window and is entered again while it runs. The wizard
    // branch clicks Add, that opens the rule dialog, and the nested call takes the next rule from
    // `rules`; a refusal nests once more for its box. The rule dialog is told from others by its
    // Allow button.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (kind == qmfc::ModalKind::Dialog && PageControl(window, IDC_RULE_ALLOW)) {
            // takeFirst() needs a list that is not empty, so a dialog that comes up after the
            // rules are used up is closed without one.
            if (rules.isEmpty()) {
                qobject_cast<QDialog*>(window)->reject();
                return;
            }
            FillRuleDialog(window, rules.takeFirst());
            Click(window, IDOK);
            // A refused rule leaves the dialog open.
            if (window->isVisible())
                qobject_cast<QDialog*>(window)->reject();
            return;
        }
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        Type(window, IDC_RIGHTS_PROFILE_NAME, QStringLiteral("Office"));
        Check(window, IDC_PROFILE_DEFAULT, true);
        Click(window, ID_WIZNEXT);
        // Three clicks for the three entries in `rules`.
        for (int i = 0; i < 3; ++i)
            Click(window, IDC_RULE_ADD);
        Click(window, ID_WIZFINISH);
    });
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(profiles), QStringLiteral("New Rights Profile...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    // The one box is the refusal of the repeated rule; the first two rules and the finish raise
    // none.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes[0], LoadText(IDS_RULE_EXISTS).q());
    const int id = Scalar(QStringLiteral("SELECT \"ProfileID\" FROM \"access_profiles\" WHERE \"Name\" = 'Office'")).toInt();
    ASSERT_GT(id, 0);
    // The first rule allows 0 over the ISDN group, the second denies 0900 with no group. The
    // asterisk typed in the dialog is not part of the stored number.
    EXPECT_EQ(StoredRules(*fixture, id), (QStringList{QStringLiteral("0:0::%1").arg(isdn), QStringLiteral("0900:1::")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Name\" = 'CallAccessProfileID'")).toString(),
              QString::number(id));

    // Its rules page: edit the first rule, remove the second; a refresh of the node meanwhile
    // leaves the sheet's rules alone, and Apply stores them.
    QWidget* sheet = nullptr;
    QAbstractItemView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRules(Child(profiles, QStringLiteral("Office")), &sheet, &view));
    ASSERT_EQ(view->model()->rowCount(), 2);
    const auto selectRow = [&](int row) { SelectRow(view, row); };
    // The next edit changes number and prefix and names no trunk group, so the rule must keep
    // ISDN.
    rules = {{false, "01*", "0", ""}};
    // The rule dialog is filled only while `rules` has an entry; a further one falls through to
    // the reject at the end.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::Dialog && PageControl(window, IDC_RULE_ALLOW) && !rules.isEmpty()) {
            FillRuleDialog(window, rules.takeFirst());
            Click(window, IDOK);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        qobject_cast<QDialog*>(window)->reject();
    });
    selectRow(0);
    Click(sheet, IDC_RULE_EDIT);
    // The edited rule must have kept its place, so that row 1 is still the denied 0900.
    selectRow(1);
    Click(sheet, IDC_RULE_REMOVE);
    ASSERT_EQ(view->model()->rowCount(), 1);
    // Another console changes the profile meanwhile; this node refreshes under the open sheet.
    Scalar(QStringLiteral("UPDATE \"access_profiles\" SET \"Description\" = 'elsewhere' WHERE \"ProfileID\" = ? RETURNING 1"), {id});
    // The refresh works on the selected node, so the selection moves to the parent while the sheet
    // stays open.
    host->SelectScopeItem(profiles);
    QApplication::processEvents();
    ASSERT_TRUE(host->RunVerb(MMC_VERB_REFRESH));
    QApplication::processEvents();
    Click(sheet, ID_APPLY_NOW);
    qmfc::SetModalDriver(nullptr);
    // The edit turned "0:0::ISDN id" into "01:0:0:ISDN id": number 01, allowed, prefix 0, same
    // group. The removed 0900 is gone, so neither the edit nor the removal was lost to the
    // refresh.
    EXPECT_EQ(StoredRules(*fixture, id), QStringList{QStringLiteral("01:0:0:%1").arg(isdn)});
    Click(sheet, IDCANCEL);
}

// A new profile named as another one in other case is refused on the wizard's first page, naming
// the profile that has the name; the name can be mended there.
TEST_P(ProfilesHostTest, TheWizardRefusesANameAnotherProfileHas)
{
    // Stored with a capital S; the wizard is given "standard", which differs in case alone.
    Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Standard') RETURNING 1"));
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Rights Profiles"));
    ASSERT_TRUE(profiles);
    bool stayed = false;
    const QStringList boxes = RunProfileWizard(profiles, QStringLiteral("New Rights Profile..."), [&](QWidget* window) {
        Type(window, IDC_RIGHTS_PROFILE_NAME, QStringLiteral("standard"));
        Click(window, ID_WIZNEXT);
        // PageControl also returns hidden controls, so finding the name field is not enough: it
        // must be visible for the wizard to have stayed on its first page.
        stayed = PageControl(window, IDC_RIGHTS_PROFILE_NAME) && PageControl(window, IDC_RIGHTS_PROFILE_NAME)->isVisible();
        Type(window, IDC_RIGHTS_PROFILE_NAME, QStringLiteral("Standard 2"));
        Click(window, ID_WIZNEXT);
        // No rule was added: a rights profile may be finished without one.
        Click(window, ID_WIZFINISH);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    CString expected;
    // The message must carry the stored spelling "Standard", not the typed "standard".
    expected.FormatMessage(LoadText(IDS_PROFILE_NAME_TAKEN).GetString(), L"Standard");
    EXPECT_EQ(boxes[0], expected.q());
    // The pattern fits "Standard" and "Standard 2". A count of 3 would mean that the refused name
    // was stored as well.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"access_profiles\" WHERE LOWER(\"Name\") LIKE 'standard%'")).toInt(), 2);
}

// A rule opened and confirmed unchanged stays as stored: no trunk group stays none (not the first
// group of the list), a prefix and a trunk group stay theirs.
TEST_P(ProfilesHostTest, TheRulesListShowsEveryCellWhole)
{
    const int id = Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Whole') RETURNING \"ProfileID\"")).toInt();
    // A trunk group's long name widens the list after the sheet was sized for its first page.
    const int group = Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN Berlin Headquarters, Second Floor') "
                                            "RETURNING \"PortBundleID\"")).toInt();
    // Three rules that fill the columns differently: a bare one, one with a prefix, and one with
    // the long trunk group name.
    Scalar(QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\", \"Deny\", \"PortBundleID\", \"PublicAccessPrefix\") "
                          "VALUES (?, '0', 0, NULL, NULL), (?, '0900', 1, NULL, '9'), (?, '00', 0, ?, NULL) RETURNING 1"),
           {id, id, id, group});
    QWidget* sheet = nullptr;
    QAbstractItemView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRules(Child(OpenChild(QStringLiteral("Rights Profiles")), QStringLiteral("Whole")), &sheet, &view));
    auto* report = qobject_cast<QTreeView*>(view);
    ASSERT_TRUE(report);
    const int visible = report->viewport()->width();
    // visualRect gives viewport coordinates, so a cell's right edge can be compared with the
    // viewport's width directly: beyond it, the user would have to scroll. The cell must also be
    // wider than its text, not just equal, because it has margins around the text.
    for (int row = 0; row < report->model()->rowCount(); ++row)
        for (int column = 0; column < report->model()->columnCount(); ++column) {
            const QModelIndex index = report->model()->index(row, column);
            const QRect cell = report->visualRect(index);
            EXPECT_LE(cell.right(), visible) << row << "," << column << " " << index.data().toString().toStdString();
            EXPECT_GT(cell.width(), report->fontMetrics().horizontalAdvance(index.data().toString())) << row << "," << column;
        }
    const QStringList cut = CutCells(report);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
    Click(sheet, IDCANCEL);
}

TEST_P(ProfilesHostTest, RulesOpenedAndConfirmedStayAsStored)
{
    // There are two groups and the rules use both, so a dialog that fell back on one entry of its
    // list would show up as a changed group id.
    const int analogue = Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('Analogue') RETURNING \"PortBundleID\"")).toInt();
    const int isdn = Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\"")).toInt();
    const int id = Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Rules') RETURNING \"ProfileID\"")).toInt();
    // The four rules cover the combinations of the optional fields: 0 has neither, 0900 has group
    // and prefix, 01 just the prefix, 02 just the group.
    Scalar(QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\", \"Deny\", \"PortBundleID\", \"PublicAccessPrefix\") "
                          "VALUES (?, '0', 0, NULL, NULL), (?, '0900', 1, ?, '9'), (?, '01', 0, NULL, '8'), (?, '02', 1, ?, NULL) RETURNING 1"),
           {id, id, isdn, id, id, analogue});
    // Taken before the sheet opens and compared after Apply. The texts hold no item ids, so rows
    // written anew with the same contents in the same order count as unchanged.
    const QStringList stored = StoredRules(*fixture, id);
    ASSERT_EQ(stored.size(), 4);
    QWidget* sheet = nullptr;
    QAbstractItemView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRules(Child(OpenChild(QStringLiteral("Rights Profiles")), QStringLiteral("Rules")), &sheet, &view));
    ASSERT_EQ(view->model()->rowCount(), 4);
    // Counts the dialogs that came up. Without it the test would also pass if Edit opened nothing
    // and the rules were therefore never touched.
    int opened = 0;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::Dialog && PageControl(window, IDC_RULE_ALLOW)) {
            ++opened;
            Click(window, IDOK);
            // A dialog still visible after OK has refused the rule. It is recorded as a failure
            // and then closed, so that the test can go on.
            if (window->isVisible()) {
                ADD_FAILURE() << "OK refused an unchanged rule";
                qobject_cast<QDialog*>(window)->reject();
            }
            return;
        }
        qobject_cast<QDialog*>(window)->reject();
    });
    for (int row = 0; row < 4; ++row) {
        SelectRow(view, row);
        Click(sheet, IDC_RULE_EDIT);
    }
    Click(sheet, ID_APPLY_NOW);
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(StoredRules(*fixture, id), stored);
    Click(sheet, IDCANCEL);
}

// Users pasted onto a feature profile with room for two: the third is refused with the limit's text,
// and a user moved from another profile leaves that profile's list.
TEST_P(ProfilesHostTest, PastedUsersFillAFeatureProfileUpToItsLimit)
{
    Scalar(QStringLiteral("INSERT INTO \"feature_profiles\" (\"Name\", \"DisplayName\", \"MaxUsers\") VALUES ('Small', 'Small', 2), "
                          "('Other', 'Other', NULL) RETURNING 1"));
    const int small = FeatureProfileId(QStringLiteral("Small"));
    const int other = FeatureProfileId(QStringLiteral("Other"));
    std::vector<int> users;
    // All three start on Other, which has no limit, so each paste is a move from one profile to
    // another.
    for (const char* name : {"Anna", "Bert", "Cora"})
        users.push_back(Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"FeatureProfileID\") VALUES (?, ?) RETURNING \"UserID\""),
                               {QString::fromUtf8(name), other})
                            .toInt());
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Feature Profiles"));
    const HSCOPEITEM otherNode = Child(profiles, QStringLiteral("Other"));
    const HSCOPEITEM smallNode = Child(profiles, QStringLiteral("Small"));
    ASSERT_TRUE(otherNode && smallNode);
    host->SelectScopeItem(otherNode);
    QApplication::processEvents();
    ASSERT_EQ(host->ResultRowCount(), 3);
    // The host's cookie for a scope node is used as the module's folder object, so the test can
    // call Paste itself, without going through the clipboard.
    auto* target = reinterpret_cast<CFolder*>(host->ScopeCookie(smallNode));
    ASSERT_TRUE(target);
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Ok);
    int accepted = 0;
    // The users are pasted one by one. Small goes from 0 to 1 to 2, which is its limit, so Anna
    // and Bert are accepted and Cora is refused with the one box.
    for (int userId : users) {
        UserClipRecord clip;
        clip.userId = userId;
        LONG_PTR removed = 0;
        // The result is a set of flags, so the one for acceptance is masked out.
        if (target->Paste(0, &clip, FALSE, &removed) & FolderFlags::PasteAccepted)
            ++accepted;
    }
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(accepted, 2);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes[0], LoadText(IDS_FEATURE_PROFILE_FULL).q());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"users\" WHERE \"FeatureProfileID\" = ?"), {small}).toInt(), 2);
    // Cora's paste was refused, so she must still be on Other: a refusal may not take a user off
    // the old profile.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"FeatureProfileID\" FROM \"users\" WHERE \"UserID\" = ?"), {users[2]}).toInt(), other);
}

// Follows the list of changes behind the members page on its own, with no sheet and no store.
TEST(AdminProfileMemberChanges, StatesOfAddedRemovedAndReaddedMembers)
{
    using Change = AdminProfileMemberChange;
    AdminProfileMemberRecord user{5, L"Anna", 0}, account{9, L"host\\eve", 1};
    // The list holds pointers to the two local records, which are declared before `changes` and so
    // outlive it.
    std::list<AdminProfileMemberRecord*> stored{&user, &account};
    CAdminProfileMemberChanges changes;
    changes.Load(stored);
    EXPECT_FALSE(changes.HasChanges());
    // A user is recognised by id, here with an empty name; an account is recognised by its name,
    // here with the id 0.
    EXPECT_TRUE(changes.IsMember(5, Change::User, L""));
    EXPECT_TRUE(changes.IsMember(0, Change::Account, L"host\\eve"));
    EXPECT_FALSE(changes.IsMember(0, Change::Account, L"HOST\\eve")) << "accounts compare exactly";
    // Listed already: no second row.
    EXPECT_EQ(changes.AddMember(0, Change::Account, L"host\\eve"), nullptr);
    EXPECT_EQ(changes.AddMember(5, Change::User, L"Anna"), nullptr);
    // Stored members removed and added again are unchanged again, for both kinds, with a row.
    for (Change& c : changes.Changes())
        ASSERT_TRUE(changes.RemoveMember(&c));
    EXPECT_FALSE(changes.IsMember(5, Change::User, L""));
    // Both stored members have been removed by now. Adding one again must bring back its old entry
    // as unchanged; a new entry marked as added would make the page write something although
    // nothing differs from the store.
    Change* back = changes.AddMember(0, Change::Account, L"host\\eve");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->State, Change::Unchanged);
    back = changes.AddMember(5, Change::User, L"Anna");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->State, Change::Unchanged);
    EXPECT_FALSE(changes.HasChanges());
    // One added on the page and removed again leaves no trace.
    Change* added = changes.AddMember(7, Change::User, L"Bert");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->State, Change::Add);
    EXPECT_TRUE(changes.RemoveMember(added));
    // The two entries are the stored members. Bert's entry is taken out altogether, since the
    // store never had him and has nothing to remove.
    EXPECT_EQ(changes.Changes().size(), 2u);
    EXPECT_FALSE(changes.RemoveMember(added));
}

// Covers a profile's members in the tree and on the sheet: which profiles are listed, how a user
// is added, and what becomes of a user who is taken off.
TEST_P(ProfilesHostTest, AdministrationProfileMembers)
{
    const int helpdesk = fixture->AddProfile(QStringLiteral("Helpdesk"), {0, 1});
    Scalar(QStringLiteral("UPDATE \"admin_profiles\" SET \"DisplayName\" = 'Helpdesk' WHERE \"AdminProfileID\" = ? RETURNING 1"), {helpdesk});
    const int hidden = fixture->AddProfile(QStringLiteral("Hidden"), {0});
    Scalar(QStringLiteral("UPDATE \"admin_profiles\" SET \"Hidden\" = 1 WHERE \"AdminProfileID\" = ? RETURNING 1"), {hidden});
    const int fallback = fixture->AddProfile(QStringLiteral("Nothing"), {});
    // Makes Nothing the server's default profile, the one a removed member is to get.
    fixture->SetGlobalItem(QStringLiteral("Server"), QStringLiteral("Defaults"), QStringLiteral("AdminProfileID"), QString::number(fallback));
    // Anna starts with no profile and Bert on Helpdesk, so Bert alone is listed as a member at
    // first.
    const int anna = Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna') RETURNING \"UserID\"")).toInt();
    const int bert = Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"AdminProfileID\") VALUES ('Bert', ?) RETURNING \"UserID\""),
                            {helpdesk})
                         .toInt();
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Administration Profiles"));
    ASSERT_TRUE(profiles);
    EXPECT_FALSE(Child(profiles, QStringLiteral("Hidden")));
    const HSCOPEITEM node = Child(profiles, QStringLiteral("Helpdesk"));
    ASSERT_TRUE(node);
    host->SelectScopeItem(node);
    QApplication::processEvents();
    ASSERT_EQ(host->ResultRowCount(), 1);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("Bert"));

    // The members page: Anna added through the selection of users.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_PROPERTIES));
    QApplication::processEvents();
    QWidget* sheet = SheetWith(IDC_ADMIN_PROFILE_NAME);
    ASSERT_TRUE(sheet);
    if (auto* tabs = sheet->findChild<QTabBar*>())
        tabs->setCurrentIndex(1);
    qmfc::ProcessPending();
    QStringList offered;
    // Drives the dialog that offers users: notes the names it lists, selects Anna's row and
    // presses OK. The list is again found by its property and as a QTreeView.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->property("controlId").toInt() == IDC_MEMBER_LIST)
                if (auto* view = w->findChild<QTreeView*>()) {
                    for (int r = 0; r < view->model()->rowCount(); ++r)
                        offered << view->model()->index(r, 0).data().toString();
                    const int annaRow = static_cast<int>(offered.indexOf(QStringLiteral("Anna")));
                    // If Anna is not offered, nothing is selected and OK still closes the dialog;
                    // the comparison of `offered` then reports it.
                    if (annaRow >= 0)
                        view->selectionModel()->select(view->model()->index(annaRow, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    qmfc::ProcessPending();
                }
        Click(window, IDOK);
    });
    Click(sheet, IDC_MEMBER_ADD_USERS);
    Click(sheet, ID_APPLY_NOW);
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Anna")}) << "only users who are no members";
    // For a user, membership is the profile id in the user's own row, written by Apply.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"AdminProfileID\" FROM \"users\" WHERE \"UserID\" = ?"), {anna}).toInt(), helpdesk);
    Click(sheet, IDCANCEL);

    // Deleting a user member: the user falls back to the server's default profile.
    host->SelectScopeItem(profiles);
    QApplication::processEvents();
    // The selection goes to the parent and back so that the member list is filled again, now with
    // Anna.
    host->SelectScopeItem(node);
    QApplication::processEvents();
    ASSERT_EQ(host->ResultRowCount(), 2);
    // The order of the two rows is not taken for granted; if Bert is not in the first, he is in
    // the second.
    int bertRow = host->ResultText(0, 0) == QStringLiteral("Bert") ? 0 : 1;
    host->SelectResultRows({bertRow});
    QStringList boxes;
    AnswerBoxes(&boxes, QMessageBox::Yes);
    // With a row of the result list selected, the verb removes that member and not the profile.
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(boxes.size(), 1);
    // The user's row is still there and has changed profile: deleting a member does not delete the
    // user.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"AdminProfileID\" FROM \"users\" WHERE \"UserID\" = ?"), {bert}).toInt(), fallback);
}
} // namespace

// A new profile's finish is one write: the store refusing the profile, its making the default or
// the commit stores nothing of it, lists nothing new and says which step failed; both wizards.
TEST_P(ProfilesHostTest, ARefusedFinishOfANewProfileStoresNothingAndSaysWhich)
{
    // Each case names the wizard and its name field, the table that must not get the profile,
    // where the store refuses, and the text of the step that must be reported. A refusal on
    // global_config_items comes after the profile's own INSERT, so it shows whether that INSERT is
    // undone.
    const struct {
        const char* node;
        const char* menu;
        int nameControl;
        const char* table;
        const char* change;
        const char* refusedTable;
        bool atCommit;
        UINT step;
    } cases[] = {
        {"Rights Profiles", "New Rights Profile...", IDC_RIGHTS_PROFILE_NAME, "access_profiles", "INSERT", "access_profiles", false, IDS_PROFILE_STEP_ADD},
        {"Rights Profiles", "New Rights Profile...", IDC_RIGHTS_PROFILE_NAME, "access_profiles", "INSERT", "global_config_items", false, IDS_PROFILE_STEP_DEFAULT},
        {"Rights Profiles", "New Rights Profile...", IDC_RIGHTS_PROFILE_NAME, "access_profiles", "INSERT", "access_profiles", true, IDS_PROFILE_STEP_STORE},
        {"Feature Profiles", "New Feature Profile...", IDC_PROFILE_NAME, "feature_profiles", "INSERT", "feature_profiles", false, IDS_PROFILE_STEP_ADD},
        {"Feature Profiles", "New Feature Profile...", IDC_PROFILE_NAME, "feature_profiles", "INSERT", "global_config_items", false, IDS_PROFILE_STEP_DEFAULT},
        {"Feature Profiles", "New Feature Profile...", IDC_PROFILE_NAME, "feature_profiles", "INSERT", "feature_profiles", true, IDS_PROFILE_STEP_STORE},
    };
    // Reads the defaults for both kinds of profile, so a wizard that changed the other kind's
    // default would be noticed too.
    const auto defaults = [this] {
        QStringList values;
        for (const char* name : {"CallAccessProfileID", "FeatureProfileID"})
            values << Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                            "\"Subsection\" = 'Defaults' AND \"Name\" = ?"),
                             {QString::fromLatin1(name)})
                          .toString();
        return values;
    };
    const QStringList defaultsBefore = defaults();
    // Both nodes are expanded once before the cases run, so the counts of children before and
    // after a wizard can be compared.
    std::map<std::string, HSCOPEITEM> nodes;
    HSCOPEITEM server = 0;
    OpenServer(&server);
    for (const char* name : {"Rights Profiles", "Feature Profiles"}) {
        nodes[name] = Child(server, QString::fromLatin1(name));
        ASSERT_TRUE(nodes[name]) << name;
        host->ExpandScope(nodes[name]);
    }
    for (const auto& c : cases) {
        // Adds the menu and the refused step to a failure message, as the cases share the same
        // lines.
        SCOPED_TRACE(std::string(c.menu) + " refused at " + c.refusedTable + (c.atCommit ? " (commit)" : ""));
        const HSCOPEITEM profiles = nodes[c.node];
        host->SelectScopeItem(profiles);
        QApplication::processEvents();
        const int childrenBefore = static_cast<int>(host->ChildItems(profiles).size());
        // Set after the node was selected and just before the wizard, so it hits the wizard's own
        // writes.
        fixture->Refuse(QString::fromLatin1(c.change), QString::fromLatin1(c.refusedTable), c.atCommit);
        // The same name can be used in each case because the cases before must have stored
        // nothing; a leftover Office would be refused as taken.
        const QStringList boxes = RunProfileWizard(profiles, QString::fromLatin1(c.menu), [&](QWidget* window) {
            Type(window, c.nameControl, QStringLiteral("Office"));
            // Without the default ticked there would be no write to global_config_items, and the
            // cases that refuse it would not be reached.
            Check(window, IDC_PROFILE_DEFAULT, true);
            Click(window, ID_WIZNEXT);
            Click(window, ID_WIZFINISH);
        });
        // Lifted before the checks and before the next case sets its own refusal.
        fixture->Allow();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        // The head ends with the text of the failed step. The message must be longer than that, as
        // the store's own reason follows it.
        const QString head = QStringLiteral("The profile Office could not be created, and nothing of it was stored.\r\n") + LoadText(c.step).q();
        EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
        EXPECT_GT(boxes[0].size(), head.size()) << "with the store's text";
        // The table's name is put in with arg(), because a bind can stand for a value but not for
        // a table.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Name\" = 'Office'").arg(QString::fromLatin1(c.table))).toInt(), 0);
        EXPECT_EQ(defaults(), defaultsBefore) << "no default was made";
        EXPECT_EQ(static_cast<int>(host->ChildItems(profiles).size()), childrenBefore) << "nothing new is listed";
        EXPECT_FALSE(Child(profiles, QStringLiteral("Office")));
    }
}
