// The user-list export: its rows, the narrowing options and the CSV file it writes.
#include "users/userlistexport.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes each row as name, number and kind between bars, from the top down, with "|x" added while
// it is checked. One comparison thus covers order, content and check marks.
std::vector<QString> Names(const CUserListExport& e)
{
    std::vector<QString> out;
    for (int i = 0; i < e.RowCount(); ++i)
        out.push_back(e.Row(i).Name.q() + QLatin1Char('|') + e.Row(i).Number.q() + QLatin1Char('|') +
                      QString::number(e.Row(i).Kind) + (e.Row(i).Selected ? QStringLiteral("|x") : QString()));
    return out;
}

// An unreadable file gives "<missing>", so it cannot pass for an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(UserListExport, EveryNumberMakesARowNewestOnTop)
{
    CUserListExport e;
    // "11, 12" makes two rows and the second text a third. From the second number on, the name
    // gets a count, as in "Anna (3)" for 0301. Numbers stay texts, with the leading zero kept and
    // two blanks put in front.
    e.Add(CString(L"Anna"), CString(L"desk"), {CString(L"11, 12"), CString(L"0301")}, CUserListExport::KindUser);
    e.Add(CString(L"Fax"), CString(), {CString(L"19"), CString()}, CUserListExport::KindFaxUser);
    // Without numbers there is nothing to list, so this user adds no row and MadeCount() stays at
    // 4.
    e.Add(CString(L"Nobody"), CString(), {CString(), CString()}, CUserListExport::KindUser);
    EXPECT_EQ(Names(e), (std::vector<QString>{"Fax|  19|2|x", "Anna (3)|  0301|1|x", "Anna (2)|  12|1|x", "Anna|  11|1|x"}));
    EXPECT_EQ(e.MadeCount(), 4);

    e.SetFirstOnly(TRUE);
    EXPECT_EQ(Names(e), (std::vector<QString>{"Fax|  19|2|x", "Anna|  11|1|x"}));
    e.SetFirstOnly(FALSE);
    // Rows that come back are put on top instead of in their former places, so Anna's second and
    // third numbers now stand above the fax.
    EXPECT_EQ(Names(e), (std::vector<QString>{"Anna (3)|  0301|1|x", "Anna (2)|  12|1|x", "Fax|  19|2|x", "Anna|  11|1|x"}));
}

TEST(UserListExport, GroupsToggleKeepsCheckMarksAndEachRowItsOwn)
{
    CUserListExport e;
    // A user and a group of the same name: toggling the groups moves only the group's rows.
    e.Add(CString(L"Sales"), CString(), {CString(L"20"), CString()}, CUserListExport::KindUser);
    e.Add(CString(L"Sales"), CString(), {CString(L"30, 31")}, CUserListExport::KindGroup);
    ASSERT_EQ(Names(e), (std::vector<QString>{"Sales (2)|  31|0|x", "Sales|  30|0|x", "Sales|  20|1|x"}));
    // Row indexes count from the top of the visible list, so 1 is the group's number 30.
    e.SetChecked(1, FALSE);  // the group's first number
    EXPECT_EQ(e.CheckedCount(), 2);

    e.SetIncludeGroups(FALSE);
    EXPECT_EQ(Names(e), (std::vector<QString>{"Sales|  20|1|x"}));
    e.SetIncludeGroups(TRUE);
    // The row for 30 returns unchecked, so a hidden row must keep its mark instead of starting
    // checked again.
    EXPECT_EQ(Names(e), (std::vector<QString>{"Sales (2)|  31|0|x", "Sales|  30|0", "Sales|  20|1|x"}));

    // Groups back while only first numbers are wanted: the group's second number stays out.
    e.SetIncludeGroups(FALSE);
    // Both options now hide the row for 31. Bringing the groups back lifts only one of them, and
    // the row returns when SetFirstOnly(FALSE) lifts the other.
    e.SetFirstOnly(TRUE);
    e.SetIncludeGroups(TRUE);
    EXPECT_EQ(Names(e), (std::vector<QString>{"Sales|  30|0", "Sales|  20|1|x"}));
    e.SetFirstOnly(FALSE);
    EXPECT_EQ(Names(e), (std::vector<QString>{"Sales (2)|  31|0|x", "Sales|  30|0", "Sales|  20|1|x"}));
}

