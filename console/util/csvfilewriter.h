#pragma once
// CCsvFileWriter: writes CSV lines of quoted fields joined by ";", a quote inside a field doubled,
// each line ending in CR LF, in UTF-8. A file that starts empty gets a byte-order mark when asked
// for. Failures answer the system's error number, and the lines written so far stay in the file.
#include <cstdio>
#include <initializer_list>

#include <QString>

#include "platform/mfc/cstring.h"

class CCsvFileWriter {
public:
    explicit CCsvFileWriter(bool byteOrderMark) : m_byteOrderMark(byteOrderMark) {}
    ~CCsvFileWriter();
    CCsvFileWriter(const CCsvFileWriter&) = delete;
    CCsvFileWriter& operator=(const CCsvFileWriter&) = delete;

    // One line without its line end.
    static CString QuotedLine(std::initializer_list<QString> fields);

    // Creates the file anew, or appends to its end. 0, or the system's error number.
    int Open(const CString& path, bool append);
    int WriteLine(const CString& line);
    int Close();
    // Closes the file after a run of writes that ended with earlier (0 or an error number):
    // answers the first error; failure gets the file's path and the system's text of the error.
    int Finish(int earlier, CString* failure);
    // The system's text of an error number the calls above answered.
    static CString ErrorText(int error);

private:
    std::FILE* m_file = nullptr;
    CString m_path;
    bool m_byteOrderMark;
};
