/*
 * Drives the snap-in's component data object as a console would: Initialize, then Notify with data
 * objects from QueryDataObject. The effects are read from the fake console's list of calls, from
 * the root state's servers and from the session bus. SetUp makes a new object for each test, and
 * TearDown destroys it before releasing it. Wizards are answered by modal drivers, and where
 * addresses matter Resolver stands in for real name lookup.
 */
#include "console/componentdata.h"

#include "console/dataobject.h"
#include "console/folder.h"
#include "console/pbxserver.h"
#include "console/quadreloptions.h"
#include "console/util/nameresolver.h"
#include "fakeconsole.h"
#include "platform/mmc/paintwatch.h"
#include "platform/components/serverlistsource.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/uidefs.h"
#include "platform/res/resourcelibrary.h"
#include "platform/win/registry.h"
#include "../fixtures/privatebus.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr GUID kChangeNodeType = MakeGuid("22222222-2222-3333-4444-555555555555");

// Hands back the flags a test has chosen, so the test decides what the snap-in then asks of the
// console.
class ChangeNode : public CFolder {
public:
    using CFolder::CFolder;
    const GUID& GetNodeType() override { return kChangeNodeType; }
    void GetScopeImages(int* closed, int* open) override { *closed = *open = 1; }
    UINT OnPropertyChange(LPARAM) override { return flags; }
    UINT flags = 0;
};

class Resolver : public CNameResolver {
public:
    QList<QHostAddress> Resolve(const QString& host) override
    {
        if (host == "pbx1" || host == "10.0.0.1") return {QHostAddress("10.0.0.1")};
        if (host == "127.0.0.1" || host == "here") return {QHostAddress("127.0.0.1")};
        return {};
    }
    QString LocalHostName() override { return "here"; }
};

class SnapinObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Before anything touches the session bus: the connection is made once per process.
        busStarted = PrivateSessionBus::Start();
        EnsureTestApplication();
        InstallTestStrings();
        // The options are process-wide and one test changes the polling interval, so each test
        // begins from the defaults.
        QuadrelOptions::Reset();
        CComObject<CComponentData>::CreateInstance(&snapin);
        // CreateInstance leaves the reference count at zero; this reference is the test's own and
        // is given back in TearDown.
        snapin->AddRef();
    }
    void TearDown() override
    {
        // Some tests have already called Destroy themselves, so a second call has to be harmless.
        snapin->Destroy();
        snapin->Release();
        qmfc::SetModalDriver({});
    }
    // Cookie 0 stands for the root; for a node the cookie is its address. The smart pointer
    // releases the data object once the caller is done with it.
    CComPtr<IDataObject> Object(MMC_COOKIE cookie)
    {
        CComPtr<IDataObject> d;
        snapin->QueryDataObject(cookie, CCT_SCOPE, &d.p);
        return d;
    }
    CComObject<CComponentData>* snapin = nullptr;
    FakeConsole console;
    bool busStarted = false;
};

// Answers the server selection wizard with another server of each name in turn; a message box
// (a name too long for a server entry) is counted and answered.
void DriveNamePrompt(QStringList names, int* boxes)
{
    // The lambda is mutable because every wizard it answers takes one name from its own copy of
    // the list.
    qmfc::SetModalDriver([names, boxes](QWidget* widget, qmfc::ModalKind kind) mutable {
        auto* window = qobject_cast<QDialog*>(widget);
        if (kind == qmfc::ModalKind::MessageBox) {
            ++*boxes;
            window->done(IDOK);
            return;
        }
        // With no names left the wizard is cancelled, otherwise its modal loop would never end.
        if (names.isEmpty()) {
            window->reject();
            return;
        }
        const QString name = names.takeFirst();
        window->findChild<QRadioButton*>("IDC_OTHER_COMPUTER")->click();
        QLineEdit* edit = window->findChild<QComboBox*>("IDC_SERVER_COMBO")->lineEdit();
        edit->setText(name);
        // setText does not emit textEdited, which Qt keeps for a user's typing, so the signal is
        // sent by hand for the page to take the name as typed.
        emit edit->textEdited(name);
        window->findChild<QAbstractButton*>("wizFinish")->click();
        // A wizard still visible after Finish has refused the name; closing it lets the modal call
        // return.
        if (window->isVisible()) window->reject();
    });
}

