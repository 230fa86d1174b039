// Random fields through the CSV writer's quoting: every line splits back into exactly the fields
// it was made of, whatever quotes, separators and line ends they hold.
#include "console/util/csvfilewriter.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Splits one line of fields that are each enclosed in quotes, with inner quotes doubled and ';'
// between them. False when the line is not of that form.
bool SplitQuoted(const QString& line, QStringList* fields)
{
    fields->clear();
    qsizetype i = 0;
    while (true) {
        if (i >= line.size() || line[i] != u'"')
            return false;
        QString field;
        for (++i;; ++i) {
            if (i >= line.size())
                return false;
            if (line[i] != u'"') {
                field += line[i];
                continue;
            }
            if (i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
                continue;
            }
            break;
        }
        fields->append(field);
        ++i;
        if (i == line.size())
            return true;
        if (line[i] != u';')
            return false;
        ++i;
    }
}

} // namespace

TEST(Fuzz, CsvFieldQuoting)
{
    static const QString pieces[] = {QStringLiteral("\""), QStringLiteral("\"\""), QStringLiteral(";"), QStringLiteral(","),
                                     QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral(" "), QStringLiteral("a"),
                                     QStringLiteral("\u00fc"), QStringLiteral("\U0001F600"), QStringLiteral("\t"), QString()};
    std::mt19937 rng(20261215);
    for (int round = 0; round < 5000; ++round) {
        QString fields[3];
        for (QString& f : fields) {
            const int n = static_cast<int>(rng() % 8);
            for (int k = 0; k < n; ++k)
                f += pieces[rng() % std::size(pieces)];
        }
        const CString line = CCsvFileWriter::QuotedLine({fields[0], fields[1], fields[2]});
        QStringList back;
        ASSERT_TRUE(SplitQuoted(line.q(), &back)) << line.q().toStdString();
        ASSERT_EQ(back, (QStringList{fields[0], fields[1], fields[2]})) << line.q().toStdString();
        // A field without quotes is written as it is, between two quotes.
        if (!fields[0].contains(u'"')) {
            ASSERT_TRUE(line.q().startsWith(u'"' + fields[0] + QStringLiteral("\";"))) << line.q().toStdString();
        }
    }
}
