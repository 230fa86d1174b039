/*
 * Turns an entry or the header into one CSV line of four quoted fields.
 */
#include "directory/phonebookcsvwriter.h"

CString CPhonebookCsvWriter::FormatLine(const CString& name, const CString& number, const CString* description,
                                        const CString& visibility)
{
    return QuotedLine({name.q(), number.q(), description ? description->q() : QString(), visibility.q()});
}

const QStringList& CPhonebookCsvWriter::HeaderFields()
{
    static const QStringList fields{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Description"),
                                    QStringLiteral("Visibility in Phonebook")};
    return fields;
}

CString CPhonebookCsvWriter::HeaderLine()
{
    // The joining text closes one quote and opens the next, so only the outermost two are added
    // here: "Name";"Number" and so on.
    return CString(u'"' + HeaderFields().join(QStringLiteral("\";\"")) + u'"');
}