TEST_F(SnapinObjectTest, EmptyConsoleRunsTheAddServerPath)
{
    // The recent servers are kept in a registry of the test's own.
    QTemporaryDir registry;
    qputenv("QUADREL_REGISTRY_DIR", registry.path().toUtf8());
    // The cache is dropped after the directory changes, so values read earlier cannot answer for
    // the new one. The end of the test does the same on the way back.
    RegDiscardCache();
    ASSERT_EQ(snapin->Initialize(static_cast<IConsole2*>(&console)), S_OK);
    snapin->Notify(Object(0), MMCN_PRELOAD, 50, 0);
    int boxes = 0;
    // The wizard's page comes from the resource library.
    static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    CResourceLibrary::SetCurrent(library);
    DriveNamePrompt({QString(40, QChar('n'))}, &boxes);
    // First round, through the menu command: one name of 40 characters, and no server may come of
    // it.
    EXPECT_EQ(snapin->GetRootState()->OnCommand(ID_ADD_SERVER, nullptr), 0u);
    // The 40-character name is refused on the page, which stays open until cancelled; nothing
    // is remembered.
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(snapin->GetRootState()->GetFirstServer(), nullptr);
    EXPECT_TRUE(CServerListSource::Recent().isEmpty());
    DriveNamePrompt({"pbx1"}, &boxes);
    // Second round: expanding a root without servers opens the wizard by itself. 50 is the root's
    // scope item, and the new server's InsertItem names it as parent.
    EXPECT_EQ(snapin->Notify(Object(0), MMCN_EXPAND, TRUE, 50), S_OK);
    CResourceLibrary::SetCurrent(nullptr);
    EXPECT_EQ(boxes, 0);
    // Holds only the accepted name, so the refused one left no trace.
    EXPECT_EQ(CServerListSource::Recent(), QStringList{"pbx1"});
    SnapinServerEntry* entry = snapin->GetRootState()->GetFirstServer();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name.q(), "pbx1");
    ASSERT_NE(entry->node, nullptr);
    EXPECT_EQ(entry->next, nullptr);
    EXPECT_TRUE(console.calls.contains(QStringLiteral("InsertItem %1 under 50 mask 6e").arg(entry->node->m_scopeItem)));
    EXPECT_TRUE(snapin->GetRootState()->IsDirty());
    qunsetenv("QUADREL_REGISTRY_DIR");
    RegDiscardCache();
}

TEST_F(SnapinObjectTest, CancelledAddServerLeavesTheRootEmpty)
{
    snapin->Initialize(static_cast<IConsole2*>(&console));
    // Any dialog is cancelled, so the expand goes through without a server and inserts nothing.
    qmfc::SetModalDriver([](QWidget* window, qmfc::ModalKind) { qobject_cast<QDialog*>(window)->reject(); });
    snapin->Notify(Object(0), MMCN_EXPAND, TRUE, 50);
    EXPECT_EQ(snapin->GetRootState()->GetFirstServer(), nullptr);
    EXPECT_FALSE(console.calls.join(",").contains("InsertItem"));
}

