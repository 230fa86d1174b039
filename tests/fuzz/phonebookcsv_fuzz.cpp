// The phonebook's CSV import: any file reads to rows within the reader's limits, each written back
// by the export reads as one row again, and lines ended by CR alone read as the same lines.
#include "directory/phonebookcsvreader.h"
#include "directory/phonebookcsvwriter.h"
#include "platform/mfc/textcodec.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CPhonebookCsvReader reader(CString(L"Hidden"));
    CString message;
    const int result = reader.ReadBytes(bytes, &message);
    FUZZ_CHECK(result >= 0 && result <= 4);
    FUZZ_CHECK(reader.Rows().size() == reader.RowLines().size());
    for (const ExportListItem& row : reader.Rows()) {
        FUZZ_CHECK(!row.Name.IsEmpty() && !row.Number.IsEmpty());
        FUZZ_CHECK(row.Name.GetLength() <= CPhonebookCsvReader::NameLimit);
        FUZZ_CHECK(row.Number.GetLength() <= CPhonebookCsvReader::NumberLimit);
        FUZZ_CHECK(row.Description.GetLength() <= CPhonebookCsvReader::DescriptionLimit);
        const CString line = CPhonebookCsvWriter::FormatLine(row.Name, row.Number, &row.Description, CString(row.Hidden ? L"Hidden" : L"Shown"));
        ExportListItem back;
        bool cut = false;
        FUZZ_CHECK(reader.ReadLine(line.q(), L';', &back, &cut) == CPhonebookCsvReader::LineRow);
        FUZZ_CHECK(back.Hidden == row.Hidden);
    }
    QString crText = DecodeText(bytes);
    crText.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
    if (const QByteArray cr = EncodeText(crText, TextEncoding::Utf16LE); DecodeText(cr) == crText) {
        CPhonebookCsvReader other(CString(L"Hidden"));
        CString otherMessage;
        FUZZ_CHECK(other.ReadBytes(cr, &otherMessage) == result);
        FUZZ_CHECK(other.RowLines() == reader.RowLines());
        FUZZ_CHECK(otherMessage == message);
    }
    return 0;
}
