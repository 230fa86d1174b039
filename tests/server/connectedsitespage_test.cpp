// The connected sites and general pages on their forms over a real store: sites listed newest on
// top, removed sites kept hidden until the sheet takes them, a synchronisation said started only
// when the store took it; the reporting server's address checked only once edited.
#include "serverdialogfixture.h"

#include "server/pbxserverpropconnectedsitespage.h"
#include "server/pbxserverpropgeneralpage.h"
#include "server/serverids.h"

#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Drives both property pages inside a real modal sheet and checks what the user would see, against
// rows written straight into the fixture's store. A test seeds rows or a record, loads a new page
// from them, and passes RunPage a callback that clicks and edits while the sheet is open. Message
// boxes raised meanwhile collect in boxes and are answered from answerYes. What the callback sees
// is copied into the test's own variables, because the sheet and its widgets are gone once RunPage
// returns.
class ServerSitesPagesTest : public ServerDialogTest {
protected:
    // Writes the row directly, using the server text as both name and master server, and returns
    // the key the database generated. The confirmation is milliseconds since the epoch, or a null
    // typed as a 64-bit integer for a site that never confirmed.
    int AddSite(const QString& server, const QVariant& confirmed)
    {
        return store.Scalar(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\", \"MasterServer\", \"LastConfirmation\") "
                                           "VALUES (?, ?, ?, ?) RETURNING \"ConnectedQuadrelID\""),
                            {QString::fromStdWString(GuidToString(NewGuid())), server, server, confirmed})
            .toInt();
    }
    // The driver is called for the sheet and again for a message box opened on top of it. NoteBox
    // deals with the boxes, and the early return keeps drive from running on one of them.
    void RunPage(CBasePropertyPage* page, const std::function<void(QWidget*)>& drive)
    {
        CPropertySheet sheet(L"Server");
        sheet.AddPage(page);
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            if (NoteBox(window, &boxes, answerYes ? IDYES : IDNO)) return;
            // Pending events are processed first so that drive meets a page that has finished
            // setting itself up.
            qmfc::ProcessPending();
            drive(window);
            // Closes the sheet as a cancel, which lets DoModal return. A page's effect on the
            // store therefore comes from its own buttons, not from an OK.
            qobject_cast<QDialog*>(window)->reject();
        });
        sheet.DoModal();
    }
    static QStringList Column(QWidget* window, int column)
    {
        auto* list = window->findChild<QmfcListView*>(QStringLiteral("IDC_SITES_LIST"));
        QStringList out;
        for (int row = 0; row < list->model()->rowCount(); ++row) out << list->model()->text(row, column);
        return out;
    }
    QStringList boxes;
    bool answerYes = false;
};

// A site without a server of its own is named by its name, not left a blank row; the two columns
// fill the list between them.
TEST_F(ServerSitesPagesTest, EverySiteIsNamedAndTheColumnsFillTheList)
{
    AddSite(QStringLiteral("pbx-a"), QVariant(QMetaType::fromType<qlonglong>()));
    // MasterServer is left out and so stays null, which is the case under test. RETURNING 1 only
    // gives Scalar a value to read.
    store.Scalar(QStringLiteral("INSERT INTO \"connected_sites\" (\"SiteGUID\", \"Name\") VALUES (?, 'Warehouse') RETURNING 1"),
                 {QString::fromStdWString(GuidToString(NewGuid()))});
    auto* page = new CPBXServerPropConnectedSitesPage;
    page->LoadSites(&access);
    QStringList shown;
    int columns = 0, room = 0;
    RunPage(page, [&](QWidget* window) {
        window->resize(900, 600);
        // The resize reaches the list through events, so the widths are measured only after these
        // have run.
        qmfc::ProcessPending();
        shown = Column(window, 0);
        auto* list = window->findChild<QmfcListView*>(QStringLiteral("IDC_SITES_LIST"));
        columns = list->reportView()->columnWidth(0) + list->reportView()->columnWidth(1);
        room = list->reportView()->viewport()->width();
    });
    EXPECT_EQ(shown, QStringList({"Warehouse", "pbx-a"}));
    EXPECT_GE(columns, room - 2) << "the columns use the list's whole width";
}

