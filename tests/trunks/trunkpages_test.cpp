// The trunk pages and the presence dialogs on their own, with the real resource library: the
// row texts of number ranges, the call-limit rule with its focus, the controller that is not set,
// the authentication entries, when a link page may be left and what the address test tells, and
// the presence dialog's enable rule, groups and transport options.
#include "console/bindingtable.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/propertysheet.h"
#include "../fixtures/resourcelibrarytest.h"
#include "trunks/newpublishedgroupdlg.h"
#include "trunks/presencedlg.h"
#include "trunks/trunkgrouppropproviderselectpage.h"
#include "trunks/trunkids.h"
#include "trunks/trunkpropcodecspage.h"
#include "trunks/trunkpropcontrollerpage.h"
#include "trunks/trunkproplinkpage.h"
#include "trunks/trunkpropnumberspage.h"
#include "trunks/trunkpropsipaccountpage.h"
#include "trunks/trunkpropurispage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests trunk pages and presence dialogs without the surrounding trunk dialog: static rule
// functions are called directly, pages are loaded from a record, shown in a sheet of their own and
// saved into a second record. Comparing that second record with its starting values shows which
// fields a page writes. A modal driver, installed for the whole test, notes and closes message
// boxes in `boxes` and passes other modal windows to `onDialog`. A test that opens a dialog must
// therefore set `onDialog` first and have it close the dialog. LoadFromRecord comes before Show,
// and the controls exist for Type only after Show.
class TrunkPagesTest : public ResourceLibraryTest {
protected:
    // The base is set up first, then the driver is installed. It looks up `onDialog` at the time a
    // window opens, so a test may exchange the handler between two dialogs. Unlike for message
    // boxes, nothing is clicked here for a dialog.
    void SetUp() override
    {
        ResourceLibraryTest::SetUp();
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                box->accept();
                return;
            }
            if (onDialog)
                onDialog(w);
        });
    }
    // The sheet is destroyed before the base fixture is torn down, so that no window outlives what
    // that fixture provides.
    void TearDown() override
    {
        sheet.reset();
        ResourceLibraryTest::TearDown();
    }
    // Create shows the sheet without a modal loop, so the test keeps control and can work the
    // page. A further call replaces the sheet of the one before.
    void Show(CPropertyPage* page)
    {
        sheet = std::make_unique<CPropertySheet>(L"Trunk");
        sheet->AddPage(page);
        ASSERT_TRUE(sheet->Create());
    }
    static void Type(CWnd* page, int id, const QString& text)
    {
        QWidget* w = page->GetDlgItemWidget(id);
        auto* edit = qobject_cast<QLineEdit*>(w);
        // For a spin box the text goes into its inner line edit, as if typed, and not through
        // setValue. If the control is neither kind, `edit` stays null and the assertion reports
        // the ID.
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            edit = spin->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << id;
        edit->setText(text);
    }
    // Country 49 and area 30 are the same for each range, so the cases differ only in head number
    // and range ends.
    static NumberRangeRecord Range(const char* head, const char* start, const char* end)
    {
        NumberRangeRecord r;
        r.CountryCode = L"49";
        r.AreaCode = L"30";
        r.HeadNumber = CString(head);
        r.TailNumberStart = CString(start);
        r.TailNumberEnd = CString(end);
        return r;
    }

    std::unique_ptr<CPropertySheet> sheet;
    // Collects over the whole test; a test that counts the messages of a single step clears it
    // beforehand.
    QStringList boxes;
    std::function<void(QWidget*)> onDialog;
};

