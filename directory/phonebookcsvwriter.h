#pragma once
// CPhonebookCsvWriter: writes phonebook entries as CSV lines: four quoted fields joined by ";",
// a quote inside a field doubled, lines ending in CR LF, the file in UTF-8 with a byte-order mark
// (so every character can be written). Failures answer the system's error number.
#include <cstdio>
#include "platform/mfc/cstring.h"

class CPhonebookCsvWriter {
public:
    CPhonebookCsvWriter() = default;
    ~CPhonebookCsvWriter();
    CPhonebookCsvWriter(const CPhonebookCsvWriter&) = delete;
    CPhonebookCsvWriter& operator=(const CPhonebookCsvWriter&) = delete;

    // One line without its line end; a null description is written as an empty quoted field.
    static CString FormatLine(const CString& name, const CString& number, const CString* description,
                              const CString& visibility);
    static CString HeaderLine();

    // Creates the file anew, or appends to its end; a file that starts empty gets the mark.
    // 0, or the system's error number.
    int Open(const CString& path, bool append);
    int WriteLine(const CString& line);
    int Close();

private:
    std::FILE* m_file = nullptr;
};
