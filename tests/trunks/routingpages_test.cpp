// The routing-record pages on their own: the time conditions between slices and the page (every
// day, office hours, a window to midnight, an inverted one, selected days without any, slices the
// page cannot show), the type page's blocking and its "no prefix" text, and the source page's
// user against group and location.
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"
#include "qtapp.h"
#include "store/accessrecordops.h"
#include "trunks/routingrecordpropertiestimelyconditions.h"
#include "trunks/routingrecordpropertiestype.h"
#include "trunks/routingrecordpropsourcepage.h"
#include "trunks/routingrules.h"
#include "trunks/trunkids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

std::list<TimeSliceRecord> Slices(std::initializer_list<int> days, int start, int end)
{
    std::list<TimeSliceRecord> slices;
    for (int d : days)
        slices.push_back(TimeSliceRecord{0, 0, d, start, end});
    return slices;
}

class RoutingPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    }
    void SetUp() override
    {
        ASSERT_NE(s_library, nullptr);
        CResourceLibrary::SetCurrent(s_library);
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                boxes << box->text();
            qobject_cast<QDialog*>(w)->accept();
        });
    }
    void TearDown() override
    {
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Shows the page in a sheet of its own; the sheet lives until the test ends.
    void Show(CPropertyPage* page)
    {
        sheet = std::make_unique<CPropertySheet>(L"Routing");
        sheet->AddPage(page);
        ASSERT_TRUE(sheet->Create());
    }
    void Click(CWnd* page, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(id));
        ASSERT_TRUE(button);
        button->click();
    }

    static CResourceLibrary* s_library;
    std::unique_ptr<CPropertySheet> sheet;
    QStringList boxes;
};
CResourceLibrary* RoutingPagesTest::s_library = nullptr;

TEST(RoutingTimeValues, BetweenSlicesAndThePage)
{
    using Page = CRoutingRecordPropertiesTimelyConditions;
    // Seven whole days: every day, no window, and back.
    RoutingTimeValues v = Page::ValuesOf(Slices({0, 1, 2, 3, 4, 5, 6}, 0, 1440));
    EXPECT_EQ(v.DaysCheck, 0);
    EXPECT_EQ(v.WindowCheck, 0);
    EXPECT_TRUE(RoutingRecordTimeSlicesEqual(Page::SlicesOf(v, 5), Slices({0, 1, 2, 3, 4, 5, 6}, 0, 1440)));
    for (const TimeSliceRecord& s : Page::SlicesOf(v, 5))
        EXPECT_TRUE(s.StartMinOfDay == 0 && s.EndMinOfDay == 1440 && s.RoutedNumbersEntryID == 5);

    // Weekdays in office hours.
    v = Page::ValuesOf(Slices({1, 2, 3, 4, 5}, 480, 1020));
    EXPECT_EQ(v.DaysCheck, 1);
    EXPECT_EQ(v.WindowCheck, 1);
    EXPECT_TRUE(v.Day1 && v.Day5 && !v.Day0 && !v.Day6);
    EXPECT_EQ(v.Start.time(), QTime(8, 0));
    EXPECT_EQ(v.End.time(), QTime(17, 0));
    std::list<TimeSliceRecord> back = Page::SlicesOf(v, 0);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back.front().DayOfWeek, 1);
    EXPECT_EQ(back.front().StartMinOfDay, 480);
    EXPECT_EQ(back.front().EndMinOfDay, 1020);

    // A window to midnight ends the day.
    v.Start = MinuteOfDayToTime(1320);
    v.End = MinuteOfDayToTime(0);
    back = Page::SlicesOf(v, 0);
    EXPECT_EQ(back.front().EndMinOfDay, 1440);

    // Selected days with none checked: no slice at all.
    RoutingTimeValues none;
    none.DaysCheck = 1;
    EXPECT_TRUE(Page::SlicesOf(none, 0).empty());

    // What the page can show.
    EXPECT_TRUE(Page::CanShow({}));
    EXPECT_TRUE(Page::CanShow(Slices({1, 3}, 60, 120)));
    std::list<TimeSliceRecord> twoWindows = Slices({1}, 60, 120);
    twoWindows.push_back(TimeSliceRecord{0, 0, 2, 600, 700});
    EXPECT_FALSE(Page::CanShow(twoWindows));
    EXPECT_FALSE(Page::CanShow(Slices({1, 1}, 60, 120))) << "a day twice";
}

