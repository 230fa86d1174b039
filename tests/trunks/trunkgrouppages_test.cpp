// The trunk-group pages on their own: the page tables, the general page's checks, the SIP page's
// order of checks and the defaults it saves, the list pages that choose by ID, and the provider
// rules of custom providers (over a real store's profiles).
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "qtapp.h"
#include "../fixtures/cutcells.h"
#include "store/accesscds.h"
#include "storefixture.h"
#include "trunkgrouprow.h"
#include "trunks/trunkgrouppropgeneralpage.h"
#include "trunks/trunkgrouproplocationpage.h"
#include "trunks/trunkgrouppropproviderselectpage.h"
#include "trunks/trunkgrouppropproviderenumpage.h"
#include "trunks/trunkgrouppropprovidersippage.h"
#include "trunks/trunkgrouppropprovidersipgwpage.h"
#include "trunks/trunkgroupproproutingrecordspage.h"
#include "trunks/trunkgrouppropsheet.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "trunks/trunkids.h"
#include "trunks/trunkkinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Base fixture for tests that show pages without a user. SetUp installs a modal driver that notes
// each message box's text in boxes and accepts whatever dialog opens, so a refused save returns at
// once and its reason can be read with LastBox. The usual path is LoadFromRecord, Show, Type or
// Choose, then SaveToRecord into a record of the test's own. Tests that need other modal behaviour
// replace the driver, which is global, and TearDown clears it.
class TrunkGroupPagesTest : public ::testing::Test {
protected:
    // gtest runs this once for each suite, so ProviderPagesTest, which inherits it, runs it too
    // and sets s_library anew for its own tests.
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    }
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body but still run TearDown, so TearDown
        // must cope with a fixture that is only partly set up.
        ASSERT_NE(s_library, nullptr);
        CResourceLibrary::SetCurrent(s_library);
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                boxes << box->text();
            // QMessageBox is a QDialog as well, so this one call closes message boxes and sheets
            // alike. It comes after the text is noted.
            qobject_cast<QDialog*>(w)->accept();
        });
    }
    // The sheet goes first, while the driver and the library are still in place. The driver
    // captures this, so it must not stay installed once the fixture is gone.
    void TearDown() override
    {
        sheet.reset();
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Puts the pages in a modeless sheet so that their controls can be reached by ID. A failed
    // assertion in here returns only from Show, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Show(std::initializer_list<CPropertyPage*> pages)
    {
        sheet = std::make_unique<CPropertySheet>(L"Trunk group");
        for (CPropertyPage* p : pages)
            sheet->AddPage(p);
        ASSERT_TRUE(sheet->Create());
        // Runs from the last page to the first, so each page has been active once and the first
        // one is in front at the end. For two pages the calls are SetActivePage(1), then
        // SetActivePage(0).
        for (int i = static_cast<int>(pages.size()) - 1; i >= 0; --i)
            sheet->SetActivePage(i);
    }
    // Sets the text of an edit, or of the line edit inside a spin box. QLineEdit::setText does not
    // ask the validator, so text a user could hardly type, such as "70000" or "x" in a number
    // field, still reaches the page's own checks. It sends textChanged but not textEdited, so a
    // page notices this typing only through the former.
    static void Type(CWnd* page, int id, const QString& text)
    {
        QWidget* w = page->GetDlgItemWidget(id);
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            edit = spin->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->setText(text);
    }
    static QComboBox* Combo(CWnd* page, int id) { return qobject_cast<QComboBox*>(page->GetDlgItemWidget(id)); }
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so it is emitted
    // by hand after the index is set. A handler on activated therefore already finds the new
    // current entry.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The message the last refusal showed (empty when none).
    QString LastBox() const { return boxes.isEmpty() ? QString() : boxes.last(); }

    static CResourceLibrary* s_library;
    std::unique_ptr<CPropertySheet> sheet;
    QStringList boxes;
};
CResourceLibrary* TrunkGroupPagesTest::s_library = nullptr;