TEST_F(TrunkPagesTest, RangeRowTextsByMode)
{
    // In DDI mode the head has its own column and the range stands beside it. Otherwise the head
    // is put before both ends, so 100 with 10 to 19 becomes "10010-10019" and the last column
    // stays empty. An end that is empty or equal to the start leaves a single number without a
    // dash.
    const struct {
        NumberRangeRecord range;
        bool ddi;
        const char* column2;
        const char* column3;
    } cases[] = {
        {Range("100", "10", "19"), true, "100", "10-19"},
        {Range("100", "10", "19"), false, "10010-10019", ""},
        {Range("100", "10", "10"), true, "100", "10"},
        {Range("100", "10", "10"), false, "10010", ""},
        {Range("", "5550", ""), false, "5550", ""},
        {Range("100", "10", ""), true, "100", "10"},
    };
    for (const auto& c : cases) {
        const auto texts = CTrunkPropNumbersPage::NumberRowTexts(c.range, c.ddi);
        SCOPED_TRACE(std::string(c.column2) + (c.ddi ? " ddi" : " msn"));
        EXPECT_EQ(texts[0].q(), QStringLiteral("49"));
        EXPECT_EQ(texts[1].q(), QStringLiteral("30"));
        EXPECT_EQ(texts[2].q(), QString::fromLatin1(c.column2));
        EXPECT_EQ(texts[3].q(), QString::fromLatin1(c.column3));
    }
}

TEST_F(TrunkPagesTest, AnUnchangedAddressEditKeepsTheStoredAddress)
{
    TrunkRecord record;
    NumberRangeRecord uri;
    uri.ID = 5;
    uri.NumberType = NUMBER_RANGE_SIP;
    uri.HeadNumber = L"office";
    uri.Realm = L"sip.example.net";
    // One plain number range and one SIP address: the page must pick out the address alone, so the
    // list is expected to have one row.
    record.NumberRanges = {Range("100", "10", "19"), uri};
    CTrunkPropURIsPage page;
    page.LoadFromRecord(record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(&page));
    ASSERT_EQ(page.List().GetItemCount(), 1);
    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    QString domain = QStringLiteral("sip.example.net");
    // `domain` is captured by reference, so assigning it further down makes the same handler enter
    // another address at the second edit.
    onDialog = [&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("IDC_URI_DOMAIN"))->setText(domain);
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    page.EditRange();
    ASSERT_EQ(page.Ranges().size(), 1u);
    EXPECT_EQ(page.Ranges()[0].ID, 5);
    EXPECT_FALSE(page.Ranges()[0].Deleted) << "equal values change nothing";
    domain = QStringLiteral("sip.example.org");
    page.EditRange();
    // A real change does not alter the stored entry: the old one is marked as deleted and keeps ID
    // 5, and a new one with ID -1 is appended. The list shows the new one in row 0.
    ASSERT_EQ(page.Ranges().size(), 2u);
    EXPECT_TRUE(page.Ranges()[0].Deleted);
    EXPECT_EQ(page.Ranges()[1].ID, -1);
    EXPECT_EQ(page.Ranges()[1].Realm.q(), domain);
    EXPECT_EQ(page.List().GetItemText(0, 1).q(), domain);
    TrunkRecord out;
    // Stands for ranges another page has already written. Saving must keep this one and add its
    // own two, which makes three.
    out.NumberRanges = {Range("1", "2", "3")};
    ASSERT_TRUE(page.SaveToRecord(out));
    EXPECT_EQ(out.NumberRanges.size(), 3u) << "appended after the numbers page's ranges, the deleted one included";
}