TEST_F(SnapinObjectTest, WatchdogTimerOnlyWithAPollingInterval)
{
    snapin->Initialize(static_cast<IConsole2*>(&console));
    QuadrelOptions::Get().pollingInterval = 0;
    // A root that already has a server does not open the wizard on expand, so this test needs no
    // driver.
    snapin->GetRootState()->AddServer(L"pbx1", nullptr);
    snapin->Notify(Object(0), MMCN_EXPAND, TRUE, 50);
    EXPECT_EQ(snapin->WatchdogTimer(), nullptr);
    ASSERT_NE(snapin->SplashTimer(), nullptr);
    EXPECT_EQ(snapin->SplashTimer()->interval(), 1500);

    CComObject<CComponentData>* other = nullptr;
    CComObject<CComponentData>::CreateInstance(&other);
    other->AddRef();
    // Set after the object exists but before its expand: the interval is taken when the root
    // expands, not when the object is made.
    QuadrelOptions::Get().pollingInterval = 15000;
    other->Notify(Object(0), MMCN_EXPAND, TRUE, 50);
    ASSERT_NE(other->WatchdogTimer(), nullptr);
    EXPECT_EQ(other->WatchdogTimer()->interval(), 15000);
    other->Release();
}

TEST_F(SnapinObjectTest, PropertyChangeFlagsReachTheConsoleInOrder)
{
    snapin->Initialize(static_cast<IConsole2*>(&console));
    auto* parent = new ChangeNode(snapin->GetRootState());
    // These nodes never pass through the console's insert, so the test gives them scope items
    // itself; the numbers come back in the recorded calls.
    parent->m_scopeItem = 70;
    auto* node = new ChangeNode(snapin->GetRootState());
    node->m_scopeItem = 71;
    parent->AddChild(node);
    // The node travels as the notification's parameter, which is why the data object can be null
    // here.
    const LPARAM param = reinterpret_cast<LPARAM>(node);

    // Three bits lead to four calls. Comparing the whole list also fixes their order: the item is
    // updated, then the views, and only then is it deleted and selected.
    node->flags = 1 | 2 | 8;
    console.calls.clear();
    snapin->Notify(nullptr, MMCN_PROPERTY_CHANGE, TRUE, param);
    EXPECT_EQ(console.calls, (QStringList{"SetItem 71 mask e", "UpdateAllViews 1 1", "DeleteItem 71 1",
                                          "SelectScopeItem 71"}));
    node->flags = 0x10; // sort the parent's children and reselect: the parent, its pane not shown
    console.calls.clear();
    // Node 71 reports the change but its parent, 70, is what ends up selected; only the last call
    // is checked.
    snapin->Notify(nullptr, MMCN_PROPERTY_CHANGE, TRUE, param);
    EXPECT_EQ(console.calls.last(), "SelectScopeItem 70");
    console.calls.clear();
    snapin->Notify(nullptr, MMCN_PROPERTY_CHANGE, TRUE, 12345); // not a node: nothing
    EXPECT_TRUE(console.calls.isEmpty());
}

TEST_F(SnapinObjectTest, DeletingAServerNodeRemovesItsEntry)
{
    snapin->Initialize(static_cast<IConsole2*>(&console));
    SnapinRootState* root = snapin->GetRootState();
    root->AddServer(L"pbx1", nullptr);
    root->AddServer(L"pbx2", nullptr);
    // The expand makes the server nodes; until then an entry has a name but no node.
    snapin->Notify(Object(0), MMCN_EXPAND, TRUE, 50);
    CPBXServer* first = root->GetFirstServer()->node;
    ASSERT_NE(first, nullptr);
    // Cleared here so that the last check can only be met by the delete itself.
    root->SetDirty(FALSE);
    console.answers = {7}; // No: kept
    EXPECT_EQ(snapin->Notify(Object(reinterpret_cast<MMC_COOKIE>(first)), MMCN_DELETE, 0, 0), S_FALSE);
    EXPECT_EQ(root->GetServerCount(), 2);
    // 6 is the Yes answer, and this time the same request goes through.
    console.answers = {6};
    // Read before the delete, because the node no longer exists when the call list is checked.
    const HSCOPEITEM item = first->m_scopeItem;
    EXPECT_EQ(snapin->Notify(Object(reinterpret_cast<MMC_COOKIE>(first)), MMCN_DELETE, 0, 0), S_OK);
    EXPECT_TRUE(console.calls.contains(QStringLiteral("DeleteItem %1 1").arg(item)));
    EXPECT_EQ(root->GetServerCount(), 1);
    EXPECT_EQ(root->GetFirstServer()->name.q(), "pbx2");
    EXPECT_TRUE(root->IsDirty());
}