TEST(TrunkKinds, RowsAndPageTables)
{
    struct Case {
        int kind, row, groupPages;
        std::vector<UINT> trunkPages;
    };
    // The known kinds are single bits from 1 to 32, and their rows do not follow the bit order: 2
    // is row 0 and 1 is row 1. The values 0, 3 (two bits at once) and 64 (past the last kind) must
    // give row -1 and no pages.
    const Case cases[] = {
        {2, 0, 5, {9710, 9711, 9713, 9715}}, {1, 1, 5, {9710, 9711, 9713, 9719}},
        {16, 2, 5, {9710, 9716, 9711, 9718, 9713}}, {4, 3, 6, {9710, 9717, 9711, 9718, 9713}},
        {8, 4, 6, {9710, 9711, 9718, 9713}}, {32, 5, 6, {9710, 9720, 9711, 9713}},
        {0, -1, 0, {}}, {3, -1, 0, {}}, {64, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(TrunkKindToRow(c.kind), c.row);
        EXPECT_EQ(TrunkGroupPageCount(c.kind), c.groupPages);
        std::vector<UINT> pages;
        // Goes two columns past the table's width, so a read beyond the row must also give 0. Zero
        // entries are skipped, so the comparison covers the page IDs and their order but not the
        // columns they stand in.
        for (int i = 0; i < kTrunkPageColumns + 2; ++i)
            if (UINT id = TrunkPageAt(c.kind, i))
                pages.push_back(id);
        EXPECT_EQ(pages, c.trunkPages);
        EXPECT_EQ(TrunkGroupPageAt(c.kind, kTrunkGroupPageColumns), 0u) << "bounded by the row's columns";
    }
    EXPECT_EQ(TrunkGroupPageAt(4, 2), IDD_TG_SIP) << "the SIP page third";
}

TEST_F(TrunkGroupPagesTest, GeneralPageChecksNameAndAccessPrefix)
{
    struct Case {
        const char* name;
        const char* prefix;
        UINT refusal;
    };
    // An access prefix may be empty or like "#1*", but "##1" and the letter in "0a" are refused.
    // In the last case the prefix "0" is fine and the name is only blanks, so the message must be
    // the one for the name.
    const Case cases[] = {
        {"ISDN", "##1", IDS_ACCESS_PREFIX_INVALID}, {"ISDN", "#1*", 0}, {"ISDN", "", 0},
        {"ISDN", "0a", IDS_ACCESS_PREFIX_INVALID}, {"   ", "0", IDS_NAME_MISSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        CTrunkGroupPropGeneralPage page;
        TrunkGroupRecord record;
        page.LoadFromRecord(record, L"ISDN", nullptr);
        ASSERT_NO_FATAL_FAILURE(Show({&page}));
        Type(&page, IDC_TG_NAME, QString::fromLatin1(c.name));
        Type(&page, IDC_TG_ACCESS_PREFIX, QString::fromLatin1(c.prefix));
        // Cleared after the page is shown and filled, so LastBox can only hold what SaveToRecord
        // itself said.
        boxes.clear();
        TrunkGroupRecord out;
        EXPECT_EQ(page.SaveToRecord(out), c.refusal == 0);
        if (c.refusal)
            EXPECT_EQ(LastBox(), LoadText(c.refusal).q());
        else
            EXPECT_EQ(out.AccessPrefix.q(), QString::fromLatin1(c.prefix));
        // The page is local to the loop body, so the sheet that holds it is dropped here while the
        // page still exists.
        sheet.reset();
    }
}

TEST_F(TrunkGroupPagesTest, SipPageChecksInOrderAndSavesDefaultsForInvalidNumbers)
{
    // Registration and STUN are both switched on and every field is filled, so all the checks
    // apply and the one field a case spoils is the only reason for a refusal.
    TrunkGroupRecord record;
    record.PortBundleType = 4;
    record.SIPProxyName = L"proxy";
    record.SIPProxyPort = 5060;
    record.SIPSTUNEnable = TRUE;
    record.SIPSTUNServerName = L"stun";
    record.SIPSTUNServerPort = 3478;
    record.SIPRegistrarEnable = TRUE;
    record.SIPRegistrarName = L"registrar";
    record.SIPRegistrarPort = 5060;
    record.SIPRegistrarInterval = 300;
    struct Case {
        int id;
        const char* text;
        UINT refusal;
    };
    // Each case breaks one field of a valid page; the first failing check speaks.
    const Case cases[] = {
        {IDC_TG_REGISTRAR_NAME, " ", IDS_REGISTRAR_MISSING}, {IDC_TG_REGISTRAR_PORT, "70000", IDS_PORT_INVALID},
        {IDC_TG_INTERVAL, "", IDS_INTERVAL_INVALID},         {IDC_TG_STUN_SERVER, "", IDS_STUN_SERVER_MISSING},
        {IDC_TG_STUN_PORT, "x", IDS_PORT_INVALID},           {IDC_TG_PROXY, " ", IDS_PROXY_MISSING},
        {IDC_TG_PROXY_PORT, "-1", IDS_PORT_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CTrunkGroupPropProviderSIPPage page;
        page.LoadFromRecord(record);
        ASSERT_NO_FATAL_FAILURE(Show({&page}));
        Type(&page, c.id, QString::fromLatin1(c.text));
        boxes.clear();
        TrunkGroupRecord out = record;
        EXPECT_FALSE(page.SaveToRecord(out));
        EXPECT_EQ(LastBox(), LoadText(c.refusal).q());
        sheet.reset();
    }
    // The re-registration interval's arrows, on the SIP and the gateway page alike.
    const auto intervalArrows = [](CWnd* shown) {
        // Attaches a wrapper to the spin control the page already has, reads its range and
        // position, and detaches before the wrapper goes out of scope. Without such a control the
        // text is "none", so the comparison fails with a readable value.
        CSpinButtonCtrl spin;
        if (!spin.SubclassSpin(IDC_TG_INTERVAL_SPIN, shown)) return QStringLiteral("none");
        int lower = 0, upper = 0;
        spin.GetRange32(lower, upper);
        const int at = spin.GetPos();
        spin.Detach();
        return QStringLiteral("%1..%2 at %3").arg(lower).arg(upper).arg(at);
    };
    // Registration and STUN off: their numbers are not checked and are saved as defaults.
    CTrunkGroupPropProviderSIPPage page;
    TrunkGroupRecord off = record;
    // With both switches off, the three bad entries typed below must not stop the save. The empty
    // interval becomes 120, which is the default and not the stored 300; "abc" becomes port 5060
    // and "99999" becomes port 3478.
    off.SIPRegistrarEnable = FALSE;
    off.SIPSTUNEnable = FALSE;
    page.LoadFromRecord(off);
    ASSERT_NO_FATAL_FAILURE(Show({&page}));
    EXPECT_EQ(intervalArrows(&page), QStringLiteral("0..9999 at 300"));
    Type(&page, IDC_TG_INTERVAL, QString());
    Type(&page, IDC_TG_REGISTRAR_PORT, QStringLiteral("abc"));
    Type(&page, IDC_TG_STUN_PORT, QStringLiteral("99999"));
    TrunkGroupRecord out = off;
    ASSERT_TRUE(page.SaveToRecord(out));
    EXPECT_EQ(out.SIPRegistrarInterval, 120);
    EXPECT_EQ(out.SIPRegistrarPort, 5060);
    EXPECT_EQ(out.SIPSTUNServerPort, 3478);

    // A gateway's interval is always checked.
    sheet.reset();
    CTrunkGroupPropProviderSIPGwPage gateway;
    // The same record with registration off is loaded here, yet the interval "x" is refused. On
    // the SIP page an empty interval passed with this very record.
    gateway.LoadFromRecord(off);
    ASSERT_NO_FATAL_FAILURE(Show({&gateway}));
    EXPECT_EQ(intervalArrows(&gateway), QStringLiteral("0..9999 at 300"));
    Type(&gateway, IDC_TG_INTERVAL, QStringLiteral("x"));
    EXPECT_FALSE(gateway.SaveToRecord(out));
}

// A stored re-registration interval above the range (and longer than the four digits one types)
// is shown whole in its spin box and saved as it is while nobody changes it, on the SIP and the
// gateway page, shown or not.
TEST_F(TrunkGroupPagesTest, AStoredIntervalOutsideTheRangeIsKept)
{
    TrunkGroupRecord record;
    record.PortBundleType = 4;
    record.SIPProxyName = L"proxy";
    record.SIPProxyPort = 5060;
    record.SIPRegistrarEnable = TRUE;
    record.SIPRegistrarName = L"registrar";
    record.SIPRegistrarPort = 5060;
    // Well above the 9999 where the arrows stop, and five digits long, so both clamping to the
    // range and cutting the text to four digits would show up as a changed value.
    record.SIPRegistrarInterval = 20000;
    CTrunkGroupPropProviderSIPPage sip;
    CTrunkGroupPropProviderSIPGwPage gateway;
    for (CTrunkGroupProviderSettingsPage* page : {static_cast<CTrunkGroupProviderSettingsPage*>(&sip),
                                                  static_cast<CTrunkGroupProviderSettingsPage*>(&gateway)}) {
        // The unshown round saves straight after loading, with no sheet created for the page. The
        // same page object then serves the shown round, so LoadFromRecord must work on a page that
        // has been loaded and saved before.
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(shown ? "shown" : "not shown");
            page->LoadFromRecord(record);
            if (shown) {
                ASSERT_NO_FATAL_FAILURE(Show({page}));
                auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItemWidget(IDC_TG_INTERVAL));
                ASSERT_TRUE(spin);
                // The text is compared, not the value, because a cut-off display is one of the
                // things looked for.
                EXPECT_EQ(spin->text(), QStringLiteral("20000"));
            }
            boxes.clear();
            TrunkGroupRecord out = record;
            EXPECT_TRUE(page->SaveToRecord(out)) << boxes.join(u'\n').toStdString();
            EXPECT_EQ(out.SIPRegistrarInterval, 20000);
            sheet.reset();
        }
    }
}

// Adds a real SQLite store and a connected CAccessCDS to the page fixture. The order in SetUp
// matters: the base comes first for the application, library and driver, then the store is created
// under the name "pbx1", and only then can Connect find it by that name. The provider profiles are
// read last because the provider page offers them as choices.
class ProviderPagesTest : public TrunkGroupPagesTest {
protected:
    void SetUp() override
    {
        TrunkGroupPagesTest::SetUp();
        ASSERT_TRUE(store.CreateAdministered(StoreFixture::SQLite, QStringLiteral("pbx1"))) << store.error().toStdString();
        // An empty sink swallows the store client's trace output during the test. TearDown sets it
        // back to null.
        ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CString user;
        ASSERT_EQ(access.Connect(CString(L"pbx1"), user), 0);
        // Success is 1 here, whereas Connect above reports success with 0.
        ASSERT_EQ(access.ReadProviderProfiles(), 1);
    }
    void TearDown() override
    {
        TrunkGroupPagesTest::TearDown();
        ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
    }
    StoreFixture store;
    CAccessCDS access;
};

// The location page over a store with two locations: a stored location is shown by its ID (the
// name the record carries may be old), an ID the list does not hold shows no choice and stays
// while left alone, and an entry chosen hands its ID and name into the sheet's record.
TEST_F(ProviderPagesTest, ListPageChoosesByIdAndKeepsAnUnknownOne)
{
    // Filled with the IDs that AddLocation writes back into each record, so the cases below can
    // refer to locations by the IDs the store really gave them.
    int ids[2] = {};
    const wchar_t* names[2] = {L"Potsdam", L"Leipzig"};
    for (int i = 0; i < 2; ++i) {
        LocationRecord l;
        access.InitLocationRecord(&l);
        l.Name = names[i];
        l.CountryCode = L"49";
        l.AreaCode = L"331";
        ASSERT_TRUE(access.AddLocation(&l)) << access.GetLastErrorText().q().toStdString();
        ids[i] = l.LocationID;
    }
    struct Case {
        const char* name;
        int stored;
        const wchar_t* storedName;
        QString shown;
    };
    // In the first case the ID must win over the outdated name, so "Potsdam" is shown. In the
    // second, 1000017 matches no entry, and an empty choice is expected rather than the first
    // location.
    const Case cases[] = {
        {"stored by its ID under an old name", ids[0], L"Old name", QStringLiteral("Potsdam")},
        {"an ID the list does not hold", 1000017, L"Gone", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrunkGroupPropLocationPage page;
        TrunkGroupRecord record;
        record.LocationID = c.stored;
        record.LocationName = c.storedName;
        page.LoadFromRecord(record, &access, FALSE);
        ASSERT_NO_FATAL_FAILURE(Show({&page}));
        QComboBox* combo = Combo(&page, IDC_TG_LOCATION);
        ASSERT_TRUE(combo);
        // Shows that the list was filled. Without this, the empty choice expected in the second
        // case would also be met by a list that never loaded.
        ASSERT_GE(combo->findText(QStringLiteral("Leipzig")), 0) << "the list is read from the store";
        EXPECT_EQ(combo->currentText(), c.shown);
        // Left alone, the record keeps its location; the name is the one of its ID where the list
        // holds it.
        TrunkGroupRecord out = record;
        ASSERT_TRUE(page.SaveToRecord(out)) << LastBox().toStdString();
        // Saving with nothing touched must not lose the reference. The first case keeps its ID and
        // has "Old name" replaced by "Potsdam"; the second keeps both 1000017 and "Gone", since
        // the list has no name to offer for it.
        EXPECT_EQ(out.LocationID, c.stored);
        EXPECT_EQ(out.LocationName.q(), c.shown.isEmpty() ? QString::fromWCharArray(c.storedName) : c.shown);
        // Another entry chosen: its ID and its name.
        Choose(combo, combo->findText(QStringLiteral("Leipzig")));
        ASSERT_TRUE(page.SaveToRecord(out)) << LastBox().toStdString();
        // This second save goes into the same out record, so the ID and the name from the save
        // before must both be overwritten, also in the case that started from an unknown ID.
        EXPECT_EQ(out.LocationID, ids[1]);
        EXPECT_EQ(out.LocationName, CString(L"Leipzig"));
        sheet.reset();
    }
}

TEST_F(ProviderPagesTest, CustomProvidersAreListedOnceAndGoWhenAProfileIsChosen)
{
    TrunkGroupRecord record;
    record.PortBundleType = 4;
    record.ProviderID = L"genericSip";
    record.ProviderSettingsName = L"SIP provider (registration)";
    record.InBoundCalledNumberConversion = L"E164";
    CTrunkGroupPropProviderSelectPage select;
    CTrunkGroupPropProviderSIPPage sip;
    select.LoadFromRecord(record, &access);
    sip.LoadFromRecord(record);
    // The two pages are linked in both directions, and the test uses both: a profile chosen on the
    // select page changes the proxy on the SIP page, and typing on the SIP page turns the provider
    // on the select page into a custom one.
    select.LinkSipPage(&sip);
    sip.LinkSelectPage(&select);
    ASSERT_NO_FATAL_FAILURE(Show({&select, &sip}));
    QComboBox* providers = Combo(&select, IDC_TG_PROVIDER);
    ASSERT_TRUE(providers);
    EXPECT_EQ(providers->findText(QStringLiteral("Custom SIP provider")), -1) << "the custom defaults are no choice";
    // The number of plain profiles, which the later steps count against: listed + 1 means there is
    // exactly one custom entry, listed means it is gone.
    const int listed = providers->count();
    EXPECT_EQ(providers->currentText(), QStringLiteral("SIP provider (registration)"));

    // A conversion changed by hand makes one custom entry, a second change none more.
    Choose(Combo(&select, IDC_TG_OUT_CALLED), 1);
    Choose(Combo(&select, IDC_TG_OUT_CALLING), 2);
    ASSERT_EQ(providers->count(), listed + 1);
    const QString custom = QStringLiteral("SIP provider (registration) ") + LoadText(IDS_CUSTOM_SUFFIX).q();
    EXPECT_EQ(providers->currentText(), custom);
    // The custom entry stands directly below the profile it was derived from and is the one
    // selected.
    EXPECT_EQ(providers->currentIndex(), providers->findText(QStringLiteral("SIP provider (registration)")) + 1);

    // Choosing a profile removes it and leaves that profile selected.
    Choose(providers, providers->findText(QStringLiteral("SIP provider (direct dial-in)")));
    EXPECT_EQ(providers->count(), listed);
    EXPECT_EQ(providers->currentText(), QStringLiteral("SIP provider (direct dial-in)"));
    TrunkGroupRecord out = record;
    boxes.clear();
    ASSERT_TRUE(select.SaveToRecord(out)) << LastBox().toStdString();
    // The whole provider switches with the choice: ID, settings name and conversions. The incoming
    // called number was E164 in the record and is now the profile's Extension, so the conversions
    // changed by hand do not survive either.
    EXPECT_EQ(out.ProviderID, CString(L"genericSipTrunk"));
    EXPECT_EQ(out.ProviderSettingsName, CString(L"SIP provider (direct dial-in)"));
    EXPECT_FALSE(out.CustomProviderSettingsEnabled);
    EXPECT_EQ(out.InBoundCalledNumberConversion, CString(L"Extension"));
    ASSERT_TRUE(sip.SaveToRecord(out));
    EXPECT_EQ(out.SIPProxyName, CString(L"trunk.example.net")) << "the profile's settings reach the SIP page";

    // Typing on the SIP page makes the provider custom.
    Type(&sip, IDC_TG_PROXY, QStringLiteral("my.proxy"));
    // The custom entry appears as soon as the text changes, before either page is saved. The
    // following SaveToRecord then carries it into the record as CustomProviderSettingsEnabled.
    EXPECT_EQ(providers->count(), listed + 1);
    ASSERT_TRUE(select.SaveToRecord(out));
    EXPECT_TRUE(out.CustomProviderSettingsEnabled);
}

// Runs the routing-record sheet with the filter typed on its type page and OK; message boxes are
// noted and accepted.
void DriveRoutingSheet(QStringList* boxes, const QString& filter)
{
    // Only installs the driver; it runs later, when AddRecord or EditRecord opens the sheet. The
    // filter is therefore captured by value, while the list behind boxes must outlive the driver.
    // Clicking OK can bring up a message box while the sheet is still open, and that box comes
    // through this same driver, so boxes are handled first.
    qmfc::SetModalDriver([boxes, filter](QWidget* w, qmfc::ModalKind) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes->append(box->text());
            box->accept();
            return;
        }
        // The filter edit is looked for after the second tab has been made current and pending
        // events have run, so that page has had its chance to be set up.
        if (auto* tabs = w->findChild<QTabBar*>())
            tabs->setCurrentIndex(1);
        QApplication::processEvents();
        if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_ROUTE_FILTER")))
            edit->setText(filter);
        if (auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("sheetOk")))
            ok->click();
        else
            qobject_cast<QDialog*>(w)->accept();
    });
}

