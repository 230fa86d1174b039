// The users list's cells, images and size order as tables over rows made here, and the owners of
// forwarding targets.
#include "store/userrecords.h"
#include "users/forwardingnamemap.h"
#include "users/userfolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

namespace {

// A row whose texts live in the test's strings.
struct Row {
    // The record holds bare pointers, so the braces start it with null texts and zero numbers, and
    // the constructor points two of them into the strings below. The pointers hold only while
    // those strings keep their buffers: after assigning a new text a test must set the pointer
    // again, and a copied Row would still point into the first one.
    UserListRecord r{};
    std::wstring name = L"Anna", numbers = L"100, 101", fwd = L"200";
    Row()
    {
        r.Name = name.data();
        r.InternalNumbers = numbers.data();
    }
};

// The texts differ from each other so that a cell shows which one was picked. The lock column
// answers whether the user is unlocked, hence "Yes" for unlocked and "No" for locked.
CUserFolder::CellContext Context()
{
    CUserFolder::CellContext c;
    c.serverLoginMask = 0x02;
    c.unlocked = L"Yes";
    c.locked = L"No";
    c.voicemail = L"Voicemail";
    return c;
}

// Copies the text into a QString while scratch is still alive, since a composed cell may point
// into it. A null result becomes "<null>", which keeps "no such column" apart from a cell that is
// merely empty.
QString Cell(const UserListRecord& r, int column, const CUserFolder::CellContext& c = Context())
{
    CString scratch;
    LPCWSTR text = CUserFolder::CellText(r, column, c, &scratch);
    return text ? QString::fromWCharArray(text) : QStringLiteral("<null>");
}

} // namespace

TEST(UserFolderCells, NumbersLongerThan144ShowEllipsis)
{
    // 144 is the longest text still shown whole and 145 the first replaced. The text is not cut:
    // 145 digits give just "...". Length 0 must stay empty.
    for (int length : {0, 1, 144, 145, 400}) {
        Row row;
        row.numbers = std::wstring(static_cast<size_t>(length), L'1');
        // The assignment above may have moved the buffer, so the pointers set by the constructor
        // are renewed.
        row.r.InternalNumbers = row.numbers.data();
        row.r.PublicNumbers = row.numbers.data();
        const QString expected = length > 144 ? QStringLiteral("...") : QString::fromStdWString(row.numbers);
        EXPECT_EQ(Cell(row.r, CUserFolder::ColInternalNumbers), expected) << length;
        EXPECT_EQ(Cell(row.r, CUserFolder::ColPublicNumbers), expected) << length;
    }
}

TEST(UserFolderCells, LoginTimeInParenthesesOutsideTheDeviceMask)
{
    // The mask compared with the devices is the row's own unless its bit 0 is set, when the
    // server's 0x02 takes its place. For row mask 0x05 and devices 0x02, the row's own mask would
    // give 0x05 & 0x02 = 0 and parentheses; the server's gives 0x02 & 0x02 = 0x02 and a plain
    // time.
    struct Case {
        int loggedIn, year;
        BYTE rowMask, devices;
        int conference;
        const char* shape; // "no", "plain" or "paren"
    } cases[] = {
        {0, 0, 0x02, 0x02, 0, "no"},
        {1, 0, 0x02, 0x02, 0, "no"},       // logged on without a time
        {1, 2026, 0x02, 0x02, 0, "plain"},  // a device within the row's mask
        {1, 2026, 0x04, 0x02, 0, "paren"},  // only outside it
        {1, 2026, 0x04, 0x02, 1, "plain"},  // never for a conference user
        {1, 2026, 0x05, 0x02, 0, "plain"},  // bit 0: the server's mask (0x02) decides
        {1, 2026, 0x03, 0x04, 0, "paren"},
    };
    for (const Case& c : cases) {
        Row row;
        row.r.LoggedIn = c.loggedIn;
        // The year alone tells whether there is a time: with year 0 the cell reads "No" although
        // month, day and hour are filled in.
        row.r.LoginYear = c.year;
        row.r.LoginMonth = 3;
        row.r.LoginDay = 4;
        row.r.LoginHour = 5;
        row.r.LoginMinute = 6;
        row.r.LoginSecond = 7;
        row.r.LoginDeviceType = c.rowMask;
        row.r.LoggedInDevicesClient = c.devices;
        row.r.ConferenceUser = c.conference;
        const QString text = Cell(row.r, CUserFolder::ColLoginTime);
        const std::string shape = c.shape;
        if (shape == "no") {
            EXPECT_EQ(text, QStringLiteral("No"));
        } else {
            // Only the parentheses and the time of day are checked, because the form of the date
            // is left open here. The time must appear in both shapes.
            EXPECT_EQ(text.startsWith(u'(') && text.endsWith(u')'), shape == "paren") << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("05:06:07"))) << text.toStdString();
        }
    }
}

