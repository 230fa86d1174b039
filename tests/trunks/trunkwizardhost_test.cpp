// The trunk and trunk-group wizards through the console host with the real module and a real
// store (SQLite, and PostgreSQL when QUADREL_TEST_PG_URL is set): what they store and how the new
// trunk group or trunk appears in the console.
#include "servernodehostfixture.h"
#include "../../fixtures/pgrequired.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/uidefs.h"
#include "platform/mfc/ui/wnd.h"
#include "consolesheetsteps.h"
#include "trunkgrouprow.h"
#include "trunks/trunkids.h"
#include "trunks/trunkimages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <functional>

namespace {

// The control of that id on the page shown (ids repeat across a wizard's pages).
QWidget* Shown(QWidget* window, int id)
{
    // Controls on hidden pages are passed over by the visibility test. Without it an id used on
    // several pages could yield a field of a page that is not shown.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property(CWnd::ControlIdProperty()).toInt() == id && w->isVisible())
            return w;
    return nullptr;
}

void Click(QWidget* window, int id)
{
    // The wizard's own buttons belong to the window and are looked up there; any other id has to
    // be on the page shown.
    auto* button = qobject_cast<QAbstractButton*>(id == ID_WIZNEXT || id == ID_WIZBACK || id == ID_WIZFINISH
                                                      ? qmfc::FindControl(window, id)
                                                      : Shown(window, id));
    ASSERT_TRUE(button) << id;
    // A click on a disabled button would be ignored silently and the steps would go on from the
    // wrong page. Here the step fails with the id of the button.
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
    qmfc::ProcessPending();
}

void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(Shown(window, id));
    ASSERT_TRUE(edit) << id;
    // setText replaces the whole content, so a proposed value need not be cleared first.
    edit->setText(text);
    qmfc::ProcessPending();
}

void Pick(QWidget* window, int id, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(Shown(window, id));
    ASSERT_TRUE(combo) << id;
    const int index = combo->findText(text);
    // findText gives -1 when the list lacks the entry, and setting that index would clear the
    // selection.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt sends activated only when a user picks an entry and not for setCurrentIndex, so it is
    // sent by hand for handlers that wait for it.
    emit combo->activated(index);
    qmfc::ProcessPending();
}

// Runs each test once per store backend. The helpers read the store directly, so that a result is
// checked in the tables as well as in the console.
class TrunkWizardHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
    }
    void TearDown() override
    {
        // The driver holds a pointer to this fixture. It is taken away here too, because a failed
        // assertion in RunWizard returns before the driver is reset there.
        qmfc::SetModalDriver(nullptr);
        ServerNodeHostFixture::TearDown();
    }
    // A query without a result row gives 0, which is why the tests ask for ids greater than 0.
    int Scalar(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toInt(); }
    QString Text(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds).toString(); }
    HSCOPEITEM Open(HSCOPEITEM parent, const QString& name) { return ConsoleSheetSteps::SelectChild(host.get(), parent, name); }
    // Runs the wizard of the menu entry: the steps drive its window; other boxes are noted and
    // answered with OK.
    void RunWizard(HSCOPEITEM node, const QString& entry, std::function<void(QWidget*)> steps)
    {
        // The steps run inside the modal call, while the menu entry is still being carried out.
        // When RunWizard returns, the wizard is closed and its result can be looked at.
        qmfc::SetModalDriver([this, steps](QWidget* window, qmfc::ModalKind kind) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                boxes << box->text();
                box->accept();
                return;
            }
            if (kind == qmfc::ModalKind::Wizard)
                steps(window);
            else
                qobject_cast<QDialog*>(window)->reject();
        });
        ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), entry));
        QApplication::processEvents();
        // Windows opened after this, such as a property sheet, must not be handled by the steps of
        // an old wizard.
        qmfc::SetModalDriver(nullptr);
    }

    HSCOPEITEM server = 0;
    // Collects the box texts of all wizards of a test and is not emptied between two runs.
    QStringList boxes;
};