TEST_F(ProviderPagesTest, RoutingRecordsGetTemporaryIdsAndDeleteMarks)
{
    TrunkGroupRecord record;
    record.PortBundleID = 1;
    record.PortBundleType = 2;
    CTrunkGroupPropRoutingRecordsPage page;
    page.LoadFromRecord(record, &access);
    ASSERT_NO_FATAL_FAILURE(Show({&page}));
    // The third filter repeats the first, so its record must be refused as a duplicate and use up
    // no entry. The driver is installed again in each round because it holds its own filter.
    for (const char* filter : {"0049*", "0030*", "0049*"}) {
        DriveRoutingSheet(&boxes, QString::fromLatin1(filter));
        page.AddRecord();
    }
    ASSERT_EQ(page.Records().size(), 2u) << "an equal record is refused";
    // Records not yet in the store get negative IDs counting down from -1, which keeps them apart
    // from each other and from the positive IDs of stored ones.
    EXPECT_EQ(page.Records()[0].RoutedNumbersEntryID, -1);
    EXPECT_EQ(page.Records()[1].RoutedNumbersEntryID, -2);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), LoadText(IDS_DUPLICATE_ROUTING_RECORD).q());

    CListCtrl* rows = &page.List();
    ASSERT_EQ(rows->GetItemCount(), 2);
    // The same column twice: the other way round.
    page.SortByColumn(2);
    // The first sort is ascending, so "0030*" comes before "0049*"; the second on the same column
    // turns this round. Sorting moves only the rows: Records() stays in the order of adding.
    EXPECT_EQ(rows->GetItemText(0, 2), CString(L"0030*"));
    page.SortByColumn(2);
    EXPECT_EQ(rows->GetItemText(0, 2), CString(L"0049*"));
    // After the second sort, row 0 is "0049*", the record added first. That is why the delete mark
    // is expected on RoutedNumbers[0] further down.
    rows->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    page.DeleteRecords();
    EXPECT_EQ(rows->GetItemCount(), 1);
    // A deletion removes the row but only marks the record, so the mark can travel with
    // SaveToRecord to whoever writes the store.
    ASSERT_EQ(page.Records().size(), 2u) << "the list keeps a deleted record";
    TrunkGroupRecord out;
    ASSERT_TRUE(page.SaveToRecord(out));
    EXPECT_TRUE(out.RoutedNumbers[0].Deleted);
    EXPECT_FALSE(out.RoutedNumbers[1].Deleted);

    // A filter typed without its star is listed as the store keeps it.
    DriveRoutingSheet(&boxes, QStringLiteral("0031"));
    page.AddRecord();
    // Three, because the deleted record still counts; the new one is at index 2. Its row depends
    // on the sorting, so the list is searched for the filter instead of being read at a fixed row.
    ASSERT_EQ(page.Records().size(), 3u);
    EXPECT_EQ(page.Records()[2].NumberFilter, CString(L"0031*"));
    QStringList filters;
    for (int row = 0; row < rows->GetItemCount(); ++row)
        filters << rows->GetItemText(row, 2).q();
    EXPECT_TRUE(filters.contains(QStringLiteral("0031*"))) << filters.join(u',').toStdString();
}

