// The standby page and the switch-over dialog on their forms over a real store: the pair's states
// for both server types and none, and the wait for the active server's calls with its poll fired
// by the test: a switch once the calls are gone, a word when the server can't be asked, and no
// closing while waiting.
#include "serverdialogfixture.h"

#include "server/pbxserverfallbackdialog.h"
#include "server/pbxserverswitchover.h"
#include "server/serverids.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/res/resourcelibrary.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

namespace {

// Sets up the rows that the standby page and the switch-over dialog read, and looks for the
// request that a switch writes. Both windows run modally, so each test installs a modal driver
// before DoModal. The driver works the controls from inside the modal loop and must close the
// window at the end, or DoModal wouldn't return. The waiting tests note what they saw in local
// variables and check them afterwards.
class StandbyPageTest : public ServerDialogTest {
protected:
    void SetPair(int type, int active, int peer, const QString& partner = QStringLiteral("pbx-b"))
    {
        // Clears the whole section, including a switch request left by an earlier step, so that
        // SwitchRequests counts from zero after each SetPair.
        Exec(QStringLiteral("DELETE FROM \"global_config_items\" WHERE \"Section\" = 'Standby'"));
        store.SetGlobalItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("ServerType"), QString::number(type));
        store.SetGlobalItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("Active"), QString::number(active));
        store.SetGlobalItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("ConnectedToPeer"), QString::number(peer));
        store.SetGlobalItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("IsMss"), QStringLiteral("1"));
        store.SetGlobalItem(QStringLiteral("Standby"), QStringLiteral("State"), QStringLiteral("RemoteServer"), partner);
    }
    void SetCalls(int count)
    {
        // The count is absolute, not added to: SetCalls(3) followed by SetCalls(2) leaves the
        // calls 1 and 2. With zero the loop doesn't run and the table stays empty, which is the
        // idle state the dialog waits for.
        Exec(QStringLiteral("DELETE FROM \"active_calls\""));
        for (int id = 1; id <= count; ++id)
            Exec(QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\", \"OriginationNumber\") VALUES (?, '100')"), {id});
    }
    int SwitchRequests()
    {
        return store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"global_config_items\" WHERE \"Section\" = 'Standby' "
                                           "AND \"Subsection\" = 'Request' AND \"Name\" = 'Active'"))
            .toInt();
    }
    static QString Text(QWidget* sheet, const char* name) { return sheet->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static void Click(QWidget* window, int id) { qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id))->click(); }
};

// The first three numbers go into the store through SetPair, and the rest is what the page must
// then show. Type 1 puts this server in the primary place, type 2 in the standby place, and 0
// means no pair, with both names empty.
struct PairCase {
    int type, active, peer;
    const char* primaryName;
    const char* standbyName;
    UINT primaryState, standbyState;
    bool switchOffered;
};