INSTANTIATE_TEST_SUITE_P(Backends, TrunkWizardHostTest, testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const testing::TestParamInfo<StoreFixture::Backend>& info) {
                             return StoreFixture::BackendName(info.param);
                         });

} // namespace

// Creates a SIP provider group with its own settings and an ENUM group, then checks the stored
// rows, the selection in the tree and the routing table.
TEST_P(TrunkWizardHostTest, NewCustomSipProviderAndEnumGroupsAppearWithTheirRoutingRecords)
{
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM groups = Open(server, QStringLiteral("Trunk Groups"));
    ASSERT_TRUE(groups);
    host->ExpandScope(groups);
    RunWizard(groups, QStringLiteral("New Trunk Group..."), [](QWidget* w) {
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_NAME, QStringLiteral("My provider"));
        Click(w, ID_WIZNEXT);
        Pick(w, IDC_TGW_KIND, QStringLiteral("SIP provider"));
        // The custom entry leads through pages for registrar, proxy and STUN server, which the
        // steps fill in this order.
        Pick(w, IDC_TGW_PROVIDER, QStringLiteral("<Custom settings>"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_REGISTRAR_NAME, QStringLiteral("reg.example.net"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_PROXY, QStringLiteral("proxy.example.net"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_STUN_SERVER, QStringLiteral("stun.example.net"));
        Click(w, ID_WIZNEXT);
        Click(w, IDC_TGW_ROUTE_CHOICES[1]);
        // Typed with blanks and a trailing semicolon on purpose: the list is split at the
        // semicolons, and the empty last part must not become a row, so two routed numbers are
        // expected.
        Type(w, IDC_TGW_ROUTE_NUMBERS, QStringLiteral(" 0049*; 0030 ;"));
        Click(w, ID_WIZNEXT);
        Click(w, ID_WIZNEXT);  // rights
        Click(w, ID_WIZNEXT);  // location
        Click(w, ID_WIZFINISH);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const int id = Scalar(QStringLiteral("SELECT \"PortBundleID\" FROM \"port_bundles\" WHERE \"Name\" = 'My provider'"));
    ASSERT_GT(id, 0);
    // The store gets the provider's id and not the text shown in the list.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"ProviderID\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {id}),
              QStringLiteral("Custom"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"routed_numbers\" WHERE \"PortBundleID\" = ?"), {id}), 2);
    EXPECT_EQ(host->ScopeText(host->SelectedScopeItem()), QStringLiteral("My provider")) << "the new group is selected";

    // The ENUM kind has a shorter way: a realm and a STUN server, with no provider to pick. The
    // route choice stays as proposed.
    RunWizard(groups, QStringLiteral("New Trunk Group..."), [](QWidget* w) {
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_NAME, QStringLiteral("Lookups"));
        Click(w, ID_WIZNEXT);
        Pick(w, IDC_TGW_KIND, QStringLiteral("ENUM"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_REALM, QStringLiteral("e164.example.net"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TGW_STUN_SERVER, QStringLiteral("stun.example.net"));
        Click(w, ID_WIZNEXT);
        Click(w, ID_WIZNEXT);  // every number
        Click(w, ID_WIZNEXT);
        Click(w, ID_WIZNEXT);
        Click(w, ID_WIZFINISH);
    });
    const int enumId = Scalar(QStringLiteral("SELECT \"PortBundleID\" FROM \"port_bundles\" WHERE \"Name\" = 'Lookups'"));
    ASSERT_GT(enumId, 0);
    EXPECT_EQ(host->ScopeText(host->SelectedScopeItem()), QStringLiteral("Lookups"));
    const HSCOPEITEM routing = Open(server, QStringLiteral("Routing Table"));
    ASSERT_TRUE(routing);
    int rows = 0;
    // A row is counted once even if the name stands in several columns: setting c to 12 ends the
    // inner loop. My provider gives two rows and Lookups one.
    for (int r = 0; r < host->ResultRowCount(); ++r)
        for (int c = 0; c < 12; ++c)
            if (host->ResultText(r, c) == QStringLiteral("My provider") || host->ResultText(r, c) == QStringLiteral("Lookups"))
                ++rows, c = 12;
    EXPECT_EQ(rows, 3) << "two routed numbers and every number";
}


// Starts at the node of all trunks, where no group is given, so the wizard has to ask for the
// group and then follow its kind.
TEST_P(TrunkWizardHostTest, NewSipProviderTrunkFromAllTrunksIsStoredSelectedAndShownInItsSheet)
{
    // With a second group in the list the choice matters: the ISDN group would lead to the number
    // page and not to the SIP account.
    AddTrunkGroupRow(fixture.get(), QStringLiteral("ISDN"), 2, QStringLiteral("Extension"));
    const int provider = AddTrunkGroupRow(fixture.get(), QStringLiteral("Provider"), 4, QStringLiteral("Extension"));
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM trunks = Open(server, QStringLiteral("Trunks"));
    ASSERT_TRUE(trunks);
    bool sawSipPage = false;
    RunWizard(trunks, QStringLiteral("New Trunk..."), [&sawSipPage](QWidget* w) {
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TW_NAME, QStringLiteral("Account 1"));
        Click(w, ID_WIZNEXT);
        Pick(w, IDC_TW_GROUP, QStringLiteral("Provider"));
        Click(w, ID_WIZNEXT);
        // Shown looks only at the visible page, so finding the password field proves that the
        // wizard is on the account page at this moment.
        sawSipPage = Shown(w, IDC_TW_SIP_PASSWORD) != nullptr;
        auto* password = qobject_cast<QLineEdit*>(Shown(w, IDC_TW_SIP_PASSWORD));
        EXPECT_TRUE(password && password->echoMode() == QLineEdit::Password) << "the password is masked";
        Type(w, IDC_TW_SIP_USER_ID, QStringLiteral("4930123"));
        Type(w, IDC_TW_SIP_PASSWORD, QStringLiteral("s3cret"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TW_START, QStringLiteral("100"));
        Type(w, IDC_TW_END, QStringLiteral("199"));
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TW_URI_USER, QStringLiteral("trunk"));
        Type(w, IDC_TW_URI_DOMAIN, QStringLiteral("sip.example.net"));
        Click(w, ID_WIZNEXT);  // URIs
        Click(w, ID_WIZNEXT);  // codecs
        Click(w, ID_WIZNEXT);  // channels
        Click(w, ID_WIZFINISH);
    });
    EXPECT_TRUE(sawSipPage) << "a SIP provider group leads to its account";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const int port = Scalar(QStringLiteral("SELECT \"PortID\" FROM \"ports\" WHERE \"Name\" = 'Account 1' AND \"PortBundleID\" = ?"), {provider});
    ASSERT_GT(port, 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"SIPUserID\" FROM \"ports\" WHERE \"PortID\" = ?"), {port}), QStringLiteral("4930123"));
    // NumberType 0 is the telephone range and 1 the SIP URI; the trunk needs one row of each.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"port_number_ranges\" WHERE \"PortID\" = ? AND \"NumberType\" = 0 "
                                    "AND \"TailNumberStart\" = '100' AND \"TailNumberEnd\" = '199'"), {port}), 1);
    // The domain is typed without the at sign and stored with it, so a search for the bare domain
    // would find nothing.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"port_number_ranges\" WHERE \"PortID\" = ? AND \"NumberType\" = 1 "
                                    "AND \"HeadNumber\" = 'trunk' AND \"Realm\" = '@sip.example.net'"), {port}), 1);
    // Searches all rows for the password as part of the text, so it would also be noticed inside a
    // longer value.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"ports\" WHERE \"SIPPassword\" LIKE '%s3cret%'")), 0)
        << "the password is stored sealed";
    const QList<int> selected = host->SelectedResultRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(host->ResultText(selected[0], 0), QStringLiteral("Account 1")) << "the new trunk is selected";
    QWidget* sheet = ConsoleSheetSteps::OpenProperties(host.get());
    ASSERT_TRUE(sheet);
    auto* name = qobject_cast<QLineEdit*>(Shown(sheet, IDC_TRUNK_NAME));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Account 1"));
    // The sheet stays open beside the console and is closed here, before the fixture takes the
    // host down.
    sheet->close();
    QApplication::processEvents();
}

