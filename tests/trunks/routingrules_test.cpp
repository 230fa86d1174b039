// The rules of routing records: the duplicate test on a trunk group's list, day names, minutes of
// the day and the time controls' values in two time zones, and the locale's time format.
#include "platform/res/resourcelibrary.h"
#include "trunks/routingrules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Starts from InitRoutingRecord's defaults, which here must leave at least one time slice: a later
// case changes TimeSlices.back(). Group, filter and prefix are then fixed, so two records built
// with the same arguments differ only where a test changes them.
RoutingRecord Route(const wchar_t* filter, const wchar_t* prefix = L"0")
{
    RoutingRecord r;
    InitRoutingRecord(&r);
    r.PortBundleID = 3;
    r.NumberFilter = filter;
    r.Prefix = prefix;
    return r;
}

// Runs the block with the process's time zone set to zone, then restores it.
template <typename F> void InZone(const char* zone, F&& block)
{
    const QByteArray old = qgetenv("TZ");
    // An unset TZ and an empty one are different settings to the C library, so this is kept apart
    // from the value; both are read before TZ is overwritten.
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // The C library holds its own copy of the zone rules, and tzset() makes it read TZ again; the
    // same is needed after the restore.
    tzset();
    block();
    if (had)
        qputenv("TZ", old);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace

TEST(RoutingDuplicates, Cases)
{
    const RoutingRecord stored = Route(L"sip:*@example.com", L"a");
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything and work on
        // their argument alone.
        void (*change)(RoutingRecord&);
        bool duplicate;
    };
    const Case cases[] = {
        {"equal", [](RoutingRecord&) {}, true},
        {"filter in other letter case", [](RoutingRecord& r) { r.NumberFilter = L"sip:*@EXAMPLE.COM"; }, true},
        {"filter the store holds alike", [](RoutingRecord& r) { r.NumberFilter = L"sip:example.com"; }, true},
        {"prefix in other letter case", [](RoutingRecord& r) { r.Prefix = L"A"; }, true},
        {"description", [](RoutingRecord& r) { r.Description = L"other"; }, true},
        {"enabled", [](RoutingRecord& r) { r.Enabled = FALSE; }, true},
        {"restrictions", [](RoutingRecord& r) { r.UserRestriction = 4; r.GroupRestriction = 5; r.SourceNumberRestriction = L"1"; }, true},
        {"priority", [](RoutingRecord& r) { r.Priority = 1; }, false},
        {"trunk group", [](RoutingRecord& r) { r.PortBundleID = 4; }, false},
        {"1439 against 1440", [](RoutingRecord& r) { r.TimeSlices.back().EndMinOfDay = 1439; }, false},
        {"slices in another order", [](RoutingRecord& r) { r.TimeSlices.reverse(); }, true},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so changes don't add up from one case to the next.
        RoutingRecord candidate = stored;
        c.change(candidate);
        // The first entry differs in filter and prefix, so a duplicate is found only if the search
        // goes on to the second.
        const std::vector<RoutingRecord> list{Route(L"0*"), stored};
        EXPECT_EQ(IsDuplicateRoutingRecord(&candidate, &list, nullptr), c.duplicate ? TRUE : FALSE) << c.what;
    }
}

TEST(RoutingDuplicates, DeletedEditedAndSliceless)
{
    RoutingRecord stored = Route(L"0049*", L"a");
    RoutingRecord candidate = Route(L"0049*", L"A");
    std::vector<RoutingRecord> list{stored};
    // Only this flag changes between the two calls, so the different results come from it alone.
    list[0].Deleted = TRUE;
    EXPECT_FALSE(IsDuplicateRoutingRecord(&candidate, &list, nullptr)) << "a deleted entry does not count";
    list[0].Deleted = FALSE;
    EXPECT_TRUE(IsDuplicateRoutingRecord(&candidate, &list, nullptr));
    // Editing: the entry itself, unchanged, is not its own duplicate; a second equal entry is.
    EXPECT_FALSE(IsDuplicateRoutingRecord(&list[0], &list, &list[0]));
    // Growing the vector can move its entries, so the calls below take their addresses anew. The
    // third argument excludes one entry by its place, not by its content: both entries are equal,
    // and each still finds the other.
    list.push_back(stored);
    EXPECT_TRUE(IsDuplicateRoutingRecord(&list[0], &list, &list[0]));
    EXPECT_TRUE(IsDuplicateRoutingRecord(&list[1], &list, &list[1]));

    RoutingRecord none = Route(L"0049*", L"a");
    none.TimeSlices.clear();
    std::vector<RoutingRecord> sliceless{none};
    // No entry is excluded here, so the FALSE for a record against its own copy comes from the
    // empty slices.
    EXPECT_FALSE(IsDuplicateRoutingRecord(&none, &sliceless, nullptr)) << "records without slices are never equal";
    EXPECT_FALSE(IsDuplicateRoutingRecord(nullptr, &list, nullptr));
    EXPECT_FALSE(IsDuplicateRoutingRecord(&candidate, nullptr, nullptr));
}