TEST_F(TrunkPagesTest, CallLimitsRefuseWithTheFocusOnTheBrokenLimit)
{
    // A limit equal to the total is allowed, as 10/10/10 shows. With both limits above the total,
    // as in 10/12/12, the outgoing one gets the focus.
    const struct {
        int calls, incoming, outgoing;
        int focus; // 0: accepted
    } cases[] = {{10, 12, 5, IDC_TRUNK_MAX_INCOMING}, {10, 5, 12, IDC_TRUNK_MAX_OUTGOING}, {10, 10, 10, 0}, {10, 12, 12, IDC_TRUNK_MAX_OUTGOING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.calls << "/" << c.incoming << "/" << c.outgoing);
        EXPECT_EQ(CTrunkPropCodecsPage::CallLimitsFault(c.calls, c.incoming, c.outgoing), c.focus);
        CTrunkPropCodecsPage page;
        TrunkRecord record;
        // Set in the loaded record but not in `out`, so that a codec copied across without an edit
        // would show up.
        record.CodecG729 = TRUE;
        page.LoadFromRecord(record);
        ASSERT_NO_FATAL_FAILURE(Show(&page));
        Type(&page, IDC_TRUNK_MAX_CALLS, QString::number(c.calls));
        Type(&page, IDC_TRUNK_MAX_INCOMING, QString::number(c.incoming));
        Type(&page, IDC_TRUNK_MAX_OUTGOING, QString::number(c.outgoing));
        // The cases share `boxes`, so it is emptied before the one message of this save is
        // counted.
        boxes.clear();
        TrunkRecord out;
        EXPECT_EQ(page.SaveToRecord(out), c.focus == 0);
        if (c.focus) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0], LoadText(IDS_CALL_LIMITS).q());
            QWidget* target = page.GetDlgItemWidget(c.focus);
            // Asks the window for its focus widget, which is known even if the window is not the
            // active one. The focus may lie in a child of the control, such as the line edit
            // inside a spin box, so a descendant counts too.
            QWidget* focused = target->window()->focusWidget();
            EXPECT_TRUE(focused && (focused == target || target->isAncestorOf(focused)));
        } else {
            EXPECT_EQ(out.MaxIncommingCalls, 10);
            // The page hands over only what was edited: the codec rows, left alone, stay as the
            // record it writes into holds them (an unedited list switches no codec on).
            EXPECT_EQ(out.CodecG729, FALSE);
            EXPECT_EQ(out.CodecG711, FALSE);
        }
    }
}

// A controller not set shows as the first one; left as shown it stays as stored, chosen it is stored.
TEST_F(TrunkPagesTest, AControllerNotSetShowsOneAndStoresOnlyAChoice)
{
    CTrunkPropControllerPage page;
    TrunkRecord record;
    record.CAPIController = -1;
    page.LoadFromRecord(record);
    ASSERT_NO_FATAL_FAILURE(Show(&page));
    auto* spin = qobject_cast<QSpinBox*>(page.GetDlgItemWidget(IDC_TRUNK_CONTROLLER));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->value(), 1);
    // Starts as a copy with -1, so saving the 1 that is merely shown would be noticed.
    TrunkRecord out = record;
    ASSERT_TRUE(page.SaveToRecord(out));
    EXPECT_EQ(out.CAPIController, -1) << "shown, not edited: nothing to write";
    Type(&page, IDC_TRUNK_CONTROLLER, QStringLiteral("2"));
    ASSERT_TRUE(page.SaveToRecord(out));
    EXPECT_EQ(out.CAPIController, 2);
}

// A refusal of the group's number replacements names them by the button that opens their list,
// without its "...".
TEST_F(TrunkPagesTest, TheNumberReplacementsAreNamedByTheirButton)
{
    CTrunkGroupPropProviderSelectPage page;
    TrunkGroupRecord record;
    page.LoadFromRecord(record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(&page));
    // Remains 0 if no binding row carries the member, and the assertion after the loop then stops
    // the test.
    int control = 0;
    for (const CBindingTable::Row& row : page.Bindings()->Rows())
        if (QLatin1String(row.member) == QLatin1String("LineOutNumberReplacements"))
            control = row.controlId;
    ASSERT_EQ(control, IDC_TG_REPLACEMENTS);
    EXPECT_EQ(CBindingTable::Label(&page, control), CString(L"Number replacements"));
}