TEST(UserFolderCells, ColumnsOfARow)
{
    Row row;
    std::wstring location = L"Berlin", sip = L"anna@pbx", devices = L"Lintra.exe:v7.0", busy = L"300";
    row.r.Location = location.data();
    row.r.SIPUserID = sip.data();
    row.r.Devices = devices.data();
    row.r.DefaultFwdNumber = row.fwd.data();
    row.r.BusyFwdNumber = busy.data();
    // No number is set for this case, so the voicemail flag alone has to produce the text.
    row.r.NoAnswerFwdToVoicemail = 1;
    // 9 * 1024 + 5 is 9221 bytes, a little over 9 KB: the five bytes must not round it up to 10.
    row.r.FileSize = 9 * 1024 + 5;
    CUserFolder::CellContext context = Context();
    // The first entry belongs to the default forwarding. The empty ones mean that no owner was
    // found, which makes the busy cell fall back to its number. The context keeps only a pointer,
    // so the array has to outlive the calls below.
    const std::array<CString, 3> names = {CString(L"Bernd"), CString(), CString()};
    context.fwdNames = &names;

    EXPECT_EQ(Cell(row.r, CUserFolder::ColName, context), QStringLiteral("Anna"));
    EXPECT_EQ(Cell(row.r, CUserFolder::ColLocation, context), QStringLiteral("Berlin"));
    EXPECT_EQ(Cell(row.r, CUserFolder::ColRightsProfile, context), QString()) << "a null text shows empty";
    EXPECT_EQ(Cell(row.r, CUserFolder::ColDevices, context), QString()) << "devices only while logged on";
    row.r.LoggedIn = 1;
    EXPECT_EQ(Cell(row.r, CUserFolder::ColDevices, context), QStringLiteral("Lintra.exe:v7.0"));
    EXPECT_EQ(Cell(row.r, CUserFolder::ColFwdDefault, context), QStringLiteral("Bernd")) << "the target's owner";
    EXPECT_EQ(Cell(row.r, CUserFolder::ColFwdNoAnswer, context), QStringLiteral("Voicemail"));
    EXPECT_EQ(Cell(row.r, CUserFolder::ColFwdBusy, context), QStringLiteral("300")) << "no owner: the number";
    EXPECT_EQ(Cell(row.r, CUserFolder::ColSipUserId, context), QStringLiteral("anna@pbx"));
    EXPECT_EQ(Cell(row.r, CUserFolder::ColLocked, context), QStringLiteral("Yes"));
    row.r.Locked = 1;
    EXPECT_EQ(Cell(row.r, CUserFolder::ColLocked, context), QStringLiteral("No"));
    EXPECT_EQ(Cell(row.r, CUserFolder::ColFileSize, context), QStringLiteral("9 KB"));
    // ColumnCount lies one past the last column and has no text, not even an empty one.
    EXPECT_EQ(Cell(row.r, CUserFolder::ColumnCount, context), QStringLiteral("<null>"));
}

