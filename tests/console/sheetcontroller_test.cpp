// The sheet controller with a small node kind of its own (a meeting room: a general page for all,
// a network page only with the network right) over a scripted store, and the binding tables of
// its pages: what opens, what every Apply and OK saves, what a refusing store keeps, and what a
// refresh or a closing console does to a node whose sheet is open.
#include "console/folder.h"
#include "console/recordpage.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "fakeconsole.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"
#include "qtapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// The sample forms of the window layer's tests.
constexpr UINT IDD_ROOM_GENERAL = 101;
constexpr UINT IDD_ROOM_NETWORK = 102;
constexpr int IDC_ROOM_NAME = 1001;
constexpr int IDC_ROOM_ACTIVE = 1002;
constexpr int IDC_ROOM_PORT = 1010;
constexpr int IDC_ROOM_MODE = 1011;
constexpr UINT IDS_ROOM_CAPTION = 5001;
constexpr int kRoomNameMax = 20;
constexpr int kPortMin = 1, kPortMax = 65535;
constexpr GUID kRoomNodeType = MakeGuid("5e3c0c52-8d52-4d1c-9a0e-2f4bb1c1a7d3");

struct RoomRecord {
    CString Name;
    int Active = 0;
    int Port = 5060;
    int Mode = 0;
};

class RoomGeneralPage : public CRecordPage<RoomRecord> {
public:
    RoomGeneralPage() : CRecordPage<RoomRecord>(IDD_ROOM_GENERAL)
    {
        m_table.Text(IDC_ROOM_NAME, &RoomRecord::Name, "Name", kRoomNameMax)
            .Check(IDC_ROOM_ACTIVE, &RoomRecord::Active, "Active");
    }
};

class RoomNetworkPage : public CRecordPage<RoomRecord> {
public:
    RoomNetworkPage() : CRecordPage<RoomRecord>(IDD_ROOM_NETWORK)
    {
        m_table.Number(IDC_ROOM_PORT, &RoomRecord::Port, "Port", kPortMin, kPortMax)
            .Radio(IDC_ROOM_MODE, &RoomRecord::Mode, "Mode")
            .ReadOnlyWhen([](const RoomRecord& r) { return r.Active == 0; });
    }
};

// What the room node reads and writes.
struct RoomStore {
    RoomRecord record;
    bool readable = true;
    bool refuse = false;
    // The store's text of a refusal; empty: "the store refused the change".
    CString refusal;
    bool networkRight = true;
    std::vector<RoomRecord> saved;
    // The store's transaction around each Apply: how many ran, whether the store refuses the
    // commit (everything the save wrote is taken back), and how often what follows a stored Apply ran.
    int transactions = 0;
    bool commitRefused = false;
    int storedRuns = 0;
};

struct RoomSheetData : SheetData {
    RoomRecord record;
};

class RoomNode : public CFolder {
public:
    RoomNode(SnapinRootState* root, RoomStore* store) : CFolder(root), m_store(store), m_sheet(this, Definition(store)) {}
    const GUID& GetNodeType() override { return kRoomNodeType; }
    void GetScopeImages(int* closed, int* open) override { *closed = *open = 0; }
    BOOL HasScopePages() override { return TRUE; }
    BOOL CreateScopePage(int index, LPARAM param, LONG_PTR handle, HPROPSHEETPAGE_VALUE* page) override
    {
        return m_sheet.CreatePage(index, param, handle, page);
    }
    UINT OnPropertyChange(LPARAM) override { return m_sheet.TakeRefresh(); }
    // A refresh rebuilds what the node shows, but never under its open sheet.
    void Refresh()
    {
        m_sheet.WhenClosed([this] {
            shown = m_store->record;
            ++refreshes;
        });
    }
    CSheetController& Sheet() { return m_sheet; }

