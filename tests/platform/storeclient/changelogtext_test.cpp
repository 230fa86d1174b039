// The change log's texts on one line, as the change-log node lists them: a table of what other
// writers store, and bounded random texts (line breaks anywhere, controls, separators, surrogates)
// that must never break a line, hang or read past a text.
#include "platform/storeclient/cmchangelogtext.h"

#include "tests/fixtures/mutatebytes.h"

#include <gtest/gtest.h>

#include <random>

using ZConfigStore::CMChangeLogText;

namespace {

bool BreaksALine(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

} // namespace

TEST(ChangeLogText, StoredTextsReadOnOneLine)
{
    const struct {
        const char16_t* stored;
        const char16_t* item;  // as an item or a name reads
        const char16_t* cell;  // as a value's cell reads
    } cases[] = {
        {u"User: Anna", u"User: Anna", u"User: Anna"},
        {u"User  :  Anna  Berger ", u"User  :  Anna  Berger ", u"User  :  Anna  Berger "},
        // A break before the area's colon, which once made the log's reading call itself for ever.
        {u"User\n: Anna", u"User : Anna", u"User; : Anna"},
        {u"Us\ner: An \r\n na", u"Us er: An na", u"Us; er: An ;  na"},
        {u"User: \n\r\n ", u"User:", u"User: ;  "},
        {u"\n\n", u"", u""},
        {u"Comment: a\u2028b\u2029c", u"Comment: a b c", u"Comment: a; b; c"},
        {u"Name: x\ty\x01z\x7f", u"Name: x y z", u"Name: x y z"},
        {u"Name: a\x0b\x0c\x85" u"b", u"Name: a b", u"Name: a; b"},
        {u"Name: Anna\nComment: a: b\n", u"Name: Anna Comment: a: b", u"Name: Anna; Comment: a: b"},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        EXPECT_EQ(CMChangeLogText::OneLine(stored), QString::fromUtf16(c.item)) << stored.toStdString();
        EXPECT_EQ(CMChangeLogText::Cell(stored), QString::fromUtf16(c.cell)) << stored.toStdString();
    }
}

TEST(Fuzz, ChangeLogTextsReadOnOneLine)
{
    const QString seeds[] = {
        QStringLiteral("User: Anna Berger"), QStringLiteral("Admin Profile Role: 3, 54"), QStringLiteral("Time Slice: Lines: 900, 1"),
        QStringLiteral("Setting: Server/Config/PublicServerIPAddress"), QStringLiteral("Name: Anna\nComment: a: b\r\nLocalUserId: 5"),
        QStringLiteral("DayOfWeek: 1\nStartMinOfDay: 480\nEndMinOfDay: 1020"), QString::fromUtf16(u"Name: M\u00fcller \u2028\U0001F600"),
    };
    static const char16_t tokens[] = {u'\n', u'\r', u':', u' ', u',', u'\t', 0x01, 0x1f, 0x7f, 0x85, 0x0b, 0x0c,
                                      0x2028, 0x2029, 0xd83d, 0xde00, 0xfeff, 0x00a0};
    std::mt19937 rng(20261218);
    for (int i = 0; i < 20000; ++i) {
        const QString& seed = seeds[rng() % std::size(seeds)];
        // Its UTF-16 bytes mutated, then some of the code units that matter here put in.
        const QByteArray bytes = MutateBytes(QByteArray(reinterpret_cast<const char*>(seed.utf16()), seed.size() * 2), rng,
                                             {0x000A003A, 0x2028000D, 0x0020000A, 0xD83D0085}, 24);
        QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
        for (int n = static_cast<int>(rng() % 6); n > 0; --n)
            text.insert(static_cast<qsizetype>(rng() % static_cast<quint32>(text.size() + 1)), QChar(tokens[rng() % std::size(tokens)]));
        const QString line = CMChangeLogText::OneLine(text);
        const QString cell = CMChangeLogText::Cell(text);
        ASSERT_FALSE(BreaksALine(line)) << i;
        ASSERT_FALSE(BreaksALine(cell)) << i;
        ASSERT_LE(line.size(), text.size());
        ASSERT_EQ(CMChangeLogText::OneLine(line), line) << i;
        if (!BreaksALine(text)) {
            // What holds nothing to mend is shown as it is.
            ASSERT_EQ(line, text);
            ASSERT_EQ(cell, text);
        } else {
            // A break at either end reads as nothing there.
            ASSERT_TRUE(!line.startsWith(u' ') || text.startsWith(u' ')) << i;
            ASSERT_TRUE(!line.endsWith(u' ') || text.endsWith(u' ')) << i;
        }
    }
}
