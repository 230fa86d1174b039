// Bounded random mutation of phonebook CSV files: the reader must not crash or hang, keeps its
// limits and its result codes, what the writer makes of the rows it read reads back, and lines
// ended by CR alone read as the same lines ended by LF or CR LF.
#include "directory/phonebookcsvreader.h"
#include "directory/phonebookcsvwriter.h"
#include "platform/mfc/textcodec.h"

#include "tests/fixtures/mutatebytes.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The shared mutation, and now and then a token that matters to the CSV reader.
QByteArray Mutate(const QByteArray& b, std::mt19937& rng)
{
    static const char* const tokens[] = {"\"", "\"\"", ";", ",", "\r\n", "\n", "\r", "\xEF\xBB\xBF", "(", ")", " "};
    QByteArray m = MutateBytes(b, rng, {0, 0x0A0D3B22, 0x2C222C22, 0xFFFE}, 64);
    if (rng() % 2) {
        const char* t = tokens[rng() % std::size(tokens)];
        m.insert(static_cast<qsizetype>(rng() % static_cast<quint32>(m.size() + 1)), t);
    }
    return m;
}

} // namespace

TEST(Fuzz, PhonebookCsvReader)
{
    const QString seed = QStringLiteral(
        "\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\"\r\n"
        "\"Sales, North\";\"+49 30 1\";\"a;b \"\"q\"\"\";\"Hidden\"\r\n"
        "Room(3),12,,shown\r\n\"Müller\";\"sip:m@example.com\";\"\";\"Shown\"\r\n");
    std::mt19937 rng(20261214);
    for (TextEncoding e : {TextEncoding::Utf8Bom, TextEncoding::Utf16LE, TextEncoding::Windows1252}) {
        const QByteArray bytes = EncodeText(seed, e);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray m = Mutate(bytes, rng);
            CPhonebookCsvReader reader(CString(L"Hidden"));
            CString message;
            const int result = reader.ReadBytes(m, &message);
            ASSERT_GE(result, 0);
            ASSERT_LE(result, 4);
            ASSERT_EQ(reader.Rows().size(), reader.RowLines().size());
            for (const ExportListItem& row : reader.Rows()) {
                ASSERT_FALSE(row.Name.IsEmpty());
                ASSERT_FALSE(row.Number.IsEmpty());
                ASSERT_LE(row.Name.GetLength(), CPhonebookCsvReader::NameLimit);
                ASSERT_LE(row.Number.GetLength(), CPhonebookCsvReader::NumberLimit);
                ASSERT_LE(row.Description.GetLength(), CPhonebookCsvReader::DescriptionLimit);
                // A row written by the export reads back as one row with its name and visibility.
                const CString line = CPhonebookCsvWriter::FormatLine(row.Name, row.Number, &row.Description,
                                                                     CString(row.Hidden ? L"Hidden" : L"Shown"));
                ExportListItem back;
                bool cut = false;
                ASSERT_EQ(reader.ReadLine(line.q(), L';', &back, &cut), CPhonebookCsvReader::LineRow) << line.q().toStdString();
                ASSERT_EQ(back.Hidden, row.Hidden) << line.q().toStdString();
            }
            // The same lines ended by CR alone read the same.
            QString crText = DecodeText(m);
            crText.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
            if (const QByteArray cr = EncodeText(crText, TextEncoding::Utf16LE); DecodeText(cr) == crText) {
                CPhonebookCsvReader other(CString(L"Hidden"));
                CString otherMessage;
                ASSERT_EQ(other.ReadBytes(cr, &otherMessage), result);
                ASSERT_EQ(other.RowLines(), reader.RowLines());
                ASSERT_EQ(other.RawText(), reader.RawText());
                ASSERT_EQ(otherMessage, message);
            }
        }
    }
}
