#pragma once
// CMChangeLogText: the change log's texts as a list shows them, one line each, whatever a writer
// stored in them (line breaks anywhere, other control characters, line and paragraph separators).
// Plain text only: no store, no words; the listing and the names it puts in read through it.
#include <QString>

namespace ZConfigStore {

class CMChangeLogText {
public:
    // The text on one line: each run of control characters and separators, with the blanks beside
    // it, reads as one space, and as none at either end. A text without any is returned as it is.
    static QString OneLine(const QString& text);
    // An entry's "Field: value" lines in one cell: its lines apart by "; ", each on one line.
    static QString Cell(const QString& lines);
};

} // namespace ZConfigStore