    RoomRecord shown;
    int refreshes = 0;

private:
    static SheetDef Definition(RoomStore* store)
    {
        SheetDef def;
        def.read = [store](SheetMessage* why) -> std::unique_ptr<SheetData> {
            if (!store->readable) {
                why->captionId = IDS_ROOM_CAPTION;
                why->text = L"The room could not be read.";
                return nullptr;
            }
            auto data = std::make_unique<RoomSheetData>();
            data->record = store->record;
            return data;
        };
        auto make = [](auto* page) {
            return [page](RoomSheetData& d) {
                auto* p = page();
                p->Load(d.record);
                return p;
            };
        };
        def.pages = {
            MakeSheetPage<RoomGeneralPage, RoomSheetData>(
                IDD_ROOM_GENERAL, {}, make(+[] { return new RoomGeneralPage; }),
                [](RoomGeneralPage& p, RoomSheetData& d) { return p.Save(d.record); }),
            MakeSheetPage<RoomNetworkPage, RoomSheetData>(
                IDD_ROOM_NETWORK, [store](const RoomSheetData&) { return store->networkRight; },
                make(+[] { return new RoomNetworkPage; }),
                [](RoomNetworkPage& p, RoomSheetData& d) { return p.Save(d.record); }),
        };
        def.save = [store](SheetData& data) {
            SheetSaveResult result;
            result.failure.captionId = IDS_ROOM_CAPTION;
            const RoomRecord& r = static_cast<RoomSheetData&>(data).record;
            store->saved.push_back(r);
            if (store->refuse) {
                result.failure.text = L"The room was not saved.\n\n" +
                                      (store->refusal.IsEmpty() ? CString(L"the store refused the change") : store->refusal);
                return result;
            }
            store->record = r;
            result.saved = true;
            result.refresh = FolderFlags::PropSelect;
            result.stored = [store] {
                ++store->storedRuns;
                return 0u;
            };
            return result;
        };
        def.oneWrite = [store](const std::function<bool()>& save, CString* error) {
            ++store->transactions;
            const RoomRecord before = store->record;
            const bool done = save();
            if (done && store->commitRefused) {
                store->record = before;
                *error = L"the store did not keep the change";
                return false;
            }
            if (!done)
                store->record = before;
            return done;
        };
        def.itemName = [] { return CString(L"meeting room Lobby"); };
        // The room's Apply also writes its building, a record of another area.
        def.ownArea = QStringLiteral("Room");
        def.otherItem = [](const QString& area, const QString& name, const QString&, CString* item, CString* label) {
            if (area != QLatin1String("Building")) return false;
            *item = CString(QStringLiteral("building ") + name);
            *label = L"Building name";
            return true;
        };
        return def;
    }

    RoomStore* m_store;
    CSheetController m_sheet;
};

class SheetControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_SAMPLE_RES)).release();
        ASSERT_NE(s_library, nullptr);
    }
    void SetUp() override
    {
        CResourceLibrary::SetCurrent(s_library);
        root.m_console = &console;
        store.record.Name = L"Lobby";
        store.record.Active = 1;
        // Boxes of the window layer (a refused check) are noted and answered.
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                checks << box->text();
                owners << box->parentWidget();
            }
            qobject_cast<QDialog*>(w)->accept();
        });
        node = std::make_unique<RoomNode>(&root, &store);
    }
    void TearDown() override
    {
        if (sheet) {
            CloseSheet();
            sheet.reset();
        }
        node.reset();
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Opens the room's sheet as the console does (its parameter is the node, or the item of an
    // item's sheet); the number of pages it got.
    int OpenSheet(LPARAM param = 0)
    {
        if (!param) param = reinterpret_cast<LPARAM>(node.get());
        auto built = std::make_unique<CPropertySheet>(L"Room Properties");
        int pages = 0;
        HPROPSHEETPAGE_VALUE handle = nullptr;
        while (node->CreateScopePage(pages, param, 1, &handle)) {
            built->AddPage(static_cast<HPROPSHEETPAGE>(handle));
            ++pages;
        }
        if (pages == 0) return 0;
        EXPECT_TRUE(built->Create());
        sheet = std::move(built);
        QApplication::processEvents();
        return pages;
    }
    QWidget* Window() const { return sheet ? static_cast<QWidget*>(sheet->GetSafeHwnd()) : nullptr; }
    template <typename W>
    W* Control(const char* name) const
    {
        return Window() ? Window()->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void Press(int button)
    {
        sheet->PressButton(button);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    bool ApplyOffered() const { return sheet->GetButton(PSBTN_APPLYNOW)->isEnabled(); }
    void CloseSheet()
    {
        if (Window() && Window()->isVisible()) node->Sheet().Close();
        QApplication::processEvents();
    }

    static CResourceLibrary* s_library;
    FakeConsole console;
    SnapinRootState root;
    RoomStore store;
    std::unique_ptr<RoomNode> node;
    std::unique_ptr<CPropertySheet> sheet;
    QStringList checks;
    QList<QWidget*> owners;  // the parent of each box in checks
};
CResourceLibrary* SheetControllerTest::s_library = nullptr;

TEST_F(SheetControllerTest, PagesAreOfferedByRights)
{
    store.networkRight = false;
    EXPECT_EQ(OpenSheet(), 1);
    EXPECT_EQ(node->Sheet().PageIndex(IDD_ROOM_NETWORK), -1);
    CloseSheet();
    sheet.reset();
    store.networkRight = true;
    EXPECT_EQ(OpenSheet(), 2);
    EXPECT_EQ(node->Sheet().PageIndex(IDD_ROOM_GENERAL), 0);
    EXPECT_EQ(node->Sheet().PageIndex(IDD_ROOM_NETWORK), 1);
    // A second request brings the open sheet forward instead of building another.
    HPROPSHEETPAGE_VALUE handle = nullptr;
    EXPECT_FALSE(node->CreateScopePage(0, reinterpret_cast<LPARAM>(node.get()), 1, &handle));
    EXPECT_TRUE(node->Sheet().IsOpen());
}

TEST_F(SheetControllerTest, AFailedReadOpensNoSheetAndSaysWhy)
{
    store.readable = false;
    EXPECT_EQ(OpenSheet(), 0);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, QStringLiteral("The room could not be read."));
    EXPECT_FALSE(node->Sheet().IsOpen());
    EXPECT_TRUE(store.saved.empty());
}

TEST_F(SheetControllerTest, EveryApplySavesAndTellsTheNodeWhatToRefresh)
{
    ASSERT_EQ(OpenSheet(), 2);
    auto* name = Control<QLineEdit>("IDC_NAME");
    ASSERT_TRUE(name);
    for (const QString& text : {QStringLiteral("Hall"), QStringLiteral("Garden")}) {
        name->setText(text);
        ASSERT_TRUE(ApplyOffered());
        Press(PSBTN_APPLYNOW);
        EXPECT_EQ(store.record.Name.q(), text);
        EXPECT_EQ(node->OnPropertyChange(0), FolderFlags::PropSelect);
        EXPECT_EQ(node->OnPropertyChange(0), 0u) << "the refresh is handed out once";
    }
    EXPECT_EQ(store.saved.size(), 2u);
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(SheetControllerTest, OkAgainstARefusingStoreKeepsTheSheetThenSavesAndCloses)
{
    ASSERT_EQ(OpenSheet(), 2);
    auto* name = Control<QLineEdit>("IDC_NAME");
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("Hall"));
    store.refuse = true;
    Press(PSBTN_OK);
    // The sheet stays with the input, and the store's text was shown in a box of the sheet's own,
    // after which the sheet is in front again.
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(node->Sheet().IsOpen());
    EXPECT_EQ(name->text(), QStringLiteral("Hall"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_TRUE(checks[0].contains(QStringLiteral("the store refused the change")));
    EXPECT_EQ(owners[0], Window());
    EXPECT_TRUE(console.boxes.isEmpty());
    EXPECT_EQ(QApplication::activeWindow(), Window());
    EXPECT_EQ(store.record.Name.q(), QStringLiteral("Lobby"));

    store.refuse = false;
    Press(PSBTN_OK);
    EXPECT_EQ(store.record.Name.q(), QStringLiteral("Hall"));
    EXPECT_FALSE(node->Sheet().IsOpen());
    EXPECT_EQ(checks.size(), 1);
}

// The store names a field another console changed by its own names; the sheet names it by the
// label its page shows and the object as the console names it. The box's first line says what was
// not saved, so the store's closing "Nothing was saved." is not said again.
TEST_F(SheetControllerTest, ARefusalOfAFieldAnotherConsoleChangedNamesItsLabelAndTheObject)
{
    ASSERT_EQ(OpenSheet(), 2);
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Hall"));
    store.record.Name = L"Garden";
    store.record.Port = 5070;
    store.refuse = true;
    store.refusal = L"The field RoomName of Room: 7 was changed by anna at 2026-12-16 01:00:00 after you read it; "
                    L"reopen to see it. Nothing was saved.";
    Press(PSBTN_APPLYNOW);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0], QStringLiteral("The room was not saved.\n\nThe field \"Name\" of meeting room Lobby was changed by anna "
                                        "at 2026-12-16 01:00:00 after you read it; reopen to see it."));
    EXPECT_EQ(Control<QLineEdit>("IDC_NAME")->text(), QStringLiteral("Hall"));
}

// A refusal is named as the record it refuses: the sheet's own by the sheet's label and item,
// another record the save writes by that record, though its field bears the name of one of the
// sheet's; a record nobody names keeps the store's words.
TEST_F(SheetControllerTest, ARefusalNamesTheRecordItRefusesNotOnlyAFieldOfThatName)
{
    struct Case {
        const char* item;
        const char* named;
    } const cases[] = {
        {"Room: 7", "The field \"Name\" of meeting room Lobby"},
        {"Building: North wing", "The field \"Building name\" of building North wing"},
        {"Wing: East", "The field RoomName of Wing: East"},
    };
    ASSERT_EQ(OpenSheet(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        checks.clear();
        Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Hall"));
        store.record.Name = L"Garden";
        store.refuse = true;
        store.refusal = CString(QStringLiteral("The field RoomName of %1 was changed by anna at 2026-12-16 01:00:00 after you "
                                               "read it; reopen to see it. Nothing was saved.")
                                    .arg(QLatin1String(c.item)));
        Press(PSBTN_APPLYNOW);
        ASSERT_EQ(checks.size(), 1);
        EXPECT_TRUE(checks[0].contains(QString::fromLatin1(c.named) + QStringLiteral(" was changed by anna"))) << checks[0].toStdString();
    }
}

// A modal sheet that a page opens over the sheet's data (the room's network settings) saves through
// the sheet's controller: a refusal of one of its fields names the label its page shows, in a box of
// the modal sheet's own.
TEST_F(SheetControllerTest, ARefusalOfAFieldOfAModalSheetNamesItsLabelInABoxOfThatSheet)
{
    store.networkRight = false;
    ASSERT_EQ(OpenSheet(), 1);
    CSheetController& sheetController = node->Sheet();
    SheetDef def;
    def.read = [&sheetController](SheetMessage*) -> std::unique_ptr<SheetData> {
        auto data = std::make_unique<RoomSheetData>();
        data->record = static_cast<RoomSheetData*>(sheetController.Data())->record;
        return data;
    };
    def.pages = {MakeSheetPage<RoomNetworkPage, RoomSheetData>(
        IDD_ROOM_NETWORK, {},
        [](RoomSheetData& d) {
            auto* page = new RoomNetworkPage;
            page->Load(d.record);
            return page;
        },
        [](RoomNetworkPage& p, RoomSheetData& d) { return p.Save(d.record); })};
    def.save = [&sheetController](SheetData& data) {
        RoomRecord& into = static_cast<RoomSheetData*>(sheetController.Data())->record;
        into.Port = static_cast<RoomSheetData&>(data).record.Port;
        return SheetSaveResult{sheetController.Apply(), {}, 0};
    };
    CSheetController modal(nullptr, std::move(def));
    CPropertySheet modalSheet(L"Network");
    HPROPSHEETPAGE_VALUE handle = nullptr;
    ASSERT_TRUE(modal.CreatePage(0, 0, 0, &handle));
    modalSheet.AddPage(static_cast<HPROPSHEETPAGE>(handle));
    ASSERT_TRUE(modalSheet.Create());
    QApplication::processEvents();
    sheetController.SetModalSheet(&modal);
    auto* modalWindow = static_cast<QWidget*>(modalSheet.GetSafeHwnd());
    auto* port = modalWindow->findChild<QLineEdit*>(QStringLiteral("IDC_PORT"));
    ASSERT_TRUE(port);
    port->setText(QStringLiteral("5061"));
    store.record.Port = 5070;
    store.refuse = true;
    store.refusal = L"The field RoomPort of Room: 7 was changed by anna at 2026-12-16 01:00:00 after you read it; "
                    L"reopen to see it. Nothing was saved.";
    EXPECT_FALSE(modal.Apply());
    QApplication::processEvents();
    ASSERT_EQ(checks.size(), 1);
    EXPECT_TRUE(checks[0].contains(QStringLiteral("The field \"Port\" of meeting room Lobby was changed by anna")))
        << checks[0].toStdString();
    EXPECT_EQ(owners[0], modalWindow);
    EXPECT_EQ(port->text(), QStringLiteral("5061"));
    sheetController.SetModalSheet(nullptr);
    modalSheet.DestroyWindow();
    QApplication::processEvents();
}

TEST_F(SheetControllerTest, ARefreshWhileTheSheetIsOpenKeepsTheNodeAndCatchesUpOnClose)
{
    ASSERT_EQ(OpenSheet(), 2);
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Hall"));
    Press(PSBTN_APPLYNOW);
    node->Refresh();
    EXPECT_EQ(node->refreshes, 0);
    EXPECT_TRUE(node->Sheet().IsOpen());
    // The sheet still works on the same node.
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Garden"));
    Press(PSBTN_APPLYNOW);
    EXPECT_EQ(store.record.Name.q(), QStringLiteral("Garden"));
    CloseSheet();
    QApplication::processEvents();
    EXPECT_EQ(node->refreshes, 1);
    EXPECT_EQ(node->shown.Name.q(), QStringLiteral("Garden"));
    // Without a sheet a refresh runs at once.
    node->Refresh();
    EXPECT_EQ(node->refreshes, 2);
}

TEST_F(SheetControllerTest, ClosingTheConsoleWithAnOpenSheetLosesNothingApplied)
{
    ASSERT_EQ(OpenSheet(), 2);
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Hall"));
    Press(PSBTN_APPLYNOW);
    // Typed but not applied: dropped as by Cancel.
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Garden"));
    CloseSheet();
    sheet.reset();
    node.reset();
    EXPECT_EQ(store.record.Name.q(), QStringLiteral("Hall"));
    ASSERT_EQ(store.saved.size(), 1u);
}

TEST_F(SheetControllerTest, AClosedItemSheetLeavesTheNodeWithoutItsPage)
{
    // An item's sheet carries the item: the node must still forget the page once it is gone, or
    // releasing the node later reads the freed page.
    int item = 0;
    ASSERT_EQ(OpenSheet(reinterpret_cast<LPARAM>(&item)), 2);
    EXPECT_NE(node->GetSheetPage(), nullptr);
    CloseSheet();
    sheet.reset();
    EXPECT_EQ(node->GetSheetPage(), nullptr);
    EXPECT_FALSE(node->IsSheetOpen());
}

TEST_F(SheetControllerTest, TheOneWriteOfAWizardReportsItsFailure)
{
    int writes = 0;
    const SheetSaveResult refused = CSheetController::WriteOnce(node.get(), [&] {
        ++writes;
        SheetSaveResult r;
        r.failure.captionId = IDS_ROOM_CAPTION;
        r.failure.text = L"The room was not created.";
        return r;
    });
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(console.boxes.size(), 1);
    EXPECT_EQ(console.boxes[0].text, QStringLiteral("The room was not created."));
}

// Every Apply runs in the store transaction its definition hands the controller. What the pages
// and the node take over from a stored Apply follows only once the store kept it; a commit the
// store refuses is shown like any refusal, and the sheet stays with its input.
TEST_F(SheetControllerTest, AnApplyIsOneTransactionAndOnlyAStoredOneIsTakenOver)
{
    ASSERT_EQ(OpenSheet(), 2);
    auto* name = Control<QLineEdit>("IDC_NAME");
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("Hall"));
    Press(PSBTN_APPLYNOW);
    EXPECT_EQ(store.transactions, 1);
    EXPECT_EQ(store.storedRuns, 1);
    EXPECT_EQ(store.record.Name.q(), QStringLiteral("Hall"));
    EXPECT_EQ(node->OnPropertyChange(0), FolderFlags::PropSelect);

    store.commitRefused = true;
    name->setText(QStringLiteral("Garden"));
    Press(PSBTN_APPLYNOW);
    EXPECT_EQ(store.transactions, 2);
    EXPECT_EQ(store.storedRuns, 1) << "nothing is taken over from an Apply the store did not keep";
    EXPECT_EQ(store.record.Name.q(), QStringLiteral("Hall"));
    ASSERT_EQ(checks.size(), 1);
    // What was not saved first, named as the sheet names its object.
    EXPECT_EQ(checks[0], QStringLiteral("The meeting room Lobby could not be saved: the store did not keep the changes, so nothing was "
                                        "stored.\nthe store did not keep the change"));
    EXPECT_TRUE(node->Sheet().IsOpen());
    EXPECT_EQ(name->text(), QStringLiteral("Garden"));
    EXPECT_EQ(node->OnPropertyChange(0), 0u);

    store.commitRefused = false;
    store.refuse = true;
    Press(PSBTN_APPLYNOW);
    EXPECT_EQ(store.transactions, 3);
    EXPECT_EQ(store.storedRuns, 1);
    EXPECT_EQ(checks.size(), 2);

    // A wizard's one write runs in the same kind of transaction.
    store.refuse = false;
    store.commitRefused = true;
    bool wrote = false;
    const SheetSaveResult written = CSheetController::WriteOnce(
        node.get(),
        [&] {
            wrote = true;
            return SheetSaveResult{true, {IDS_ROOM_CAPTION, 0, {}}, 0, [&] { return ++store.storedRuns, 0u; }};
        },
        [this](const std::function<bool()>& save, CString* error) {
            ++store.transactions;
            *error = L"the store did not keep the room";
            return save() && !store.commitRefused;
        });
    EXPECT_TRUE(wrote);
    EXPECT_FALSE(written.saved);
    EXPECT_EQ(store.transactions, 4);
    EXPECT_EQ(store.storedRuns, 1);
    ASSERT_FALSE(console.boxes.isEmpty());
    EXPECT_EQ(console.boxes.last().text,
              QStringLiteral("The store did not keep the changes, so nothing was stored:\nthe store did not keep the room"));
}

// The binding tables of the room's pages.
TEST_F(SheetControllerTest, BindingTableOffersApplyOnlyOnARealChange)
{
    ASSERT_EQ(OpenSheet(), 2);
    auto* name = Control<QLineEdit>("IDC_NAME");
    auto* active = Control<QCheckBox>("IDC_ACTIVE");
    ASSERT_TRUE(name && active);
    // Filling shows the values and offers nothing, also when the page is filled again.
    EXPECT_EQ(name->text(), QStringLiteral("Lobby"));
    EXPECT_TRUE(active->isChecked());
    EXPECT_FALSE(ApplyOffered());
    auto* general = dynamic_cast<RoomGeneralPage*>(node->Sheet().Page(IDD_ROOM_GENERAL));
    ASSERT_TRUE(general);
    general->Load(store.record);
    EXPECT_FALSE(ApplyOffered());
    // A change offers Apply; the changed members are exactly the changed fields.
    name->setText(QStringLiteral("Hall"));
    EXPECT_TRUE(ApplyOffered());
    RoomRecord taken;
    ASSERT_TRUE(general->Save(taken));
    EXPECT_EQ(general->ChangedMembers(), (std::vector<std::string>{"Name"}));
    active->click();
    ASSERT_TRUE(general->Save(taken));
    EXPECT_EQ(general->ChangedMembers(), (std::vector<std::string>{"Name", "Active"}));
    // Once saved, nothing counts as changed.
    Press(PSBTN_APPLYNOW);
    EXPECT_TRUE(general->ChangedMembers().empty());
    EXPECT_EQ(store.record.Active, 0);
}

// A page hands back only the members whose controls changed since it was loaded: a member left
// alone keeps what the record holds (what another page wrote into it), and a page never shown
// writes nothing.
TEST_F(SheetControllerTest, BindingTableCopiesBackOnlyTheChangedRows)
{
    ASSERT_EQ(OpenSheet(), 2);
    auto* general = dynamic_cast<RoomGeneralPage*>(node->Sheet().Page(IDD_ROOM_GENERAL));
    auto* network = dynamic_cast<RoomNetworkPage*>(node->Sheet().Page(IDD_ROOM_NETWORK));
    ASSERT_TRUE(general && network);
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Hall"));
    RoomRecord record = store.record;
    record.Active = 0;    // as another page or the store left it
    record.Port = 7000;
    record.Mode = 1;
    ASSERT_TRUE(general->Save(record));
    ASSERT_TRUE(network->Save(record));
    EXPECT_EQ(record.Name.q(), QStringLiteral("Hall"));
    EXPECT_EQ(record.Active, 0) << "the check box was not touched";
    EXPECT_EQ(record.Port, 7000) << "a page never shown writes nothing";
    EXPECT_EQ(record.Mode, 1);
    // Changed back to what was loaded after a handover no Apply stored, the row is handed back
    // again: the record still holds "Hall", which nobody wants stored any more.
    Control<QLineEdit>("IDC_NAME")->setText(store.record.Name.q());
    ASSERT_TRUE(general->Save(record));
    EXPECT_EQ(record.Name, store.record.Name);
    // Once no handover is pending, a row left as loaded is no change.
    record.Name = L"kept";
    ASSERT_TRUE(general->Save(record));
    EXPECT_EQ(record.Name.q(), QStringLiteral("kept"));
}

TEST_F(SheetControllerTest, BindingTableLimitsRefuseBadInputAndKeepThePage)
{
    ASSERT_EQ(OpenSheet(), 2);
    sheet->SetActivePage(1);
    QApplication::processEvents();
    auto* port = Control<QLineEdit>("IDC_PORT");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->text(), QStringLiteral("5060"));
    port->setText(QStringLiteral("70000"));
    Press(PSBTN_OK);
    EXPECT_EQ(checks.size(), 1) << checks.join(u'\n').toStdString();
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(port->text(), QStringLiteral("70000"));
    EXPECT_TRUE(store.saved.empty());
    // The name's limit is set on its control when the page is filled.
    port->setText(QStringLiteral("5061"));
    sheet->SetActivePage(0);
    QApplication::processEvents();
    auto* name = Control<QLineEdit>("IDC_NAME");
    EXPECT_EQ(name->maxLength(), kRoomNameMax);
    Press(PSBTN_OK);
    EXPECT_FALSE(node->Sheet().IsOpen());
    EXPECT_EQ(store.record.Port, 5061);
}