TEST_F(TrunkPagesTest, AuthenticationEntriesAndModes)
{
    // The list order differs from the stored modes: 0, 1 and 2 stand at index 1, 2 and 0. Unknown
    // modes such as -1 and 7 fall back to index 0, so choosing that entry stores 2.
    const struct {
        int mode, index, saved;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 0, 2}, {-1, 0, 2}, {7, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CTrunkPropSIPAccountPage::AuthIndexOfMode(c.mode), c.index);
        EXPECT_EQ(CTrunkPropSIPAccountPage::AuthModeOfIndex(c.index), c.saved);
    }
    CTrunkPropSIPAccountPage page;
    TrunkRecord record;
    // A mode outside the known ones, which must show the first entry of the list.
    record.SIPAuthMode = -1;
    record.SIPPasswordSet = TRUE;
    page.LoadFromRecord(record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(&page));
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItemWidget(IDC_SIPACCOUNT_AUTH));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currentText(), LoadText(IDS_AUTH_SERVER).q());
    list->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so it is sent by hand, as a user's choice would
    // send it.
    emit list->activated(1);
    EXPECT_FALSE(page.GetDlgItem(IDC_SIPACCOUNT_USER_NAME)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_SIPACCOUNT_PASSWORD)->IsWindowEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_SIPACCOUNT_USER_ID)->IsWindowEnabled());
    // The registration page binds the same password: one typed there is not overwritten here.
    TrunkRecord out;
    out.SIPPassword = L"typed on another page";
    ASSERT_TRUE(page.SaveToRecord(out));
    // Index 1 is stored as mode 0, in line with the table above.
    EXPECT_EQ(out.SIPAuthMode, 0);
    EXPECT_EQ(out.SIPPassword, CString(L"typed on another page")) << "nothing typed here: nothing to write";
    // The field stays empty although the record says a password is set, so its text cannot be
    // mistaken for a newly typed one.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(page.GetDlgItemWidget(IDC_SIPACCOUNT_PASSWORD))->text().isEmpty());
}

TEST_F(TrunkPagesTest, WhenALinkPageMayBeLeft)
{
    // Type 0 needs a remote server whatever type was loaded. Type 1 does without one, but changing
    // to it from a loaded type 0 is refused while logged in.
    const struct {
        int type, loaded;
        BOOL loggedIn;
        const char* remote;
        UINT fault;
    } cases[] = {
        {1, 0, TRUE, "pbx", IDS_LINK_TYPE_LOGGED_IN}, {1, 0, FALSE, "", 0},      {0, 0, TRUE, "pbx", 0},
        {0, 1, FALSE, "", IDS_REMOTE_SERVER_MISSING}, {0, 0, TRUE, "", IDS_REMOTE_SERVER_MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.loaded << "/" << c.loggedIn << "/" << c.remote);
        EXPECT_EQ(CTrunkPropLinkPage::LeaveFault(c.type, c.loaded, c.loggedIn, CString(c.remote)), c.fault);
    }
    using Kind = CTrunkPropLinkPage::AnswerKind;
    // Results 0 and 2 are errors with fixed texts of their own, whatever message ID comes with
    // them, and do not pass. Results 3 and 4 turn the given message ID into the text of a
    // question, and pass as the plain success 1 does.
    const struct {
        int result, messageId;
        Kind kind;
        UINT text;
        bool passes;
    } answers[] = {
        {0, 9210, Kind::Error, IDS_ADDRESS_UNCHECKED, false}, {1, 0, Kind::Info, IDS_ADDRESS_REACHED, true},
        {2, 9215, Kind::Error, IDS_ADDRESS_INVALID, false},   {3, 9217, Kind::Question, 9217, true},
        {4, 9219, Kind::Question, 9219, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.result);
        const auto answer = CTrunkPropLinkPage::AnswerOf(a.result, a.messageId);
        EXPECT_EQ(answer.kind, a.kind);
        EXPECT_EQ(answer.textId, a.text);
        EXPECT_EQ(answer.passes, a.passes);
    }
}

TEST_F(TrunkPagesTest, LinkTypeOneDisablesTheServerUntilTyped)
{
    CTrunkPropLinkPage page;
    TrunkRecord record;
    record.PortBundleType = TRUNK_KIND_LINK;
    record.LinkType = 1;
    record.RemoteServer = L"pbx-far";
    page.LoadFromRecord(&record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(&page));
    EXPECT_FALSE(page.GetDlgItem(IDC_LINK_REMOTE)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_LINK_TEST)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItemWidget(IDC_LINK_STATUS)->isVisible());
    auto* types = qobject_cast<QComboBox*>(page.GetDlgItemWidget(IDC_LINK_TYPE));
    types->setCurrentIndex(0);
    // Sent by hand for the same reason as in the authentication test; choosing type 0 has to
    // enable the server fields again.
    emit types->activated(0);
    EXPECT_TRUE(page.GetDlgItem(IDC_LINK_REMOTE)->IsWindowEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_LINK_STANDBY)->IsWindowEnabled());
    // Emptied so that type 0, now chosen, has no server left and the save must be refused with one
    // message.
    Type(&page, IDC_LINK_REMOTE, QString());
    boxes.clear();
    TrunkRecord out;
    EXPECT_FALSE(page.SaveToRecord(out)) << "type 0 needs a remote server";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], LoadText(IDS_REMOTE_SERVER_MISSING).q());
}