TEST_F(ServerSitesPagesTest, SitesShowNewestFirstAndRemovedOnesStayHidden)
{
    const int first = AddSite(QStringLiteral("pbx-a"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)).toMSecsSinceEpoch());
    // The unconfirmed site sits between two confirmed ones, so the expected order pbx-c, pbx-b,
    // pbx-a follows insertion and shows that a missing date does not move a row.
    const int second = AddSite(QStringLiteral("pbx-b"), QVariant(QMetaType::fromType<qlonglong>()));
    AddSite(QStringLiteral("pbx-c"), QDateTime(QDate(2026, 12, 2), QTime(8, 0)).toMSecsSinceEpoch());
    auto* page = new CPBXServerPropConnectedSitesPage;
    page->LoadSites(&access);
    QStringList shown, dates, afterRefresh;
    std::vector<ConnectedSiteRecord> taken;
    RunPage(page, [&](QWidget* window) {
        shown = Column(window, 0);
        dates = Column(window, 1);
        auto* list = window->findChild<QmfcListView*>(QStringLiteral("IDC_SITES_LIST"));
        // Rows 1 and 2 are pbx-b and pbx-a, which leaves pbx-c as the one site not removed.
        list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_SITES_REMOVE"))->click();
        // Added behind the page's back, so the refresh has to read the store again to show it
        // while still hiding the two removed rows that the store holds.
        AddSite(QStringLiteral("pbx-d"), QVariant(QMetaType::fromType<qlonglong>()));
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_SITES_REFRESH"))->click();
        afterRefresh = Column(window, 0);
        page->TakeMarkedSites(nullptr, &taken);
    });
    EXPECT_EQ(shown, QStringList({"pbx-c", "pbx-b", "pbx-a"}));
    EXPECT_FALSE(dates[0].isEmpty());
    EXPECT_TRUE(dates[1].isEmpty()) << "never confirmed";
    EXPECT_EQ(afterRefresh, QStringList({"pbx-d", "pbx-c"}));
    std::vector<int> takenIds;
    for (const ConnectedSiteRecord& site : taken)
        takenIds.push_back(site.SiteID);
    // The order matters here: the marked sites come out as pbx-a then pbx-b, the reverse of how
    // the list shows them.
    EXPECT_EQ(takenIds, std::vector<int>({first, second}));
    // Three sites at the start and pbx-d make four, so the two removals were only marked.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"connected_sites\"")).toInt(), 4) << "nothing removed by the page";
}

TEST_F(ServerSitesPagesTest, FullSynchronisationIsSaidStartedOnlyWhenTheStoreTookIt)
{
    // The second account may not change the server's settings.
    Exec(QStringLiteral("DELETE FROM \"admin_profile_roles\" WHERE \"Role\" = 38 AND \"AdminProfileID\" = "
                        "(SELECT \"AdminProfileID\" FROM \"admin_profiles\" WHERE \"Name\" = 'No file store')"));
    auto limited = ConnectWithoutFileStoreRight();
    ASSERT_TRUE(limited);
    const QString requests = QStringLiteral("SELECT COUNT(*) FROM \"global_config_items\" WHERE \"Section\" = 'Sites'");
    // The limited account goes first, so boxes[0] is its answer and boxes[1] that of the full
    // account; the checks below depend on this order.
    for (CAccessCDS* who : {limited.get(), &access}) {
        auto* page = new CPBXServerPropConnectedSitesPage;
        page->LoadSites(who);
        RunPage(page, [&](QWidget* window) {
            window->findChild<QAbstractButton*>(QStringLiteral("IDC_SITES_FULL_SYNC"))->click();
        });
    }
    // Asserted rather than expected, since the lines below index into boxes.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NE(boxes[0], LoadText(IDS_SITES_SYNC_STARTED).q()) << "a refusal is not said started";
    EXPECT_FALSE(boxes[0].isEmpty());
    EXPECT_EQ(boxes[1], LoadText(IDS_SITES_SYNC_STARTED).q());
    // Two clicks but one stored request: the refused one left nothing behind.
    EXPECT_EQ(store.Scalar(requests).toInt(), 1);
}

TEST_F(ServerSitesPagesTest, TheReportingServerIsCheckedOnlyAfterAnEdit)
{
    ServerSettingsRecord record;
    record.RemoteReportingServer = TRUE;
    // The .invalid ending is reserved and never resolves, so the outcome does not depend on the
    // network.
    record.ReportingServerAddress = L"reports.invalid";
    auto* page = new CPBXServerPropGeneralPage(nullptr);
    page->LoadConfig(&record, &access, L"pbx-dialogs");
    bool keptUnedited = false, refusedAfterEdit = true, askedOnce = false;
    RunPage(page, [&](QWidget* window) {
        keptUnedited = page->OnKillActive() != FALSE;
        // Despite its name, this records that no box had appeared before the edit.
        askedOnce = boxes.isEmpty();
        auto* address = window->findChild<QLineEdit*>(QStringLiteral("IDC_GENERAL_REPORTING_SERVER"));
        address->setText(QStringLiteral("other.invalid"));
        // Read when the box opens inside OnKillActive, so it must be set before that call; No
        // keeps the user on the page.
        answerYes = false;
        refusedAfterEdit = page->OnKillActive() == FALSE;
        // Asked once: the same address is not asked about again.
        EXPECT_TRUE(page->OnKillActive());
    });
    EXPECT_TRUE(keptUnedited);
    EXPECT_TRUE(askedOnce) << "an address not edited is not checked";
    EXPECT_TRUE(refusedAfterEdit);
    // Three OnKillActive calls gave one box: none before the edit, one for the new address, none
    // for the repeat.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("other.invalid")));
}

} // namespace