TEST_F(RoutingPagesTest, TimePageRefusesAnInvertedWindowAndAcceptsOneToMidnight)
{
    RoutingRecord record;
    InitRoutingRecord(&record);
    record.TimeSlices = Slices({1, 2}, 1320, 1440);
    auto* page = new CRoutingRecordPropertiesTimelyConditions;
    page->Initialise(&record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(page));
    EXPECT_TRUE(page->UpdateData(TRUE)) << "22:00 to 00:00";
    EXPECT_TRUE(boxes.isEmpty());
    RoutingTimeValues inverted = page->Values();
    inverted.Start = MinuteOfDayToTime(1020);
    inverted.End = MinuteOfDayToTime(480);
    page->Load(inverted);
    EXPECT_FALSE(page->UpdateData(TRUE));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("The time window is empty: its end must be later than its start."));
    page->Load(page->Values());
}

TEST_F(RoutingPagesTest, TimePageKeepsSlicesItCouldNotShowOrNeverShowed)
{
    RoutingRecord record;
    InitRoutingRecord(&record);
    record.TimeSlices = Slices({1}, 60, 120);
    record.TimeSlices.push_back(TimeSliceRecord{0, 0, 2, 600, 700});
    const auto kept = record.TimeSlices;

    CRoutingRecordPropertiesTimelyConditions never;
    never.Initialise(&record, nullptr);
    never.Store(&record);
    EXPECT_EQ(record.TimeSlices.size(), kept.size()) << "a tab never shown keeps the slices";

    auto* page = new CRoutingRecordPropertiesTimelyConditions;
    page->Initialise(&record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(page));
    auto* note = page->GetDlgItemWidget(IDC_ROUTING_TIME_NOTE);
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isHidden()) << "the page says it cannot show them";
    ASSERT_TRUE(page->UpdateData(TRUE));
    page->Store(&record);
    EXPECT_TRUE(RoutingRecordTimeSlicesEqual(record.TimeSlices, kept)) << "unchanged: untouched";

    // A change on the page writes what it shows.
    Click(page, IDC_ROUTING_DAYS_CHECK);
    ASSERT_TRUE(page->UpdateData(TRUE));
    page->Store(&record);
    EXPECT_FALSE(RoutingRecordTimeSlicesEqual(record.TimeSlices, kept));
}