// Every heading and cell of the routing records shows whole, the list within its sheet.
TEST_F(ProviderPagesTest, TheRoutingRecordsShowEveryCellWhole)
{
    TrunkGroupRecord record;
    record.PortBundleID = 1;
    record.PortBundleType = 2;
    // One record with long text in many columns and one that is nearly empty, so wide content as
    // well as default values are measured.
    RoutingRecord weekdays;
    weekdays.RoutedNumbersEntryID = 7;
    weekdays.GrantAccess = TRUE;
    weekdays.Priority = 120;
    weekdays.NumberFilter = L"sip:*@*.headquarters.example.com";
    weekdays.Prefix = L"0049301234";
    weekdays.Retries = 3;
    // Day 4 is left out, so the days do not form one unbroken run, which should make for a longer
    // text in the cell. The times are in minutes: 8 * 60 is 480 and 18 * 60 + 30 is 1110.
    for (int day : {0, 1, 2, 3, 5, 6})
        weekdays.TimeSlices.push_back({0, 7, day, 8 * 60, 18 * 60 + 30});
    RoutingRecord blocked;
    blocked.RoutedNumbersEntryID = 8;
    blocked.NumberFilter = L"0900*";
    record.RoutedNumbers = {weekdays, blocked};
    CTrunkGroupPropRoutingRecordsPage page;
    page.LoadFromRecord(record, &access);
    ASSERT_NO_FATAL_FAILURE(Show({&page}));
    // Lets pending layout and resize events run before the cells are measured.
    QApplication::processEvents();
    auto* report = page.List().View()->reportView();
    // Guards the check below: an empty list would have no cut cells either.
    ASSERT_EQ(report->model()->rowCount(), 2);
    const QStringList cut = CutCells(report);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
}

