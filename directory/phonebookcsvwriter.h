#pragma once
// CPhonebookCsvWriter: writes phonebook entries as CSV lines of four quoted fields, the file with a
// byte-order mark (so every character can be written).
#include "console/util/csvfilewriter.h"

#include <QStringList>

class CPhonebookCsvWriter : public CCsvFileWriter {
public:
    CPhonebookCsvWriter() : CCsvFileWriter(true) {}

    // One line without its line end; a null description is written as an empty quoted field.
    static CString FormatLine(const CString& name, const CString& number, const CString* description,
                              const CString& visibility);
    static CString HeaderLine();
    // The header's four words, by which the reader knows the header again.
    static const QStringList& HeaderFields();
};