TEST_F(SnapinObjectTest, RootMenuAndForeignObjects)
{
    snapin->Initialize(static_cast<IConsole2*>(&console));
    // Writes each item as name, command id and insertion point in hex, so one list comparison
    // checks content and order together.
    struct Menu : IContextMenuCallback {
        QStringList items;
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT AddItem(CONTEXTMENUITEM* item) override
        {
            items << QStringLiteral("%1 %2 %3")
                         .arg(QString::fromWCharArray(item->strName))
                         .arg(item->lCommandID)
                         .arg(static_cast<unsigned long>(item->lInsertionPointID), 0, 16);
            return S_OK;
        }
    } menu;
    // Only the top and view places are open, and the four items share them: two at a0000000 and
    // two at a0000003.
    long allowed = CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_VIEW;
    EXPECT_EQ(snapin->AddMenuItems(Object(0), &menu, &allowed), S_OK);
    EXPECT_EQ(menu.items, (QStringList{"S8133 10 a0000000", "S8475 8475 a0000000", "S1133 1133 a0000003",
                                       "S1118 1118 a0000003"}));
    EXPECT_EQ(snapin->QueryPagesFor(Object(0)), S_FALSE);
    // An expand without a data object is turned down, unlike a property change, which carries its
    // node in the parameter.
    EXPECT_EQ(snapin->Notify(nullptr, MMCN_EXPAND, TRUE, 50), S_FALSE);
    // Starts as a non-null value, so the null check below proves that GetHelpTopic wrote to it
    // even though it has no topic.
    LPOLESTR help = reinterpret_cast<LPOLESTR>(1);
    EXPECT_EQ(snapin->GetHelpTopic(&help), S_FALSE); // no help file
    EXPECT_EQ(help, nullptr);
}

TEST_F(SnapinObjectTest, HasServerMatchesByAddress)
{
    Resolver resolver;
    // The resolver is a local installed for the whole process, so it has to be taken out again
    // before the test returns.
    CNameResolver::SetCurrent(&resolver);
    SnapinRootState* root = snapin->GetRootState();
    root->AddServer(L"pbx1", nullptr);
    root->AddServer(L"here", nullptr);
    root->AddServer(L"offline", nullptr);
    struct Case {
        const char* name;
        HRESULT expected;
    } cases[] = {{"10.0.0.1", S_OK}, {"pbx1", S_OK}, {"127.0.0.1", S_OK}, {"OFFLINE", S_OK},
                 {"elsewhere", S_FALSE}, {"10.0.0.2", S_FALSE}};
    for (const Case& c : cases) {
        CComBSTR name(QString::fromLatin1(c.name));
        EXPECT_EQ(snapin->HasServer(name), c.expected) << c.name;
    }
    EXPECT_EQ(snapin->IsAlive(), S_OK);
    CNameResolver::SetCurrent(nullptr);
}

// Runs gdbus as a separate process and returns its trimmed standard output. A failed call reports
// on standard error, so it comes back as an empty string; waiting ends after ten seconds.
QString RunGdbus(const QStringList& args, QString* errors = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("gdbus"), args);
    QElapsedTimer t;
    t.start();
    // The object answers on this thread: keep the event loop turning while gdbus waits.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        // Both waits are short and take turns: one serves the incoming bus call, the other notices
        // that gdbus has finished.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// In a console window the snap-in reaches the bus once the window has painted; a snap-in that