TEST_F(TrunkPagesTest, PresenceEnableRuleGroupsAndTransport)
{
    // Type 0 enables neither part, type 1 the synchronisation alone and type 2 the groups as well.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CPresenceDlg::SyncEnabled(type), type != 0);
        EXPECT_EQ(CPresenceDlg::GroupsEnabled(type), type == 2);
    }
    TrunkRecord record;
    record.SiteConnectionType = 1;
    record.SyncDataType = 0;
    record.TransportData1 = 1;
    record.TransportData2 = 1;
    record.TransportData4 = 1;
    record.PublishedItemIDs = {7, 3};
    // Each flag starts as the opposite of what is expected, so the checks fail if the handler did
    // not run.
    bool syncEnabled = false, groupsEnabled = true, noSync = false;
    onDialog = [&](QWidget* w) {
        auto* sync = w->findChild<QComboBox*>(QStringLiteral("IDC_PRESENCE_SYNC"));
        syncEnabled = sync->isEnabled();
        noSync = sync->currentIndex() < 0;
        groupsEnabled = w->findChild<QPushButton*>(QStringLiteral("IDC_PRESENCE_ADD"))->isEnabled();
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    CPresenceDlg dialog(nullptr, 1, 2, &record);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(syncEnabled);
    EXPECT_FALSE(groupsEnabled);
    EXPECT_TRUE(noSync) << "a synchronisation type of 0 selects nothing";
    // The record is examined after this call, which writes the dialog's values back. Of the three
    // transport flags loaded as 1 only TransportData4 is still set afterwards.
    dialog.StoreToTrunk();
    EXPECT_EQ(record.TransportData1, 0);
    EXPECT_EQ(record.TransportData2, 0);
    EXPECT_EQ(record.TransportData4, 1);
    EXPECT_EQ(record.TransportData8, 0);
    EXPECT_EQ(record.SyncDataType, 0) << "no selection keeps the member";
    // The IDs are held in a set, so 7 and 3 compare equal to 3 and 7 whatever the order of entry.
    EXPECT_EQ(record.PublishedItemIDs, (std::set<int>{3, 7}));
}

TEST_F(TrunkPagesTest, OnlyUnpublishedGroupsAreOffered)
{
    // Passed by pointer: the dialog reads it to leave out groups already published and adds the
    // chosen one to it on OK.
    std::set<int> published{2};
    const std::vector<ValueListRecord> groups{{0, 1, L"Sales", L""}, {0, 2, L"Support", L""}, {0, 3, L"Board", L"The board"}};
    QStringList offered;
    onDialog = [&](QWidget*) {};
    CNewPublishedGroupDlg dialog(&published, &groups);
    onDialog = [&](QWidget* w) {
        CListCtrl& list = dialog.List();
        for (int r = 0; r < list.GetItemCount(); ++r)
            offered << list.GetItemText(r, 0).q();
        // Row 1 counts in the shown list, not in `groups`: with Support left out it is Board,
        // whose ID 3 is then published.
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Sales"), QStringLiteral("Board")}));
    EXPECT_EQ(published, (std::set<int>{2, 3}));

    // A new handler, because the old one works on the list of the first dialog and would select a
    // row; here OK is to be pressed with nothing selected.
    onDialog = [&](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
    CNewPublishedGroupDlg none(&published, &groups);
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(published, (std::set<int>{2, 3})) << "OK with no row selected adds nothing";
}

} // namespace
