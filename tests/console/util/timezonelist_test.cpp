/*
 * Checks the list of time zones under their Windows key names: its order, the bias and daylight
 * rules of chosen entries, lookup by key and lookup of the current zone. The tests share one list
 * from List(), and Entry() fetches a single zone from it by key. Tests of the current zone switch
 * TZ through ScopedTz, so they also show that the lookup follows the setting at the time of the
 * call.
 */
#include "console/util/timezonelist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace {

std::wstring TzW(const CString& s) { return s.ToStdWString(); }

// Sets TZ for the length of a test and puts the old value back.
class ScopedTz {
public:
    // Keeps whether TZ was set apart from its value, so that an unset variable is unset again and
    // not left empty. tzset makes the C library read the new value.
    explicit ScopedTz(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTz()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Built on first use and kept until the program ends, so references into it stay valid between
// calls.
const CTimeZoneList& List()
{
    static CTimeZoneList list;
    return list;
}

const TimeZoneEntry& Entry(const wchar_t* key)
{
    int index = -1;
    EXPECT_TRUE(List().FindByName(key, &index)) << key;
    // A missing key has already been reported by the line above; falling back to the first entry
    // avoids an index of -1, for which operator[] might throw.
    return List()[index < 0 ? 0 : index];
}

} // namespace

TEST(TimeZoneList, SortedWestToEastWithUniqueKeys)
{
    // Bias is the number of minutes to add to local time to get UTC, so it is positive in the west
    // and falls along the list. Entries with the same bias are ordered by key name.
    const CTimeZoneList& list = List();
    ASSERT_GT(list.GetCount(), 100);
    EXPECT_EQ(list[0].Tzi.Bias, 720);                       // UTC-12
    EXPECT_EQ(list[list.GetCount() - 1].Tzi.Bias, -840);    // UTC+14
    std::set<std::wstring> keys;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (i > 0) {
            EXPECT_GE(list[i - 1].Tzi.Bias, list[i].Tzi.Bias) << i;
            if (list[i - 1].Tzi.Bias == list[i].Tzi.Bias) {
                EXPECT_LT(TzW(list[i - 1].KeyName), TzW(list[i].KeyName)) << i;
            }
        }
        EXPECT_TRUE(keys.insert(TzW(list[i].KeyName)).second) << TzW(list[i].KeyName);
        EXPECT_FALSE(list[i].DisplayName.IsEmpty());
    }
    // Past the end the index operator throws, while GetAt reports false.
    EXPECT_THROW(list[list.GetCount()], std::out_of_range);
    TimeZoneEntry e;
    EXPECT_FALSE(list.GetAt(list.GetCount(), &e));
    EXPECT_FALSE(list.GetAt(-1, &e));
    ASSERT_TRUE(list.GetAt(0, &e));
    EXPECT_EQ(TzW(e.KeyName), TzW(list[0].KeyName));
}

struct TziCase {
    const wchar_t* key;
    LONG bias;
    LONG daylightBias;
    TimeZoneTransitionDate standardDate;
    TimeZoneTransitionDate daylightDate;
    const wchar_t* display;
};

TEST(TimeZoneList, TziFromTheZoneRules)
{
    // In a transition date the second number is the month, the third the weekday with 0 for
    // Sunday, the fourth the week of the month with 5 for the last, and the fifth the hour. The
    // year is 0 because the rule repeats. A zone without daylight saving has empty dates and no
    // daylight bias. The display text turns the sign round: -330 becomes UTC+05:30.
    const TziCase cases[] = {
        // Last Sunday of October 03:00 back to standard, last Sunday of March 02:00 into daylight.
        {L"W. Europe Standard Time", -60, -60, {0, 10, 0, 5, 3, 0, 0, 0}, {0, 3, 0, 5, 2, 0, 0, 0}, L"(UTC+01:00) Berlin"},
        // Southern hemisphere: first Sunday of April and of October.
        {L"AUS Eastern Standard Time", -600, -60, {0, 4, 0, 1, 3, 0, 0, 0}, {0, 10, 0, 1, 2, 0, 0, 0}, L"(UTC+10:00) Sydney"},
        {L"Tokyo Standard Time", -540, 0, {}, {}, L"(UTC+09:00) Tokyo"},
        {L"SA Pacific Standard Time", 300, 0, {}, {}, L"(UTC-05:00) Bogota"},
        {L"India Standard Time", -330, 0, {}, {}, L"(UTC+05:30) Kolkata"},
        {L"Dateline Standard Time", 720, 0, {}, {}, L"(UTC-12:00) Dateline Standard Time"},
    };
    for (const TziCase& c : cases) {
        const TimeZoneEntry& e = Entry(c.key);
        EXPECT_EQ(TzW(e.KeyName), c.key);
        EXPECT_EQ(e.Tzi.Bias, c.bias) << c.key;
        EXPECT_EQ(e.Tzi.StandardBias, 0) << c.key;
        EXPECT_EQ(e.Tzi.DaylightBias, c.daylightBias) << c.key;
        EXPECT_EQ(e.Tzi.StandardDate, c.standardDate) << c.key;
        EXPECT_EQ(e.Tzi.DaylightDate, c.daylightDate) << c.key;
        EXPECT_EQ(TzW(e.DisplayName), c.display);
        EXPECT_EQ(TzW(e.StandardName), c.key);
    }
    EXPECT_EQ(TzW(Entry(L"W. Europe Standard Time").DaylightName), L"W. Europe Daylight Time");
}

