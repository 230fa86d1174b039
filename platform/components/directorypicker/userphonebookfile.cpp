/*
 * Moves one user's own phonebook entries between the store and a CSV file. Import and Export ask
 * for a path and pass it to ImportFrom and ExportTo, which do the work and can run without the
 * file dialog. Each direction gathers its rows in memory before it writes, so a failed read
 * changes nothing at the target. Success and failure are both told in a message box, and the bool
 * says which it was.
 */
#include "platform/components/directorypicker/userphonebookfile.h"

#include "directory/directoryids.h"
#include "directory/phonebookcsvreader.h"
#include "directory/phonebookcsvwriter.h"
#include "platform/components/directorypicker/directorypickerids.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmzexternaltracesource.h"

#include <QFileDialog>
#include <QMessageBox>

using namespace ZConfigStore;

namespace {
// What the box says of a store failure; the database's own text goes to the trace.
QString Traced(const CMException& e)
{
    return CMZExternalTraceSource::GetSource(L"Directory", L"CUserPhonebookFile").TraceForBox(L"Store", e);
}
} // namespace


bool CUserPhonebookFile::Import()
{
    const QString path = QFileDialog::getOpenFileName(m_owner, LoadText(IDS_DIRPICK_IMPORT_CAPTION).q(), QString(),
                                                      LoadText(IDS_DIRPICK_FILE_FILTER).q());
    // An empty path means the file dialog was cancelled: the result is false and no box appears.
    return !path.isEmpty() && ImportFrom(path);
}

bool CUserPhonebookFile::Export()
{
    const QString path = QFileDialog::getSaveFileName(m_owner, LoadText(IDS_DIRPICK_EXPORT_CAPTION).q(), QString(),
                                                      LoadText(IDS_DIRPICK_FILE_FILTER).q());
    return !path.isEmpty() && ExportTo(path);
}

bool CUserPhonebookFile::ImportFrom(const QString& path)
{
    CPhonebookCsvReader reader(LoadText(IDS_PHONEBOOK_HIDDEN));
    CString message;
    // The message can be filled on a usable read too, so it is kept for the closing box.
    const int read = reader.ReadFile(CString(path), &message);
    // Fields cut to their limits are taken as they are; anything else unreadable changes nothing.
    if (read != CPhonebookCsvReader::ReadOk && read != CPhonebookCsvReader::ReadCut) {
        Tell(true, message.q());
        return false;
    }
    std::vector<ZUsers::CMUserPhonebookEnum::Row> rows;
    rows.reserve(reader.Rows().size());
    for (const ExportListItem& item : reader.Rows())
        rows.push_back({item.Name.q(), item.Number.q(), item.Description.q()});
    try {
        // The rows replace the user's entries and are not added to them, so importing a shorter
        // file drops the others.
        m_manager.GetUserPhonebookEnum().ReplaceUserEntries(m_userId, rows);
    } catch (const CMException& e) {
        CString text;
        text.FormatMessage(IDS_DIRPICK_NOT_WRITTEN, Traced(e).toStdWString().c_str());
        Tell(true, text.q());
        return false;
    }
    CString text;
    text.FormatMessage(IDS_DIRPICK_IMPORTED, static_cast<int>(rows.size()));
    // After a cut read, the reader's note follows the count, set off by a blank line.
    if (!message.IsEmpty())
        text += CString(L"\n\n") + message;
    Tell(false, text.q());
    return true;
}

bool CUserPhonebookFile::ExportTo(const QString& path)
{
    // The store is read to the end before the file is opened, so a store failure leaves an
    // existing file untouched.
    std::vector<ZUsers::CMUserPhonebookEnum::Row> rows;
    try {
        ZUsers::CMUserPhonebookEnum own = m_manager.GetUserPhonebookEnum();
        own.ExecuteUserFilter(m_userId);
        // MoveNext comes before the first access; a user without entries yields no rows, and the
        // file then gets the header line alone.
        while (own.MoveNext()) {
            const auto data = own.GetCurrentObject().Data();
            rows.push_back({data->Value(ZUsers::CMUserPhonebookEntry::Name).toString(),
                            data->Value(ZUsers::CMUserPhonebookEntry::Number).toString(),
                            data->Value(ZUsers::CMUserPhonebookEntry::Description).toString()});
        }
    } catch (const CMException& e) {
        CString text;
        text.FormatMessage(IDS_DIRPICK_NOT_READ, Traced(e).toStdWString().c_str());
        Tell(true, text.q());
        return false;
    }
    const CString shown = LoadText(IDS_PHONEBOOK_SHOWN);
    CPhonebookCsvWriter writer;
    // Zero means success. The first error skips the remaining writes and is carried to Finish.
    int error = writer.Open(CString(path), false);
    if (!error)
        error = writer.WriteLine(CPhonebookCsvWriter::HeaderLine());
    for (size_t i = 0; i < rows.size() && !error; ++i) {
        // A named local, because FormatLine takes the description by address.
        const CString description(rows[i].description);
        error = writer.WriteLine(CPhonebookCsvWriter::FormatLine(CString(rows[i].name), CString(rows[i].number), &description, shown));
    }
    CString failure;
    // Called after a failed open or write as well: it takes the error so far and supplies the text
    // for the box. A nonzero result means the export failed.
    if (writer.Finish(error, &failure)) {
        Tell(true, failure.q());
        return false;
    }
    CString text;
    text.FormatMessage(IDS_DIRPICK_EXPORTED, path.toStdWString().c_str());
    Tell(false, text.q());
    return true;
}

void CUserPhonebookFile::Tell(bool failed, const QString& text) const
{
    // Both kinds of box share the caption; only the icon tells failure from success.
    const QString caption = LoadText(IDS_DIRPICK_CAPTION).q();
    if (failed)
        QMessageBox::warning(m_owner, caption, text);
    else
        QMessageBox::information(m_owner, caption, text);
}