// A number held outside its range (as stored) is shown and saved as it is while nobody changes it;
// a changed one is held to the range, also when the same wrong value is applied twice.
TEST_F(SheetControllerTest, BindingTableKeepsAHeldNumberOutsideItsRangeUntilChanged)
{
    store.record.Port = 70000;
    ASSERT_EQ(OpenSheet(), 2);
    sheet->SetActivePage(1);
    QApplication::processEvents();
    auto* port = Control<QLineEdit>("IDC_PORT");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->text(), QStringLiteral("70000"));
    sheet->SetActivePage(0);
    QApplication::processEvents();
    Control<QLineEdit>("IDC_NAME")->setText(QStringLiteral("Hall"));
    Press(PSBTN_APPLYNOW);
    EXPECT_TRUE(checks.isEmpty()) << checks.join(u'\n').toStdString();
    EXPECT_EQ(store.record.Name, CString(L"Hall"));
    EXPECT_EQ(store.record.Port, 70000);
    sheet->SetActivePage(1);
    QApplication::processEvents();
    for (int attempt = 0; attempt < 2; ++attempt) {
        port->setText(QStringLiteral("70001"));
        Press(PSBTN_APPLYNOW);
        EXPECT_EQ(checks.size(), attempt + 1) << checks.join(u'\n').toStdString();
        EXPECT_EQ(store.record.Port, 70000);
    }
    port->setText(QStringLiteral("5061"));
    Press(PSBTN_OK);
    EXPECT_EQ(store.record.Port, 5061);
}

TEST_F(SheetControllerTest, BindingTableKeepsReadOnlyControlsOutOfTheSave)
{
    store.record.Active = 0;
    store.record.Mode = 1;
    ASSERT_EQ(OpenSheet(), 2);
    sheet->SetActivePage(1);
    QApplication::processEvents();
    auto* manual = Control<QRadioButton>("IDC_MODE_B");
    auto* automatic = Control<QRadioButton>("IDC_MODE_A");
    ASSERT_TRUE(manual && automatic);
    EXPECT_TRUE(manual->isChecked());
    EXPECT_FALSE(automatic->isEnabled());
    EXPECT_FALSE(manual->isEnabled());
    Control<QLineEdit>("IDC_PORT")->setText(QStringLiteral("5070"));
    Press(PSBTN_APPLYNOW);
    EXPECT_EQ(store.record.Port, 5070);
    EXPECT_EQ(store.record.Mode, 1);
}

} // namespace