TEST_F(RoutingPagesTest, TypePageBlockingAndTheNoPrefixText)
{
    RoutingRecord record;
    InitRoutingRecord(&record);
    record.NumberFilter = L"0049*";
    record.Prefix = L"0";
    record.Retries = 3;
    auto* page = new CRoutingRecordPropertiesType;
    page->Initialise(&record);
    ASSERT_NO_FATAL_FAILURE(Show(page));
    EXPECT_TRUE(page->GetDlgItem(IDC_ROUTING_PRIORITY)->IsWindowEnabled());
    Click(page, IDC_ROUTING_BLOCK);
    EXPECT_FALSE(page->GetDlgItem(IDC_ROUTING_PRIORITY)->IsWindowEnabled());
    EXPECT_TRUE(page->GetDlgItem(IDC_ROUTING_BLOCK_FILTER)->IsWindowEnabled());
    page->SetDlgItemText(IDC_ROUTING_BLOCK_FILTER, L"0900*");
    ASSERT_TRUE(page->UpdateData(TRUE));
    page->Store(&record);
    EXPECT_FALSE(record.GrantAccess);
    EXPECT_TRUE(record.NoFurtherRetries);
    EXPECT_EQ(record.Retries, 0);
    EXPECT_TRUE(record.Prefix.IsEmpty());
    EXPECT_EQ(record.NumberFilter, CString(L"0900*"));

    for (const wchar_t* typed : {L"<none>", L"<NONE>", L"  <None> "}) {
        RoutingRecord routed;
        InitRoutingRecord(&routed);
        routed.Prefix = L"9";
        page->Initialise(&routed);
        auto* prefix = qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_ROUTING_PREFIX));
        ASSERT_TRUE(prefix && prefix->lineEdit());
        prefix->lineEdit()->selectAll();
        prefix->lineEdit()->insert(CString(typed).q());
        ASSERT_TRUE(page->UpdateData(TRUE));
        page->Store(&routed);
        EXPECT_TRUE(routed.Prefix.IsEmpty()) << CString(typed).q().toStdString();
        EXPECT_FALSE(routed.NoFurtherRetries);
    }
    // What the page shows otherwise than stored ("*" and "" as <none>, a prefix with blanks, the
    // retries of a blocking record) is stored again as it was unless it is edited.
    const struct {
        BOOL grant;
        const wchar_t* prefix;
        int retries;
        BOOL noFurther;
    } stored[] = {{TRUE, L"*", 2, TRUE}, {TRUE, L" 0 ", 0, TRUE}, {TRUE, L"", 1, FALSE}, {FALSE, L"9", 3, FALSE}};
    for (const auto& c : stored) {
        RoutingRecord kept;
        InitRoutingRecord(&kept);
        kept.GrantAccess = c.grant;
        kept.Prefix = c.prefix;
        kept.Retries = c.retries;
        kept.NoFurtherRetries = c.noFurther;
        kept.NumberFilter = L"0**";
        const RoutingRecord before = kept;
        page->Initialise(&kept);
        ASSERT_TRUE(page->UpdateData(TRUE));
        page->Store(&kept);
        EXPECT_EQ(kept.Prefix, before.Prefix) << CString(c.prefix).q().toStdString();
        EXPECT_EQ(kept.Retries, before.Retries);
        EXPECT_EQ(kept.NoFurtherRetries, before.NoFurtherRetries);
        EXPECT_EQ(kept.NumberFilter, before.NumberFilter);
        EXPECT_EQ(kept.GrantAccess, before.GrantAccess);
    }
    // A stored priority out of range is kept as nobody changed it; a typed one is refused on the
    // page. A stored text longer than its control's limit is kept whole, as nobody edited it.
    for (int priority : {32768, -1}) {
        RoutingTypeValues v;
        v.RouteFilter = L"00*";
        v.Priority = priority;
        page->Load(v);
        EXPECT_TRUE(page->UpdateData(TRUE)) << priority;
        EXPECT_EQ(page->Values().Priority, priority);
        page->SetDlgItemText(IDC_ROUTING_PRIORITY, L"-5");
        EXPECT_FALSE(page->UpdateData(TRUE)) << priority;
    }
    RoutingTypeValues v;
    v.RouteFilter = CString(QString(31, u'1'));
    v.Prefix = CString(QString(51, u'2'));
    v.Retries = 40000;
    page->Load(v);
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(page->Values().RouteFilter.GetLength(), kRoutingFilterMax + 1);
    EXPECT_EQ(page->Values().Prefix.GetLength(), 51);
    EXPECT_EQ(page->Values().Retries, 40000);
}