TEST(UserFolderImages, ByFaxTypeLockAndLogOn)
{
    // Each fax type from 0 to 2 has three images in the order logged on, logged off, locked,
    // starting at 4. The lock outweighs the log-on: type 2, locked, gives 4 + 2 * 3 + 2 = 12 in
    // both log-on states. A type outside that range gives 4 whatever the lock says, as the rows
    // with 3 and -1 show.
    struct Case {
        int faxType, locked, loggedIn, image;
    } cases[] = {
        {0, 0, 1, 4}, {0, 0, 0, 5}, {0, 1, 1, 6}, {0, 1, 0, 6},  {1, 0, 1, 7},  {1, 0, 0, 8},  {1, 1, 0, 9},
        {1, 1, 1, 9}, {2, 0, 1, 10}, {2, 0, 0, 11}, {2, 1, 1, 12}, {2, 1, 0, 12}, {3, 1, 0, 4}, {-1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        Row row;
        row.r.FaxType = c.faxType;
        row.r.Locked = c.locked;
        row.r.LoggedIn = c.loggedIn;
        EXPECT_EQ(CUserFolder::ImageOf(row.r), c.image) << c.faxType << c.locked << c.loggedIn;
    }
}

TEST(UserFolderSort, SizesCompareByKilobytes)
{
    // No root and no server: the calls below must manage without either, the comparisons working
    // from the two texts alone.
    CUserFolder folder(nullptr, nullptr, 0, -1);
    int result = 0;
    // Compared as text "10 KB" would come before "9 KB", as '1' is less than '9'. The return value
    // says whether the folder decided the order, the result says how.
    EXPECT_TRUE(folder.CompareCells(CUserFolder::ColFileSize, L"9 KB", L"10 KB", &result));
    EXPECT_LT(result, 0);
    EXPECT_TRUE(folder.CompareCells(CUserFolder::ColFileSize, L"1000 KB", L"999 KB", &result));
    EXPECT_GT(result, 0);
    EXPECT_FALSE(folder.CompareCells(CUserFolder::ColFileSize, L"9 MB", L"10 KB", &result)) << "left to the default order";
    EXPECT_FALSE(folder.CompareCells(CUserFolder::ColName, L"9 KB", L"10 KB", &result));
    LPCWSTR text = nullptr;
    // The value belongs to no listed item, so the call has to answer FALSE instead of using it as
    // one.
    EXPECT_FALSE(folder.GetResultText(0, 12345, &text)) << "an item not in the list";
}

TEST(ForwardingNameMap, DigitBoundaries)
{
    // A number is found only as a whole run between boundaries: "12" is not found inside "112" or
    // "012", but is in "*12#", where the signs end the run. Leading zeros therefore count, and an
    // empty number has no owner. The twenty-digit number exceeds a signed 64-bit integer and must
    // still match exactly, while its last nineteen digits must not.
    struct Case {
        const wchar_t* numbers;
        const wchar_t* number;
        bool found;
    } cases[] = {
        {L"112, 120", L"12", false}, {L"1, 12", L"12", true},     {L"100, 101", L"101", true},
        {L"100, 101", L"10", false}, {L"*12#", L"12", true},      {L"100", L"", false},
        {L"100, +4930", L"+4930", true}, {L"100", L"999", false},  {L"012", L"12", false},
        {L"12345678901234567890", L"12345678901234567890", true}, {L"12345678901234567890", L"2345678901234567890", false},
    };
    for (const Case& c : cases) {
        // A new map for each case keeps the numbers of earlier cases from being found.
        CForwardingNameMap map;
        map.Add(c.numbers, L"Anna");
        const wchar_t* owner = map.Resolve(c.number);
        EXPECT_EQ(owner != nullptr, c.found) << QString::fromWCharArray(c.numbers).toStdString() << " / "
                                             << QString::fromWCharArray(c.number).toStdString();
        if (owner) {
            EXPECT_EQ(QString::fromWCharArray(owner), QStringLiteral("Anna"));
        }
    }
}

TEST(ForwardingNameMap, FirstOwnerWinsAndUsersComeBeforeGroups)
{
    CForwardingNameMap map;
    map.Add(L"100, 200", L"Anna");
    map.Add(L"200", L"Bernd");
    // Nothing in the call marks this as a group. Only the order of the calls gives users
    // precedence, so whoever fills the map must add the users first.
    map.Add(L"200, 300", L"Sales"); // a group, entered after the users
    EXPECT_EQ(QString::fromWCharArray(map.Resolve(L"200")), QStringLiteral("Anna"));
    EXPECT_EQ(QString::fromWCharArray(map.Resolve(L"300")), QStringLiteral("Sales"));
    map.Clear();
    EXPECT_EQ(map.Resolve(L"100"), nullptr);
    // Filled again after a clear, as a reload does, with numbers out of order: the new owners,
    // the first of a number winning, none of the old.
    map.Add(L"300", L"Carla");
    map.Add(L"100", L"Dora");
    // Precedence is settled number by number: Emil loses 300 to Carla but still gets 50 from the
    // same call.
    map.Add(L"300, 50", L"Emil");
    EXPECT_EQ(QString::fromWCharArray(map.Resolve(L"300")), QStringLiteral("Carla"));
    EXPECT_EQ(QString::fromWCharArray(map.Resolve(L"100")), QStringLiteral("Dora"));
    EXPECT_EQ(QString::fromWCharArray(map.Resolve(L"50")), QStringLiteral("Emil"));
    // 200 was entered only before the clear.
    EXPECT_EQ(map.Resolve(L"200"), nullptr);
}