TEST(RoutingDayNames, FromTheResourceLibrary)
{
    // release() gives up ownership and the static pointer keeps the library loaded to the end of
    // the process.
    static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    ASSERT_NE(library, nullptr);
    // The names are looked up in the current library, so it is set before the first lookup and
    // reset at the end of the test.
    CResourceLibrary::SetCurrent(library);
    // The first number is the day, with 0 for Sunday and 6 for Saturday; 0 to 1440 is the whole
    // day.
    std::vector<TimeSliceItem> items{{0, 0, 1440, {}}, {1, 0, 1440, {}}, {6, 0, 1440, {}}};
    EXPECT_EQ(SetTimeSliceDayNames(&items, &RoutingDayNameIds()), 1);
    EXPECT_EQ(items[0].Text, CString(L"Sunday"));
    EXPECT_EQ(items[1].Text, CString(L"Monday"));
    EXPECT_EQ(items[2].Text, CString(L"Saturday"));
    // The items run Sunday, Monday, Saturday, but the text puts Sunday last.
    EXPECT_EQ(FormatCodeListText(&items), CString(L"Monday, Saturday, Sunday"));
    std::vector<TimeSliceItem> none;
    // An empty list counts as success; only a null list or null ids give 0.
    EXPECT_EQ(SetTimeSliceDayNames(&none, &RoutingDayNameIds()), 1);
    EXPECT_EQ(SetTimeSliceDayNames(nullptr, &RoutingDayNameIds()), 0);
    EXPECT_EQ(SetTimeSliceDayNames(&items, nullptr), 0);
    CResourceLibrary::SetCurrent(nullptr);
}

TEST(RoutingMinutes, EveryMinuteRoundTripsInTwoZones)
{
    for (const char* zone : {"Europe/Berlin", "UTC", "America/New_York"}) {
        InZone(zone, [zone] {
            // 1440, the end of the day, falls on the same time as 0 and comes back as 0, so the
            // loop below stops at 1439.
            EXPECT_EQ(MinuteOfDayToTime(0), MinuteOfDayToTime(1440)) << zone;
            EXPECT_EQ(TimeToMinuteOfDay(MinuteOfDayToTime(1440)), 0) << zone;
            for (int minute = 0; minute < 1440; ++minute) {
                const QDateTime t = MinuteOfDayToTime(minute);
                // A failed ASSERT leaves only the lambda, so InZone still restores TZ and the next
                // zone is still tried.
                ASSERT_EQ(TimeToMinuteOfDay(t), minute) << zone;
                // What a time control shows: the local clock time.
                ASSERT_EQ(t.toLocalTime().time(), QTime(minute / 60, minute % 60)) << zone;
            }
        });
    }
    // The moment itself lies an hour apart in Berlin and in UTC: the value is local time.
    qint64 berlin = 0, utc = 0;
    // 480 is 08:00. In January 1970 Berlin was one hour ahead of UTC, so its 08:00 was 07:00 UTC,
    // 3600 seconds earlier.
    InZone("Europe/Berlin", [&] { berlin = MinuteOfDayToTime(480).toSecsSinceEpoch(); });
    InZone("UTC", [&] { utc = MinuteOfDayToTime(480).toSecsSinceEpoch(); });
    EXPECT_EQ(utc - berlin, 3600);
    EXPECT_EQ(utc, 864000 + 480 * 60) << "ten days after 1970-01-01";
}

TEST(RoutingMinutes, TimeFormatFollowsTheLocale)
{
    struct Case {
        const char* locale;
        const char* format;
        int minute;
        const wchar_t* text;
    };
    // 1020 is 17 * 60, so one value reads "05:00 PM" in one locale and "17.00" in another.
    for (const Case& c : {Case{"de_DE", "HH:mm", 480, L"08:00"}, Case{"en_US", "hh:mm AP", 1020, L"05:00 PM"},
                          Case{"fi_FI", "HH.mm", 1020, L"17.00"}}) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(RoutingTimeFormat(locale), QString::fromLatin1(c.format)) << c.locale;
        EXPECT_EQ(FormatRoutingMinute(c.minute, locale), CString(c.text)) << c.locale;
    }
    QString format;
    // The inner call finishes before the outer one starts and both get the same string; the check
    // sees what is left after both.
    TimeToMinuteOfDay(MinuteOfDayToTime(5, &format), &format);
    EXPECT_EQ(format, RoutingTimeFormat());
}