// The store keeps a filter's prefix only: a typed filter whose stored form would mean something
// else is refused on the page, naming the field and why, so that nothing typed is lost without a
// word; a filter as loaded is kept, and an accepted one is taken in the form a read shows.
TEST_F(RoutingPagesTest, TypePageRefusesAFilterTheStoreWouldCut)
{
    RoutingRecord record;
    InitRoutingRecord(&record);
    record.NumberFilter = L"71*";
    auto* page = new CRoutingRecordPropertiesType;
    page->Initialise(&record);
    ASSERT_NO_FATAL_FAILURE(Show(page));
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const struct {
        int control;
        const wchar_t* typed;
        bool kept;
        const wchar_t* taken; // the value taken, or the reason's words
    } cases[] = {
        {IDC_ROUTING_ROUTE_FILTER, L"71*1", false, L"only once, at its end"},
        {IDC_ROUTING_ROUTE_FILTER, L"sip:alice@example.com x", false, L"no blanks"},
        {IDC_ROUTING_ROUTE_FILTER, L"sip:*.example.com", false, L"whole user part"},
        {IDC_ROUTING_ROUTE_FILTER, L"711*", true, L"711*"},
        {IDC_ROUTING_ROUTE_FILTER, L" 711", true, L"711*"},
        {IDC_ROUTING_ROUTE_FILTER, L"sip:*@example.com", true, L"sip:*@example.com"},
        {IDC_ROUTING_ROUTE_FILTER, L"@*.example.com", true, L"sip:*@*.example.com"},
        {IDC_ROUTING_ROUTE_FILTER, L"  sip:user@x", true, L"sip:user@x"},
        {IDC_ROUTING_BLOCK_FILTER, L"0900*5", false, L"only once, at its end"},
        {IDC_ROUTING_BLOCK_FILTER, L"0900*", true, L"0900*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.typed).q().toStdString());
        if (c.control == IDC_ROUTING_BLOCK_FILTER)
            Click(page, IDC_ROUTING_BLOCK);
        // Typed, as the administrator does: a text set by the page itself counts as loaded.
        auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(c.control));
        ASSERT_TRUE(edit);
        edit->selectAll();
        edit->insert(CString(c.typed).q());
        boxes.clear();
        EXPECT_EQ(page->UpdateData(TRUE) != FALSE, c.kept);
        EXPECT_EQ(boxes.size(), c.kept ? 0 : 1);
        if (!c.kept && !boxes.isEmpty()) {
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"Number filter\""))) << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains(CString(c.taken).q())) << boxes[0].toStdString();
        }
        if (c.kept) {
            EXPECT_EQ(c.control == IDC_ROUTING_ROUTE_FILTER ? page->Values().RouteFilter : page->Values().BlockFilter, CString(c.taken));
        }
        edit->selectAll();
        edit->insert(QStringLiteral("71*"));
    }
}

TEST_F(RoutingPagesTest, SourcePageUserExcludesGroupAndLocation)
{
    RoutingRecord record;
    InitRoutingRecord(&record);
    record.GroupRestriction = 4;
    record.LocationRestriction = 5;
    auto* page = new CRoutingRecordPropSourcePage;
    page->Initialise(&record, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(page));
    EXPECT_TRUE(page->IsDlgButtonChecked(IDC_ROUTING_GROUP_CHECK));
    Click(page, IDC_ROUTING_USER_CHECK);
    EXPECT_FALSE(page->IsDlgButtonChecked(IDC_ROUTING_GROUP_CHECK));
    EXPECT_FALSE(page->IsDlgButtonChecked(IDC_ROUTING_LOCATION_CHECK));
    EXPECT_TRUE(page->GetDlgItem(IDC_ROUTING_USER)->IsWindowEnabled());
    Click(page, IDC_ROUTING_LOCATION_CHECK);
    EXPECT_FALSE(page->IsDlgButtonChecked(IDC_ROUTING_USER_CHECK));
    ASSERT_TRUE(page->UpdateData(TRUE));
    page->Store(&record);
    EXPECT_EQ(record.UserRestriction, 0);
    EXPECT_EQ(record.GroupRestriction, 0);
}

} // namespace
