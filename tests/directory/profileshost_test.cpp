// The profile nodes through the console host with the real module and a real store: a feature
// profile made through the wizard and made the default, its pages' rules and a save on every Apply,
// and deleting a profile that users still have.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "directory/directoryids.h"
#include "platform/res/resourcelibrary.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/storeids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>

namespace {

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

void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(PageControl(window, id));
    ASSERT_TRUE(edit) << id;
    edit->setText(text);
    qmfc::ProcessPending();
}

void Check(QWidget* window, int id, bool on)
{
    auto* box = qobject_cast<QCheckBox*>(PageControl(window, id));
    ASSERT_TRUE(box) << id;
    if (box->isChecked() != on)
        box->click();
    qmfc::ProcessPending();
}

void Click(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id));
    ASSERT_TRUE(button) << id;
    button->click();
    qmfc::ProcessPending();
    QApplication::processEvents();
}

class ProfilesHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // The test compares the texts the module shows with the library's.
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        CResourceLibrary::SetCurrent(library);
    }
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
    HSCOPEITEM Child(HSCOPEITEM parent, const QString& name)
    {
        for (HSCOPEITEM c : host->ChildItems(parent))
            if (host->ScopeText(c) == name)
                return c;
        return 0;
    }
    QVariant Scalar(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds); }
    int FeatureProfileId(const QString& name)
    {
        return Scalar(QStringLiteral("SELECT \"FeatureProfileID\" FROM \"feature_profiles\" WHERE \"Name\" = ?"), {name}).toInt();
    }
    // The open sheet that shows the control.
    static QWidget* SheetWith(int id)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && PageControl(w, id))
                return w;
        return nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, ProfilesHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(ProfilesHostTest, FeatureProfileFromTheWizardAndItsPages)
{
    const HSCOPEITEM profiles = OpenChild(QStringLiteral("Feature Profiles"));
    ASSERT_TRUE(profiles);
    bool nextOffered = true;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::Wizard) {
            qobject_cast<QDialog*>(window)->reject();
            return;
        }
        // Blanks are no name.
        Type(window, IDC_PROFILE_NAME, QStringLiteral("   "));
        nextOffered = qmfc::FindControl(window, ID_WIZNEXT)->isEnabled();
        Type(window, IDC_PROFILE_NAME, QStringLiteral("Office"));
        Type(window, IDC_PROFILE_DESCRIPTION, QStringLiteral("Desk staff"));
        Check(window, IDC_PROFILE_DEFAULT, true);
        Click(window, ID_WIZNEXT);
        auto* list = qobject_cast<QListWidget*>(PageControl(window, IDC_FEATURE_LIST));
        ASSERT_TRUE(list);
        ASSERT_GE(list->count(), 3);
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
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).isNull());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"feature_profile_entries\" WHERE \"FeatureProfileID\" = ?"), {id}).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = 'Server' AND "
                                    "\"Subsection\" = 'Defaults' AND \"Name\" = 'FeatureProfileID'"))
                  .toString(),
              QString::number(id));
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
    AnswerBoxes(&boxes, QMessageBox::Ok);
    Check(sheet, IDC_MAX_USERS_ENABLED, true);
    struct Case {
        const char* typed;
        UINT refusal;
    };
    for (const Case& c : {Case{"12a", IDS_MAX_USERS_NOT_A_NUMBER}, Case{"", IDS_MAX_USERS_EMPTY}, Case{"2", IDS_MAX_USERS_BELOW_COUNT}}) {
        boxes.clear();
        Type(sheet, IDC_MAX_USERS, QString::fromUtf8(c.typed));
        Click(sheet, ID_APPLY_NOW);
        ASSERT_EQ(boxes.size(), 1) << c.typed;
        EXPECT_EQ(boxes[0], LoadText(c.refusal).q()) << c.typed;
        EXPECT_TRUE(Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).isNull());
    }
    boxes.clear();
    Type(sheet, IDC_MAX_USERS, QStringLiteral("5"));
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"MaxUsers\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toInt(), 5);
    // A second Apply of the same sheet saves again.
    Type(sheet, IDC_PROFILE_NAME, QStringLiteral("Office staff"));
    Click(sheet, ID_APPLY_NOW);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"DisplayName\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toString(),
              QStringLiteral("Office staff"));
    // A page without a name is refused as the wizard refuses it.
    boxes.clear();
    Type(sheet, IDC_PROFILE_NAME, QStringLiteral(" "));
    Click(sheet, ID_APPLY_NOW);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"DisplayName\" FROM \"feature_profiles\" WHERE \"FeatureProfileID\" = ?"), {id}).toString(),
              QStringLiteral("Office staff"));
    qmfc::SetModalDriver(nullptr);
    Click(sheet, IDCANCEL);
}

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
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"Used\""))) << boxes[0].toStdString();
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
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(FeatureProfileId("Spare"), 0);
    EXPECT_FALSE(Child(profiles, QStringLiteral("Spare")));
}

} // namespace
