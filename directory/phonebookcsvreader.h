#pragma once
// CPhonebookCsvReader: reads a phonebook CSV file written by this console or by another program.
// Either separator (the first non-empty line decides, ties to the comma), quoted or bare fields,
// separators inside quoted fields; a doubled quote inside a field is one quote. Lines end with
// CR LF, LF or CR. The file may be UTF-8 (with or without mark), UTF-16 with a mark, or Windows-1252.
#include <vector>
#include <QByteArray>
#include <QStringView>
#include "console/util/exportlistitem.h"
#include "platform/mfc/cstringarray.h"

class CPhonebookCsvReader {
public:
    enum Result { ReadOk = 0, ReadFileError = 1, ReadUnparsable = 2, ReadCut = 3, ReadEmpty = 4 };
    static constexpr int NameLimit = 50;
    static constexpr int NumberLimit = 50;
    static constexpr int DescriptionLimit = 256;
    // Larger files are refused before they are read.
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
    // The rows and the raw text end at an unparsable line once more than this many non-empty lines
    // were read; the lines after it are only checked, so that every unreadable line is counted.
    static constexpr int UnparsableStopLines = 20;

    // hiddenText: the visibility text that marks a hidden entry (compared without regard to case).
    explicit CPhonebookCsvReader(CString hiddenText);

    // Result 0 to 4; message gets the text to show (empty for 0 and for an empty path). A file with
    // more rows than memory holds is one that cannot be read (1).
    int ReadFile(const CString& path, CString* message);
    // The same for a file's bytes (the path only names the file in messages).
    int ReadBytes(const QByteArray& bytes, CString* message);

    const std::vector<ExportListItem>& Rows() const { return m_rows; }
    // The file's line number (1-based) of each row.
    const std::vector<int>& RowLines() const { return m_rowLines; }
    WCHAR Separator() const { return m_separator; }
    // Every line read, each followed by CR LF.
    const CString& RawText() const { return m_rawText; }

    // What is shown for a file that cannot be read: its path and the system's text for `error`
    // (an errno value).
    static CString FileErrorMessage(const CString& path, int error);
    // ',' or ';' for the first non-empty line.
    static WCHAR ChooseSeparator(QStringView line);
    enum LineKind { LineRow, LineHeader, LineUnparsable };
    // Reads one line into row; cut is set when a field was longer than its limit. A header is the
    // writer's header line; the file's first line is one also when it holds only the header's
    // leading words ("Name", "Number"). Elsewhere an entry named "Name" is an entry. For an
    // unparsable line, why gets the text that says what is wrong with it.
    LineKind ReadLine(QStringView line, WCHAR separator, ExportListItem* row, bool* cut, bool firstLine = false,
                      CString* why = nullptr) const;

private:
    void Clear();

    CString m_hiddenText;
    mutable std::vector<QStringView> m_pieces;  // views into the line being read; reused from line to line
    std::vector<ExportListItem> m_rows;
    std::vector<int> m_rowLines;
    WCHAR m_separator = L',';
    CString m_rawText;
};