TEST_F(StandbyPageTest, ThePairShowsWhoIsActiveForEachServerType)
{
    // In the fourth row this server, pbx-dialogs, is the standby and active, so the primary pbx-b
    // shows as inactive. Without a connection to the peer the partner's state is unknown, as in
    // the third row. The switch is offered only in the first two rows, to a primary with its peer
    // connected.
    const PairCase cases[] = {
        {1, 1, 1, "pbx-dialogs", "pbx-b", IDS_STANDBY_ACTIVE, IDS_STANDBY_INACTIVE, true},
        {1, 0, 1, "pbx-dialogs", "pbx-b", IDS_STANDBY_INACTIVE, IDS_STANDBY_ACTIVE, true},
        {1, 1, 0, "pbx-dialogs", "pbx-b", IDS_STANDBY_ACTIVE, IDS_STANDBY_UNKNOWN, false},
        {2, 1, 1, "pbx-b", "pbx-dialogs", IDS_STANDBY_INACTIVE, IDS_STANDBY_ACTIVE, false},
        {2, 0, 0, "pbx-b", "pbx-dialogs", IDS_STANDBY_UNKNOWN, IDS_STANDBY_INACTIVE, false},
        {0, 1, 1, "", "", IDS_STANDBY_UNKNOWN, IDS_STANDBY_UNKNOWN, false},
    };
    auto* page = new CPBXServerFallbackDialog;
    page->SetServer(L"pbx-dialogs", &access);
    CPropertySheet sheet(L"Server");
    sheet.AddPage(page);
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        qmfc::ProcessPending();
        for (const PairCase& c : cases) {
            // The three numbers are run together in a failure message: the third case reads 110.
            SCOPED_TRACE(testing::Message() << c.type << c.active << c.peer);
            SetPair(c.type, c.active, c.peer);
            // Called directly, so that each case shows at once and the test doesn't wait for the
            // page's five-second timer.
            page->Refresh();
            EXPECT_EQ(Text(window, "IDC_STANDBY_PRIMARY_NAME"), QString::fromLatin1(c.primaryName));
            EXPECT_EQ(Text(window, "IDC_STANDBY_SECONDARY_NAME"), QString::fromLatin1(c.standbyName));
            EXPECT_EQ(Text(window, "IDC_STANDBY_PRIMARY_STATE"), LoadText(c.primaryState).q());
            EXPECT_EQ(Text(window, "IDC_STANDBY_SECONDARY_STATE"), LoadText(c.standbyState).q());
            EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("IDC_STANDBY_SWITCH"))->isEnabled(), c.switchOffered);
        }
        // The page refreshes itself only while it is shown.
        const auto timers = window->findChildren<QTimer*>();
        EXPECT_TRUE(std::any_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive() && t->interval() == 5000; }));
        // Ends the modal loop, and with it the DoModal call below.
        qobject_cast<QDialog*>(window)->reject();
    });
    sheet.DoModal();
}

TEST_F(StandbyPageTest, WaitingSwitchesOnceTheActiveServerHasNoCalls)
{
    // This server is the active one, so the calls to wait for are counted over the dialog's own
    // connection.
    SetPair(1, 1, 1);
    SetCalls(3);
    QStringList boxes;
    // Each start value is the opposite of what is expected, or -1 for the count, so a driver that
    // didn't run can't pass the checks.
    bool waitingAfterStart = false, okEnabledWhileWaiting = true, waitingAfterCancel = false, waitingAfterPolls = true;
    int requestsWhileWaiting = -1;
    CPBXServerSwitchOver dialog;
    dialog.m_pAccess = &access;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // The dialog's message boxes come through this same driver while it is still at work on
        // the dialog. They are noted here and must not be handled as the dialog itself.
        if (NoteBox(window, &boxes)) return;
        CWnd* self = CWnd::FromHandle(window);
        const auto poll = [&] {
            // Sends the timer message by hand, so the moment of each poll is fixed and follows the
            // change of the calls.
            self->SendMessage(WM_TIMER, IDT_SWITCH_POLL, 0);
            qmfc::ProcessPending();
        };
        qobject_cast<QRadioButton*>(qmfc::FindControl(window, IDC_SWITCH_WHEN_IDLE))->click();
        Click(window, IDC_SWITCH_ACTION);
        qmfc::ProcessPending();
        waitingAfterStart = dialog.IsWaiting();
        okEnabledWhileWaiting = qmfc::FindControl(window, IDOK)->isEnabled();
        // An attempt to close during the wait. It must be refused with the first of the two boxes
        // expected below.
        qobject_cast<QDialog*>(window)->reject();
        qmfc::ProcessPending();
        waitingAfterCancel = dialog.IsWaiting();
        // Fewer calls are not yet none: this poll must leave the wait running and write no
        // request. The switch comes with the next poll, after the count has gone to zero.
        SetCalls(2);
        poll();
        requestsWhileWaiting = SwitchRequests();
        SetCalls(0);
        poll();
        waitingAfterPolls = dialog.IsWaiting();
        // One poll more after the switch, as a late timer message could bring: it must add neither
        // a second request nor a third box.
        poll();
        Click(window, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(waitingAfterStart);
    EXPECT_FALSE(okEnabledWhileWaiting);
    EXPECT_TRUE(waitingAfterCancel) << "the dialog stays while waiting";
    EXPECT_EQ(requestsWhileWaiting, 0);
    EXPECT_FALSE(waitingAfterPolls);
    EXPECT_EQ(SwitchRequests(), 1) << "switched once";
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], LoadText(IDS_SWITCH_STILL_WAITING).q());
    EXPECT_EQ(boxes[1], LoadText(IDS_SWITCH_DONE).q());
}