// Creates a trunk from a group's own node, then lets the group vanish during a second run, to see
// that the failure is reported and leaves nothing behind.
TEST_P(TrunkWizardHostTest, NewTrunkOfAnIsdnGroupSkipsTheGroupPageAndAFailedStoreCallStoresNothing)
{
    const int isdn = AddTrunkGroupRow(fixture.get(), QStringLiteral("ISDN"), 2, QStringLiteral("Extension"));
    ASSERT_NO_FATAL_FAILURE(OpenServer(&server));
    const HSCOPEITEM groups = Open(server, QStringLiteral("Trunk Groups"));
    ASSERT_TRUE(groups);
    host->ExpandScope(groups);
    const HSCOPEITEM group = Open(groups, QStringLiteral("ISDN"));
    ASSERT_TRUE(group);
    RunWizard(group, QStringLiteral("New Trunk..."), [](QWidget* w) {
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TW_NAME, QStringLiteral("S0 1"));
        Click(w, ID_WIZNEXT);
        EXPECT_TRUE(Shown(w, IDC_TW_HEAD)) << "straight to the DDI numbers";
        // The end is left empty, which the number page accepts.
        Type(w, IDC_TW_START, QStringLiteral("10"));
        Click(w, ID_WIZNEXT);
        Click(w, ID_WIZNEXT);  // codecs
        Click(w, ID_WIZNEXT);  // channels
        Click(w, ID_WIZNEXT);  // controller
        Click(w, ID_WIZFINISH);
    });
    // Nothing was changed on the codecs page, so the stored T.38 flag comes from the proposal made
    // for an ISDN group.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"ports\" WHERE \"PortBundleID\" = ? AND \"CodecT38\" = 1"), {isdn}), 1)
        << "an ISDN trunk takes T.38 as proposed";
    ASSERT_EQ(host->ResultRowCount(), 1);
    EXPECT_EQ(host->ResultImage(0), kTrunkImage(0, 1)) << "an ISDN trunk, enabled and not logged in";

    // The group goes behind the console's back while the wizard is open.
    RunWizard(group, QStringLiteral("New Trunk..."), [this, isdn](QWidget* w) {
        Click(w, ID_WIZNEXT);
        Type(w, IDC_TW_NAME, QStringLiteral("S0 2"));
        // The trunk of the first run goes before its group, so that no trunk row refers to a
        // deleted group.
        fixture->Scalar(QStringLiteral("DELETE FROM \"ports\" WHERE \"PortBundleID\" = ? RETURNING 1"), {isdn});
        fixture->Scalar(QStringLiteral("DELETE FROM \"port_bundles\" WHERE \"PortBundleID\" = ? RETURNING 1"), {isdn});
        // Five steps lead from the general page over numbers, codecs, channels and controller to
        // the host page. The numbers may stay empty, as an empty start skips the checks.
        for (int i = 0; i < 5; ++i)
            Click(w, ID_WIZNEXT);
        Click(w, ID_WIZFINISH);
    });
    // The list also covers the first run, so a single box means that only the second run had
    // something to report.
    ASSERT_EQ(boxes.size(), 1);
    // What was not stored, in the console's words, before the store's text.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The trunk S0 2 could not be created, and nothing of it was stored.\r\n")))
        << boxes[0].toStdString();
    EXPECT_GT(boxes[0].count(u'\n'), 0) << "the store's text follows";
    // The table is empty as a whole, because the first trunk was deleted above and the second must
    // not have been written.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"ports\"")), 0) << "nothing stored";
}