TEST(TimeZoneList, FindByNameMatchesTheKeyNameOnly)
{
    const CTimeZoneList& list = List();
    int index = 4711;
    ASSERT_TRUE(list.FindByName(L"Tokyo Standard Time", &index));
    EXPECT_EQ(TzW(list[index].KeyName), L"Tokyo Standard Time");
    // Display names, other letter case and IANA names do not match, and a miss leaves the index as
    // it was.
    for (const CString& miss : {list[index].DisplayName, CString(L"tokyo standard time"), CString(L"Asia/Tokyo"), CString()}) {
        int unchanged = 4711;
        EXPECT_FALSE(list.FindByName(miss, &unchanged)) << TzW(miss);
        EXPECT_EQ(unchanged, 4711);
    }
}

struct CurrentCase {
    const char* tz;
    const wchar_t* key;   // null: no entry matches
};

TEST(TimeZoneList, FindCurrentFollowsTheSystemZone)
{
    const CurrentCase cases[] = {
        {"Europe/Berlin", L"W. Europe Standard Time"},
        {"Europe/Amsterdam", L"W. Europe Standard Time"},   // not the key's own default place
        {"Asia/Tokyo", L"Tokyo Standard Time"},            // no daylight saving
        {"America/Bogota", L"SA Pacific Standard Time"},
        {"Australia/Sydney", L"AUS Eastern Standard Time"},
        {"Etc/UTC", L"UTC"},
        {"UTC", L"UTC"},                                   // aliases Qt's mapping does not know
        {"Asia/Kolkata", L"India Standard Time"},
        {"Europe/Kyiv", L"FLE Standard Time"},
    };
    const CTimeZoneList& list = List();
    for (const CurrentCase& c : cases) {
        // Lives for one pass of the loop, so TZ is restored before the next zone is set.
        ScopedTz tz(c.tz);
        int index = -1;
        ASSERT_TRUE(list.FindCurrent(&index)) << c.tz;
        EXPECT_EQ(TzW(list[index].KeyName), c.key) << c.tz;
        int injected = -1;
        // Passing the zone directly must lead to the same entry as reading it from the system.
        ASSERT_TRUE(list.FindCurrent(QTimeZone(c.tz), &injected)) << c.tz;
        EXPECT_EQ(injected, index);
    }
}

TEST(TimeZoneList, FindCurrentFailsForAZoneWithoutWindowsName)
{
    int index = 4711;
    EXPECT_FALSE(List().FindCurrent(QTimeZone(), &index));
    // A fixed offset of UTC+05:17, which belongs to no Windows zone.
    EXPECT_FALSE(List().FindCurrent(QTimeZone(5 * 3600 + 17 * 60), &index));
    EXPECT_EQ(index, 4711);
}

TEST(TimeZoneList, RulesOfTheGivenYear)
{
    const CTimeZoneList& list = List();
    TimeZoneEntry e;
    // The year picks the rules, so the same zone can differ from its entry in the shared list, as
    // the check at the end shows.
    ASSERT_TRUE(CTimeZoneList::MakeEntry(QTimeZone("Europe/Moscow"), 2010, &e));
    EXPECT_EQ(TzW(e.KeyName), L"Russian Standard Time");
    EXPECT_EQ(e.Tzi.Bias, -180);          // 2010: UTC+3 with daylight saving
    EXPECT_EQ(e.Tzi.DaylightBias, -60);
    EXPECT_EQ(e.Tzi.DaylightDate, (TimeZoneTransitionDate{0, 3, 0, 5, 2, 0, 0, 0}));
    EXPECT_EQ(e.Tzi.StandardDate, (TimeZoneTransitionDate{0, 10, 0, 5, 3, 0, 0, 0}));
    int index = -1;
    ASSERT_TRUE(list.FindByName(L"Russian Standard Time", &index));
    EXPECT_EQ(list[index].Tzi.DaylightBias, 0);   // today: no daylight saving
}