TEST_F(StandbyPageTest, APartnerThatCannotBeAskedEndsTheWaitWithAWord)
{
    // This server is not the active one: the partner's calls are counted, over a second
    // connection made once and released with the dialog.
    SetPair(1, 0, 1, QStringLiteral("pbx-dialogs"));
    // The partner bears the name of the test's own server, so the second connection leads to the
    // same store. These two calls are therefore the ones the dialog counts as the partner's.
    SetCalls(2);
    int connections = 0;
    // The connect function is static and so shared by all dialogs in the process. It is kept here
    // and put back once the dialog is gone, or later tests would call a lambda whose captured
    // locals no longer exist.
    const auto restore = CPBXServerSwitchOver::s_connectPartner;
    CPBXServerSwitchOver::s_connectPartner = [&](const CString& server, const CString& user) {
        ++connections;
        EXPECT_EQ(server.q(), QStringLiteral("pbx-dialogs"));
        EXPECT_EQ(user, access.GetLoginUserName());
        auto made = std::make_unique<CAccessCDS>();
        // The running account, as the fixture's own connection.
        CString logOn;
        EXPECT_EQ(made->Connect(server, logOn), 0);
        return made;
    };
    QStringList boxes;
    bool waitingAfterSecondStart = false, waitingAfterGone = true;
    {
        // The inner block destroys the dialog before the connect function is put back and the
        // results are checked.
        CPBXServerSwitchOver dialog;
        dialog.m_pAccess = &access;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            if (NoteBox(window, &boxes)) return;
            // A window without the action button isn't the dialog under test. It is reported and
            // closed, since leaving it open would hang the test.
            if (!qmfc::FindControl(window, IDC_SWITCH_ACTION)) {
                ADD_FAILURE() << "an unexpected window: " << window->metaObject()->className() << " "
                              << window->windowTitle().toStdString();
                window->close();
                return;
            }
            qobject_cast<QRadioButton*>(qmfc::FindControl(window, IDC_SWITCH_WHEN_IDLE))->click();
            Click(window, IDC_SWITCH_ACTION); // waits
            Click(window, IDC_SWITCH_ACTION); // stops waiting
            Click(window, IDC_SWITCH_ACTION); // waits again, on the same connection
            waitingAfterSecondStart = dialog.IsWaiting();
            // The partner's store no longer answers.
            store.DropTable(QStringLiteral("active_calls"));
            // The table of calls is gone, so the count fails at this poll. A failed count must end
            // the wait and must not be taken for zero calls, which would start a switch.
            CWnd::FromHandle(window)->SendMessage(WM_TIMER, IDT_SWITCH_POLL, 0);
            qmfc::ProcessPending();
            waitingAfterGone = dialog.IsWaiting();
            Click(window, IDCANCEL);
            // If Cancel hasn't closed the dialog, because it still waits, this ends the modal loop
            // by force, so the test fails on its checks and doesn't hang.
            if (window->isVisible()) qobject_cast<QDialog*>(window)->done(IDCANCEL);
        });
        dialog.DoModal();
    }
    CPBXServerSwitchOver::s_connectPartner = restore;
    // The action button started the wait twice, yet the partner was connected to once: stopping
    // the wait keeps the connection for the next start.
    EXPECT_EQ(connections, 1);
    EXPECT_TRUE(waitingAfterSecondStart);
    EXPECT_FALSE(waitingAfterGone);
    ASSERT_EQ(boxes.size(), 1);
    // The one box names the server that couldn't be asked. Starting and stopping the wait showed
    // none.
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("pbx-dialogs")));
    EXPECT_EQ(SwitchRequests(), 0);
}

} // namespace