// goes before that never does.
TEST_F(SnapinObjectTest, InAWindowTheBusHearsOfTheSnapinAfterTheFirstPaint)
{
    QWidget window;
    window.resize(200, 100);
    // With a main window that has not painted yet, Initialize succeeds but leaves the cookie at 0.
    console.mainWindow = &window;
    ASSERT_EQ(snapin->Initialize(static_cast<IConsole2*>(&console)), S_OK);
    EXPECT_EQ(snapin->RotCookie(), 0u);

    // A second object that is destroyed while it still waits for the paint. It is released only at
    // the end, so its cookie can still be read and shown to have stayed 0.
    CComObject<CComponentData>* gone = nullptr;
    CComObject<CComponentData>::CreateInstance(&gone);
    gone->AddRef();
    ASSERT_EQ(gone->Initialize(static_cast<IConsole2*>(&console)), S_OK);
    gone->Destroy();

    window.show();
    CPaintWatch::WaitForNextPaint(&window);
    // Lets work queued by the paint run before the cookies are compared.
    QCoreApplication::processEvents();
    EXPECT_NE(snapin->RotCookie(), 0u);
    EXPECT_EQ(gone->RotCookie(), 0u);
    gone->Release();
    // The window is a local and the fake console outlives it, so the pointer is cleared first.
    console.mainWindow = nullptr;
}

TEST_F(SnapinObjectTest, ExternalAccessOnTheSessionBus)
{
    if (QStandardPaths::findExecutable("gdbus").isEmpty()) GTEST_SKIP() << "gdbus is not installed";
    if (!busStarted) GTEST_SKIP() << "no dbus-daemon";
    Resolver resolver;
    CNameResolver::SetCurrent(&resolver);
    // Added but never expanded, so the entry has no node; that is what makes OpenUserProperties
    // answer false for pbx1 too.
    snapin->GetRootState()->AddServer(L"pbx1", nullptr);
    ASSERT_EQ(snapin->Initialize(static_cast<IConsole2*>(&console)), S_OK);
    // No main window is set in this test, so the object is on the bus as soon as Initialize
    // returns.
    ASSERT_NE(snapin->RotCookie(), 0u);
    const QString item = CComponentData::RunningObjectItemName();
    EXPECT_TRUE(item.startsWith("!{F8E5559B-4C00-11D3-80BC-00105A653379}:"));
    // The part common to all calls; each one appends its method and arguments.
    const QStringList base = {"call", "--session", "--dest", RotServiceName(), "--object-path", RotObjectPath(item)};
    // Answers read the obvious way: true for a known server and a live console.
    EXPECT_EQ(RunGdbus(base + QStringList{"--method", "org.quadrel.QUADRELExternalAccess.IsAlive"}), "(true,)");
    // S_OK and S_FALSE from HasServer arrive on the bus as true and false.
    EXPECT_EQ(RunGdbus(base + QStringList{"--method", "org.quadrel.QUADRELExternalAccess.HasServer", "pbx1"}), "(true,)");
    EXPECT_EQ(RunGdbus(base + QStringList{"--method", "org.quadrel.QUADRELExternalAccess.HasServer", "other"}), "(false,)");
    // A server whose node is not made yet has no user to show.
    EXPECT_EQ(RunGdbus(base + QStringList{"--method", "org.quadrel.QUADRELExternalAccess.OpenUserProperties", "pbx1", "anna"}),
              "(false,)");
    EXPECT_EQ(RunGdbus(base + QStringList{"--method", "org.quadrel.QUADRELExternalAccess.OpenUserProperties", "other", "anna"}),
              "(false,)");
    // The introspection data says what each answer means.
    const QString introspection = RunGdbus({"introspect", "--session", "--dest", RotServiceName(), "--object-path", RotObjectPath(item)});
    EXPECT_TRUE(introspection.contains("true when it does, false when it does not")) << introspection.toStdString();
    // Destroy takes the object off the bus: the cookie returns to 0, and the same IsAlive call now
    // fails and prints nothing to standard output.
    snapin->Destroy();
    EXPECT_EQ(snapin->RotCookie(), 0u);
    EXPECT_EQ(RunGdbus(base + QStringList{"--method", "org.quadrel.QUADRELExternalAccess.IsAlive"}), "");
    CNameResolver::SetCurrent(nullptr);
}

} // namespace