TEST(UserListExport, FileBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("users.csv"));
    CUserListExport e;
    // The name has a quote, a semicolon and a letter beyond ASCII. In the file the quotes are
    // doubled, the semicolon stays inside the quoted field and the letter is written as UTF-8.
    e.Add(CString(L"Zo\u00eb \"Z\";x"), CString(L"say \"hi\""), {CString(L"11"), CString()}, CUserListExport::KindUser);
    e.Add(CString(L"Team"), CString(L"all"), {CString(L"30")}, CUserListExport::KindGroup);
    e.Choices().Path = CString(path);

    struct Case {
        int overwrite, header, descriptions;
        QByteArray expected;  // the whole file after this write, following the one before
    };
    const QByteArray header = "\"Name\";\"Number\";\"Description\"\r\n";
    const QByteArray described = "\"Team\";\"  30\";\"all\"\r\n\"Zo\xC3\xAB \"\"Z\"\";x\";\"  11\";\"say \"\"hi\"\"\"\r\n";
    // Without descriptions the third field is still written, but empty, so every line keeps three
    // fields.
    const QByteArray bare = "\"Team\";\"  30\";\"\"\r\n\"Zo\xC3\xAB \"\"Z\"\";x\";\"  11\";\"\"\r\n";
    const Case cases[] = {
        {TRUE, TRUE, TRUE, header + described},
        {TRUE, FALSE, FALSE, bare},
        {FALSE, TRUE, TRUE, bare + header + described},  // appended, the header again
        {TRUE, FALSE, TRUE, described},
    };
    // The cases depend on their order: the third appends to what the second left, and the fourth
    // replaces it all.
    for (const Case& c : cases) {
        e.Choices().Overwrite = c.overwrite;
        e.Choices().Header = c.header;
        e.Choices().Descriptions = c.descriptions;
        int last = 0;
        EXPECT_TRUE(e.Write([&](int done) { last = done; }));
        // The callback receives the number of rows done, so its last call must report both.
        EXPECT_EQ(last, 2);
        EXPECT_EQ(ReadAll(path), c.expected) << c.overwrite << c.header << c.descriptions;
    }

    // Unchecked rows are not written.
    e.SetChecked(0, FALSE);
    EXPECT_TRUE(e.Write());
    EXPECT_EQ(ReadAll(path), "\"Zo\xC3\xAB \"\"Z\"\";x\";\"  11\";\"say \"\"hi\"\"\"\r\n");
}

TEST(UserListExport, RefusedFileGivesTheSystemsTextAndAnotherFileSucceeds)
{
    QTemporaryDir dir;
    CUserListExport e;
    e.Add(CString(L"Anna"), CString(), {CString(L"11"), CString()}, CUserListExport::KindUser);
    // The failure names the file and gives the system's text.
    const QString missing = dir.filePath(QStringLiteral("missing/users.csv"));
    e.Choices().Path = CString(missing);
    EXPECT_FALSE(e.Write());
    EXPECT_EQ(e.Message().q(), missing + QStringLiteral(": ") + qt_error_string(ENOENT));
    // Makes sure the message compared above really carried a system text and not just the path and
    // a colon.
    EXPECT_FALSE(qt_error_string(ENOENT).isEmpty());

    // A folder in place of the file is refused too.
    e.Choices().Path = CString(dir.path());
    EXPECT_FALSE(e.Write());
    EXPECT_EQ(e.Message().q(), dir.path() + QStringLiteral(": ") + qt_error_string(EISDIR));

    // The same object is used again, so a failed write must leave its rows and choices fit for
    // another try. Header was not set here, so the header line comes from the default choices.
    e.Choices().Path = CString(dir.filePath(QStringLiteral("users.csv")));
    EXPECT_TRUE(e.Write());
    EXPECT_EQ(ReadAll(e.Choices().Path.q()), "\"Name\";\"Number\";\"Description\"\r\n\"Anna\";\"  11\";\"\"\r\n");
}

} // namespace
