#include "directory/phonebookcsvreader.h"

#include "console/util/stringhelpers.h"
#include "console/util/stringsplit.h"
#include "directory/directoryids.h"
#include "directory/phonebookcsvwriter.h"
#include "platform/mfc/textcodec.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <new>

namespace {

// A piece of a line without its enclosing quotes, trimmed; a doubled quote inside stands for one
// quote, and any other quote is dropped (files of other programs quote as they like). Only a
// field's first piece can open a quote.
QString CleanPiece(QStringView piece, bool first)
{
    if (!piece.contains(u'"'))
        return piece.trimmed().toString();
    QStringView t = piece.trimmed();
    if (first && t.startsWith(u'"'))
        t = t.sliced(1);
    qsizetype closing = 0;
    while (closing < t.size() && t[t.size() - 1 - closing] == u'"')
        ++closing;
    if (closing % 2 == 1)
        t.chop(1);
    // The text between the quotes goes over in runs.
    QString out;
    out.reserve(t.size());
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype quote = t.indexOf(u'"', i);
        if (quote < 0) {
            out += t.sliced(i);
            break;
        }
        out += t.sliced(i, quote - i);
        if (quote + 1 < t.size() && t[quote + 1] == u'"') {
            out += u'"';
            i = quote + 2;
        } else {
            i = quote + 1;
        }
    }
    return out.trimmed();
}

// A piece that neither opens nor closes a quoted field on its own.
bool IsWhole(QStringView piece)
{
    const QStringView t = piece.trimmed();
    return t.isEmpty() || (!t.startsWith(u'"') && !t.endsWith(u'"')) || t.front() == t.back();
}

// A piece that opens a quoted field holding separators: it begins with a quote and its quotes
// (doubled ones inside counted twice) do not pair up.
bool OpensQuote(QStringView piece)
{
    return piece.trimmed().startsWith(u'"') && piece.count(u'"') % 2 == 1;
}

// One field from the pieces at *at. A field that opens a quote takes the pieces up to the one
// that closes it. Another field takes the pieces that close a quote they never opened (files of
// other programs); a piece that begins with a quote always starts a field of its own.
QString JoinField(const std::vector<QStringView>& pieces, size_t* at, WCHAR separator)
{
    if (*at >= pieces.size())
        return QString();
    const QStringView first = pieces[*at];
    QString field = CleanPiece(first, true);
    ++*at;
    const bool quoted = OpensQuote(first);
    while (*at < pieces.size()) {
        const QStringView next = pieces[*at];
        if (!quoted && (IsWhole(next) || next.trimmed().startsWith(u'"')))
            break;
        field += QChar(separator);
        field += u' ';
        field += CleanPiece(next, false);
        ++*at;
        if (quoted && next.count(u'"') % 2 == 1)
            break;
    }
    // Without a comma or a run of blanks the normalising only trims: a quoted field that ends in
    // the separator gets no blank behind it.
    if (!field.contains(u',') && !field.contains(QLatin1String("  ")))
        return field.trimmed();
    CString normalized(field);
    NormalizeSpacesAndComma(normalized);
    // Dropped commas can leave a blank at an end (", ,").
    return normalized.q().trimmed();
}

// The fields match the writer's header; the first line may leave its last two fields empty.
bool IsHeader(const QString (&fields)[4], bool firstLine)
{
    const QStringList& header = CPhonebookCsvWriter::HeaderFields();
    for (int i = 0; i < 4; ++i) {
        if (fields[i] == header[i])
            continue;
        if (!firstLine || i < 2 || !fields[i].isEmpty())
            return false;
    }
    return true;
}

bool HoldsControlCharacters(QStringView line)
{
    for (QChar c : line)
        if (c.unicode() < 0x20 && c != u'\t')
            return true;
    return false;
}

bool Cut(QString* text, int limit)
{
    if (text->size() <= limit)
        return false;
    text->truncate(limit);
    return true;
}

} // namespace

CString CPhonebookCsvReader::FileErrorMessage(const CString& path, int error)
{
    CString message;
    message.FormatMessage(IDS_PHONEBOOK_FILE_UNREADABLE, path.GetString());
    return message + CString(qt_error_string(error));
}

CPhonebookCsvReader::CPhonebookCsvReader(CString hiddenText) : m_hiddenText(std::move(hiddenText))
{
}

void CPhonebookCsvReader::Clear()
{
    m_rows.clear();
    m_rowLines.clear();
    m_rawText.Empty();
    m_separator = L',';
}

WCHAR CPhonebookCsvReader::ChooseSeparator(QStringView line)
{
    const qsizetype semicolons = line.count(u';');
    return semicolons == 0 || line.count(u',') >= semicolons ? L',' : L';';
}