// Edit on a stored record: OK without a change, and OK after changing only its description, each
// take the edit; the record is never its own duplicate.
TEST_F(ProviderPagesTest, AnEditedRoutingRecordIsNotItsOwnDuplicate)
{
    TrunkGroupRecord record;
    record.PortBundleID = 1;
    record.PortBundleType = 2;
    RoutingRecord night;
    // Gives the fields not set below their defaults, so the record is complete before it goes into
    // the page.
    InitRoutingRecord(&night);
    night.RoutedNumbersEntryID = 7;
    night.PortBundleID = 1;
    night.NumberFilter = L"0049*";
    night.Description = L"night";
    record.RoutedNumbers = {night};
    CTrunkGroupPropRoutingRecordsPage page;
    page.LoadFromRecord(record, &access);
    ASSERT_NO_FATAL_FAILURE(Show({&page}));
    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The first round types the text already there, so nothing changes; the second changes only
    // the description, which does not make the record a different one for the duplicate check. It
    // edits the result of the first round, whose row is still selected.
    for (const QString& description : {QStringLiteral("night"), QStringLiteral("day")}) {
        boxes.clear();
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                box->accept();
                return;
            }
            if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("IDC_ROUTING_DESCRIPTION")))
                edit->setText(description);
            w->findChild<QAbstractButton*>(QStringLiteral("sheetOk"))->click();
        });
        page.EditRecord();
        // The driver refers to description and boxes by reference, so it is removed before the
        // loop variable goes out of scope.
        qmfc::SetModalDriver(nullptr);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        ASSERT_EQ(page.Records().size(), 1u);
        // An edit keeps the stored ID 7. A temporary negative ID here would mean the record had
        // been taken for a new one.
        EXPECT_EQ(page.Records()[0].RoutedNumbersEntryID, 7);
        EXPECT_EQ(page.Records()[0].Description.q(), description);
    }
}

