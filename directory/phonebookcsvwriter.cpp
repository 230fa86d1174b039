#include "directory/phonebookcsvwriter.h"

CString CPhonebookCsvWriter::FormatLine(const CString& name, const CString& number, const CString* description,
                                        const CString& visibility)
{
    return QuotedLine({name.q(), number.q(), description ? description->q() : QString(), visibility.q()});
}

CString CPhonebookCsvWriter::HeaderLine()
{
    return CString(QStringLiteral("\"Name\";\"Number\";\"Description\";\"Visibility in Phonebook\""));
}