CPhonebookCsvReader::LineKind CPhonebookCsvReader::ReadLine(QStringView line, WCHAR separator, ExportListItem* row,
                                                             bool* cut, bool firstLine, CString* why) const
{
    *cut = false;
    const auto refuse = [why](UINT reason, const CString& insert = CString()) {
        if (why)
            why->FormatMessage(reason, insert.GetString());
        return LineUnparsable;
    };
    if (HoldsControlCharacters(line))
        return refuse(IDS_PHONEBOOK_LINE_CONTROL);
    std::vector<QStringView>& pieces = m_pieces;
    const QChar separatorChar(static_cast<char16_t>(separator));
    if (SplitStringViews(line, QStringView(&separatorChar, 1), &pieces) < 2) {
        if (!line.contains(separatorChar))
            return refuse(IDS_PHONEBOOK_LINE_NO_SEPARATOR, CString(QString(separatorChar)));
        // Only a separator at the line's end: nothing after it.
        return refuse(pieces.front().trimmed().isEmpty() ? IDS_PHONEBOOK_REFUSED_NAME_EMPTY : IDS_PHONEBOOK_REFUSED_NUMBER_EMPTY);
    }
    size_t at = 0;
    // Name, number, description, visibility.
    QString fields[4];
    fields[0] = JoinField(pieces, &at, separator);
    if (fields[0].isEmpty())
        return refuse(IDS_PHONEBOOK_REFUSED_NAME_EMPTY);
    fields[1] = JoinField(pieces, &at, separator);
    if (fields[1].isEmpty())
        return refuse(IDS_PHONEBOOK_REFUSED_NUMBER_EMPTY);
    fields[2] = JoinField(pieces, &at, separator);
    fields[3] = JoinField(pieces, &at, separator);
    *cut = Cut(&fields[0], NameLimit) | Cut(&fields[1], NumberLimit) | Cut(&fields[2], DescriptionLimit);
    if (IsHeader(fields, firstLine))
        return LineHeader;
    const QString& visibility = fields[3];
    row->Name = fields[0];
    row->Number = fields[1];
    row->Description = fields[2];
    row->Hidden = !visibility.isEmpty() && visibility.compare(m_hiddenText.q(), Qt::CaseInsensitive) == 0 ? 1 : 0;
    return LineRow;
}

int CPhonebookCsvReader::ReadFile(const CString& path, CString* message)
{
    if (message)
        message->Empty();
    if (path.IsEmpty())
        return ReadFileError;
    Clear();
    QFile file(path.q());
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (message)
            *message = FileErrorMessage(path, errno ? errno : EACCES);
        return ReadFileError;
    }
    if (file.size() > MaxFileSize) {
        if (message)
            *message = FileErrorMessage(path, EFBIG);
        return ReadFileError;
    }
    // A file under the size cap can still hold more rows than there is memory for: it is refused
    // like a file that cannot be read.
    try {
        errno = 0;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            if (message)
                *message = FileErrorMessage(path, errno ? errno : EIO);
            return ReadFileError;
        }
        return ReadBytes(bytes, message);
    } catch (const std::bad_alloc&) {
        Clear();
        std::vector<ExportListItem>().swap(m_rows);
        std::vector<int>().swap(m_rowLines);
        if (message)
            *message = FileErrorMessage(path, ENOMEM);
        return ReadFileError;
    }
}

int CPhonebookCsvReader::ReadBytes(const QByteArray& bytes, CString* message)
{
    if (message)
        message->Empty();
    Clear();
    const QString text = DecodeText(bytes);
    QString raw;
    raw.reserve(text.size() + text.size() / 16);
    // The rows grow as they are found: room made for every line would ask a file of blank lines
    // for memory by the line.
    int nonEmpty = 0;
    bool previousUnparsable = false, anyCut = false, separatorChosen = false;
    int lineNumber = 0;
    // The first unparsable line is named with what is wrong with it; the others are counted.
    int unparsable = 0, firstUnparsableLine = 0;
    CString firstUnparsableWhy;
    // Past the stop the lines are no longer shown; they are still read to count the unreadable ones.
    bool stopped = false;
    const qsizetype size = text.size();
    // A line ends at CR LF, LF or a lone CR (files of older systems). The next LF and the next CR
    // are each looked up again once passed (the text's end when there is none).
    const auto next = [&text, size](char16_t c, qsizetype from) {
        const qsizetype at = text.indexOf(QChar(c), from);
        return at < 0 ? size : at;
    };
    qsizetype nextLf = -1, nextCr = -1;
    qsizetype start = 0;
    while (start < size) {
        stopped = stopped || (previousUnparsable && nonEmpty > UnparsableStopLines);
        if (nextLf < start)
            nextLf = next(u'\n', start);
        if (nextCr < start)
            nextCr = next(u'\r', start);
        const qsizetype end = std::min(nextLf, nextCr);
        const QStringView line = QStringView(text).sliced(start, end - start);
        start = end + (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        ++lineNumber;
        if (!stopped) {
            raw += line;
            raw += QLatin1String("\r\n");
        }
        if (line.trimmed().isEmpty())
            continue;
        ++nonEmpty;
        if (!separatorChosen) {
            m_separator = ChooseSeparator(line);
            separatorChosen = true;
        }
        ExportListItem row;
        bool cut = false;
        CString why;
        const LineKind kind = ReadLine(line, m_separator, &row, &cut, nonEmpty == 1, unparsable ? nullptr : &why);
        previousUnparsable = kind == LineUnparsable;
        if (previousUnparsable && unparsable++ == 0) {
            firstUnparsableLine = lineNumber;
            firstUnparsableWhy = why;
        }
        if (stopped)
            continue;
        anyCut |= cut;
        if (kind == LineRow) {
            m_rows.push_back(std::move(row));
            m_rowLines.push_back(lineNumber);
        }
    }
    m_rawText = raw;
    CString text2;
    int result = ReadOk;
    if (nonEmpty == 0) {
        result = ReadEmpty;
        text2.LoadString(IDS_PHONEBOOK_FILE_EMPTY);
    } else if (unparsable) {
        result = ReadUnparsable;
        text2.FormatMessage(IDS_PHONEBOOK_FILE_UNPARSABLE, firstUnparsableLine, firstUnparsableWhy.GetString());
        if (unparsable > 1) {
            CString more;
            more.FormatMessage(IDS_PHONEBOOK_MORE_UNPARSABLE, unparsable - 1);
            text2 += L' ';
            text2 += more;
        }
    } else if (anyCut) {
        result = ReadCut;
        text2.FormatMessage(IDS_PHONEBOOK_FIELDS_CUT, NameLimit, NumberLimit, DescriptionLimit);
    }
    if (message)
        *message = text2;
    return result;
}