// A stored record deleted in the list, not yet saved, is no duplicate of an equal one added, or
// made by editing another, in the same session.
// Stored values the page cannot show as they are (a DTMF mode it does not list, a port out of range
// under a switch that is off, a switch stored as another number) stay as stored when the
// administrator changes another field.
TEST_F(ProviderPagesTest, TheSettingsPagesWriteOnlyTheFieldChanged)
{
    // The columns compared before and after the save. Each case changes one of these eleven, and
    // the other ten must come back exactly as stored.
    const QStringList columns = {"SIPSTUNEnable", "SIPSTUNServerName", "SIPSTUNServerPort", "SIPProxyName", "SIPProxyPort",
                                 "SIPRealm", "DTMFMode", "SIPRegistrarEnable", "SIPRegistrarInterval", "SIPRegistrarName",
                                 "SIPRegistrarPort"};
    struct Case {
        int kind;
        int edit;
        const char* typed;
        const char* column;
    };
    const Case cases[] = {
        {TRUNK_KIND_SIP_PROVIDER, IDC_TG_REALM, "example.com", "SIPRealm"},
        {TRUNK_KIND_SIP_PROVIDER, IDC_TG_PROXY, "proxy2", "SIPProxyName"},
        {TRUNK_KIND_ENUM, IDC_TG_REALM, "example.org", "SIPRealm"},
        {TRUNK_KIND_SIP_GATEWAY, IDC_TG_INTERVAL, "600", "SIPRegistrarInterval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Written by SQL so the row can hold values the pages would not produce: STUN port 70000
        // with STUN off, DTMF mode 7 and a registrar switch of 5. RETURNING hands back the new
        // group's ID through Scalar.
        const int group = store.Scalar(QStringLiteral(
            "INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\", \"SIPSTUNEnable\", \"SIPSTUNServerName\", "
            "\"SIPSTUNServerPort\", \"SIPProxyName\", \"SIPProxyPort\", \"DTMFMode\", \"SIPRegistrarEnable\", "
            "\"SIPRegistrarInterval\", \"SIPRegistrarName\", \"SIPRegistrarPort\") "
            "VALUES (?, ?, 0, 'stun', 70000, 'proxy', 5061, 7, 5, 300, 'registrar', 5062) RETURNING \"PortBundleID\""),
                                       {QStringLiteral("G %1").arg(QLatin1String(c.column)), c.kind}).toInt();
        // Reads the row afresh on each call as "column=value" texts, so a mismatch in the final
        // comparison names the column.
        const auto row = [&] {
            QStringList values;
            for (const QString& column : columns)
                values << column + u'=' + store.Scalar(QStringLiteral("SELECT \"%1\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?").arg(column), {group}).toString();
            return values;
        };
        // Taken from the store before the page is involved, then only the edited column is
        // replaced. For the first case this turns the realm's entry into "SIPRealm=example.com".
        QStringList expected = row();
        expected[columns.indexOf(QLatin1String(c.column))] = QLatin1String(c.column) + u'=' + QLatin1String(c.typed);

        TrunkGroupRecord record;
        record.PortBundleID = group;
        ASSERT_TRUE(access.GetTrunkGroupData(group, &record)) << access.GetLastErrorText().q().toStdString();
        CTrunkGroupPropProviderSIPPage sip;
        CTrunkGroupPropProviderENUMPage enumPage;
        CTrunkGroupPropProviderSIPGwPage gateway;
        // The casts are needed because the page classes are different types, and the conditional
        // operator finds no common pointer type for siblings by itself.
        CTrunkGroupProviderSettingsPage* page = c.kind == TRUNK_KIND_SIP_PROVIDER ? static_cast<CTrunkGroupProviderSettingsPage*>(&sip)
            : c.kind == TRUNK_KIND_ENUM ? static_cast<CTrunkGroupProviderSettingsPage*>(&enumPage)
                                        : static_cast<CTrunkGroupProviderSettingsPage*>(&gateway);
        page->LoadFromRecord(record);
        ASSERT_NO_FATAL_FAILURE(Show({page}));
        ASSERT_NO_FATAL_FAILURE(Type(page, c.edit, QString::fromLatin1(c.typed)));
        boxes.clear();
        // Saves into the same record that was read from the store, so whatever the page leaves
        // alone keeps the value read. UpdateTrunkGroup then writes that record back.
        ASSERT_TRUE(page->SaveToRecord(record)) << LastBox().toStdString();
        ASSERT_TRUE(access.UpdateTrunkGroup(group, &record)) << access.GetLastErrorText().q().toStdString();
        EXPECT_EQ(row().join(QStringLiteral(", ")).toStdString(), expected.join(QStringLiteral(", ")).toStdString());
        sheet.reset();
    }
}

TEST_F(ProviderPagesTest, ARecordDeletedInTheListIsNoDuplicate)
{
    struct Case {
        const char* what;
        bool edit; // make the equal record by editing the second stored one, else by adding one
    };
    for (const Case& c : {Case{"added", false}, Case{"edited", true}}) {
        SCOPED_TRACE(c.what);
        const int group = AddTrunkGroupRow(&store, QStringLiteral("ISDN %1").arg(c.what), 2);
        // Both records go through the store and are read back with the group, so the page starts
        // with stored records and not with ones added in this session.
        for (const wchar_t* filter : {L"0049*", L"0030*"}) {
            RoutingRecord r;
            InitRoutingRecord(&r);
            r.PortBundleID = group;
            r.NumberFilter = filter;
            ASSERT_TRUE(access.AddRoutingRecord(&r, group)) << access.GetLastErrorText().q().toStdString();
        }
        TrunkGroupRecord record;
        record.PortBundleID = group;
        ASSERT_TRUE(access.GetTrunkGroupData(group, &record)) << access.GetLastErrorText().q().toStdString();
        CTrunkGroupPropRoutingRecordsPage page;
        page.LoadFromRecord(record, &access);
        ASSERT_NO_FATAL_FAILURE(Show({&page}));
        CListCtrl* rows = &page.List();
        ASSERT_EQ(rows->GetItemCount(), 2);
        // Finds a row by its filter, since the test does not rely on the order of the list. Row
        // numbers are looked up again after the deletion, as the remaining row may have moved up.
        const auto rowOf = [rows](const wchar_t* filter) {
            for (int row = 0; row < rows->GetItemCount(); ++row)
                if (rows->GetItemText(row, 2) == CString(filter))
                    return row;
            return -1;
        };
        rows->SetItemState(rowOf(L"0049*"), LVIS_SELECTED, LVIS_SELECTED);
        page.DeleteRecords();
        boxes.clear();
        // Installed only now, after the deletion, and used by either branch: the sheet of
        // EditRecord and that of AddRecord both get "0049*" typed as their filter.
        DriveRoutingSheet(&boxes, QStringLiteral("0049*"));
        if (c.edit) {
            rows->SetItemState(rowOf(L"0030*"), LVIS_SELECTED, LVIS_SELECTED);
            page.EditRecord();
        } else {
            page.AddRecord();
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        // The deleted "0049*" is still in Records() with its mark, so only unmarked records are
        // counted. One is expected either way: the new record, or the former "0030*" whose filter
        // was changed.
        int live = 0;
        for (const RoutingRecord& r : page.Records())
            live += !r.Deleted && r.NumberFilter == CString(L"0049*") ? 1 : 0;
        EXPECT_EQ(live, 1) << "the equal record is taken";
        sheet.reset();
    }
}

TEST_F(ProviderPagesTest, ModalSheetShowsTheKindsPagesAndWritesOnlyIntoItsRecord)
{
    struct Case {
        int kind;
        int pages;
    };
    // The page counts agree with the table checked in RowsAndPageTables: six for kind 4, whose
    // third page is SIP, and five for kind 1.
    for (const Case c : {Case{4, 6}, Case{1, 5}}) {
        SCOPED_TRACE(c.kind);
        const int id = store.Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\") VALUES (?, ?) "
                                                   "RETURNING \"PortBundleID\""),
                                    {QStringLiteral("G%1").arg(c.kind), c.kind})
                           .toInt();
        TrunkGroupRecord record;
        record.PortBundleID = id;
        int shownPages = 0;
        QString third;
        // Replaces the fixture's driver so the sheet can be inspected while DoModal runs: it
        // counts the tabs, notes the third tab's text, types a new name and clicks OK.
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
            if (auto* tabs = w->findChild<QTabBar*>()) {
                shownPages = tabs->count();
                third = tabs->tabText(2);
            }
            if (auto* name = w->findChild<QLineEdit*>(QStringLiteral("IDC_TG_NAME")))
                name->setText(QStringLiteral("renamed"));
            if (auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("sheetOk")))
                ok->click();
        });
        // A local sheet that hides the fixture's member of the same name. The record carries only
        // the group's ID, so the remaining data has to come from the store through access.
        CTrunkGroupPropSheet sheet(IDS_TRUNK_GROUP_SHEET_TITLE, nullptr, &record, &access, FALSE, FALSE);
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(shownPages, c.pages);
        if (c.kind == 4) {
            EXPECT_EQ(third, QStringLiteral("SIP"));
        }
        EXPECT_EQ(record.Name, CString(L"renamed")) << "the record takes the pages";
        // After OK the record says "renamed" while the store still has "G4" or "G1". Whoever opens
        // the sheet has to write the record back for the change to last.
        EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Name\" FROM \"port_bundles\" WHERE \"PortBundleID\" = ?"), {id}).toString(),
                  QStringLiteral("G%1").arg(c.kind))
            << "the store is the opener's to write";
    }
    // A group that cannot be read opens no sheet.
    TrunkGroupRecord gone;
    gone.PortBundleID = 999;
    QStringList shown;
    // Set before the sheet is constructed, because ReadFailed is already true before DoModal is
    // called. A sheet that did open would be noted as "sheet" and be rejected.
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            shown << box->text();
        else
            shown << QStringLiteral("sheet");
        qobject_cast<QDialog*>(w)->reject();
    });
    CTrunkGroupPropSheet sheet(IDS_TRUNK_GROUP_SHEET_TITLE, nullptr, &gone, &access, FALSE, FALSE);
    EXPECT_TRUE(sheet.ReadFailed());
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // One message in total for the construction and DoModal together, so the failure is neither
    // silent nor reported twice.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("no longer in the store"))) << shown[0].toStdString();
}

// Every kind a trunk group can have is named, the analogue one too; an unknown kind is empty.
TEST_F(TrunkGroupPagesTest, KindNamesNameEveryKind)
{
    EXPECT_EQ(GetTrunkGroupTypeName(1), CString(L"Analogue"));
    EXPECT_EQ(GetTrunkGroupTypeName(2), CString(L"ISDN"));
    EXPECT_EQ(GetTrunkGroupTypeName(16), CString(L"Link to another site"));
    // The neighbours of the valid range, 0 below the lowest kind and 64 above the highest, must
    // give an empty name rather than that of some other kind.
    for (int kind : {0, 64})
        EXPECT_TRUE(GetTrunkGroupTypeName(kind).IsEmpty()) << kind;
}

} // namespace
