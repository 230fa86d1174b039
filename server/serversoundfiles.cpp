/*
 * Keeps a combo box of the server's sound files in step with one category of the file store. Fill
 * reads the records into m_files and lists their names below a "no file" entry, which is told
 * apart by its item data and not by its text. Uploads convert the chosen file first and send the
 * prepared one; a new name is then added to the combo box but not to m_files. For that reason
 * DeleteSelected falls back to reading the record from the store.
 */
#include "server/serversoundfiles.h"

#include "console/controls/filedialogex.h"
#include "console/msgbox.h"
#include "platform/audio/serverwaveconvert.h"
#include "platform/mfc/ui/combobox.h"
#include "server/serverids.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#include "store/accessrecordops.h"
#undef IDS_APP_TITLE

#include <QApplication>
#include <QFile>
#include <QFileInfo>

bool CServerSoundFiles::Fill(CAccessCDS* access, CComboBox& combo, const CString& name)
{
    combo.ResetContent();
    m_files.clear();
    combo.AddString(LoadText(IDS_NO_SOUND_FILE).GetString());
    // Index 0 is certain because the list was just emptied. Fill relies on this entry staying
    // first when it selects 0 for "no file".
    combo.SetItemData(0, kNoFileMarker);
    FileListFilter filter;
    filter.Category = m_category;
    if (access) access->GetFileList(&m_files, &filter);
    for (const FileRecord& f : m_files) combo.AddString(f.Name.GetString());
    const int at = name.IsEmpty() ? -1 : Find(combo, name);
    // An empty or unknown name selects the "no file" entry and returns false, so the caller can
    // tell that the wanted file is not listed.
    combo.SetCurSel(at > 0 ? at : 0);
    return at > 0;
}

int CServerSoundFiles::Find(CComboBox& combo, const CString& name)
{
    for (int i = 0; i < combo.GetCount(); ++i) {
        // The marked entry is passed over, so a file whose name equals its text is not mistaken
        // for it.
        if (combo.GetItemData(i) == kNoFileMarker) continue;
        CString text;
        combo.GetLBText(i, text);
        if (text.CompareNoCase(name) == 0) return i;
    }
    return -1;
}

CString CServerSoundFiles::SelectedName(CComboBox& combo)
{
    CString name;
    const int at = combo.GetCurSel();
    // The name stays empty both without a selection and on the "no file" entry.
    if (at >= 0 && combo.GetItemData(at) != kNoFileMarker) combo.GetLBText(at, name);
    return name;
}

void CServerSoundFiles::SelectOrAdd(CComboBox& combo, const CString& name)
{
    int at = Find(combo, name);
    // The index returned by AddString is the one to select, wherever the combo box placed the new
    // entry.
    if (at < 0) at = combo.AddString(name.GetString());
    combo.SetCurSel(at);
}

bool CServerSoundFiles::Upload(CAccessCDS* access, const QString& localPath, const CString& name, UINT* messageId, CString* storeText)
{
    // Receives the path of the file to send. The cleanup at the end runs after success and failure
    // alike, and compares full paths without regard to case so that the input file itself is never
    // deleted.
    QString prepared;
    const int converted = ConvertWaveFileForServer(localPath, prepared);
    bool ok = false;
    if (converted != 0) {
        *messageId = IDS_SOUND_NOT_PREPARED;
    } else {
        FileRecord record;
        InitFileRecord(&record);
        record.Category = m_category;
        record.Name = name;
        record.LocalPath = CString(prepared);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Without a connection ok stays false and the "not uploaded" message is used, with no text
        // from the store.
        ok = access && access->UploadFile(&record, TRUE);
        QApplication::restoreOverrideCursor();
        if (!ok) {
            *messageId = IDS_SOUND_NOT_UPLOADED;
            if (access) *storeText = access->GetLastErrorText();
        }
    }
    // A prepared copy is ours to remove; the administrator's file stays.
    if (!prepared.isEmpty() && QFileInfo(prepared).absoluteFilePath().compare(QFileInfo(localPath).absoluteFilePath(), Qt::CaseInsensitive) != 0)
        QFile::remove(prepared);
    return ok;
}

bool CServerSoundFiles::UploadFromDisk(CWnd* page, CAccessCDS* access, CComboBox& combo, const CString& name, CString* uploaded)
{
    CFileDialogEx dialog(TRUE, nullptr, name.GetString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT,
                         LoadText(IDS_SOUND_FILTER).GetString(), page);
    if (dialog.DoModal() != IDOK) return false;
    const QString path = dialog.GetPathName().q();
    const QFileInfo chosen(path);
    // The dialog's filter does not stop a typed name, so the extension is checked again:
    // "Tone.WAV" passes, "tone.mp3" ends here without a message.
    if (chosen.suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) != 0) return false;
    UINT messageId = 0;
    CString storeText;
    if (!Upload(access, path, CString(chosen.fileName()), &messageId, &storeText)) {
        CString text = LoadText(messageId);
        if (!storeText.IsEmpty()) text += L"\n\n" + storeText;
        CMsgBox(page ? page->GetSafeHwnd() : nullptr).ShowInfoIdText(IDS_SOUND_UPLOAD_CAPTION, text);
        return false;
    }
    *uploaded = CString(chosen.fileName());
    // An entry with the same name in other letter case is selected again instead of being listed
    // twice.
    SelectOrAdd(combo, *uploaded);
    return true;
}

bool CServerSoundFiles::DeleteSelected(CWnd* page, CAccessCDS* access, CComboBox& combo)
{
    const int at = combo.GetCurSel();
    if (at < 0 || combo.GetItemData(at) == kNoFileMarker) return false;
    CString name;
    combo.GetLBText(at, name);
    const CMsgBox box(page ? page->GetSafeHwnd() : nullptr);
    CString caption, question;
    caption.FormatMessage(LoadText(IDS_SOUND_DELETE_CAPTION).GetString(), name);
    question.FormatMessage(LoadText(IDS_SOUND_DELETE_QUESTION).GetString(), name);
    if (!box.AskYesNoStr(caption, question, FALSE) || !access) return false;
    // Points into m_files or at byName below; neither may change before DeleteFile has used the
    // record.
    const FileRecord* record = nullptr;
    for (const FileRecord& f : m_files)
        if (f.Name.CompareNoCase(name) == 0) record = &f;
    // Declared outside the block, because record may point to it until the deletion is done.
    FileRecord byName;
    if (!record) {
        // Uploaded since the list was read: its record is read again.
        std::list<FileRecord> found;
        FileListFilter filter;
        filter.Category = m_category;
        filter.NamePattern = name;
        if (access->GetFileList(&found, &filter) && !found.empty()) byName = found.front();
        record = &byName;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL deleted = access->DeleteFile(record);
    QApplication::restoreOverrideCursor();
    // A failed deletion leaves the list and its selection as they were.
    if (!deleted) {
        CString text;
        text.FormatMessage(LoadText(IDS_SOUND_NOT_DELETED).GetString(), name, access->GetLastErrorText());
        box.ShowErrorIdText(IDS_SERVER_PAGE_CAPTION, text);
        return false;
    }
    // Removing the entry takes the selection with it, so the "no file" entry is selected next.
    combo.DeleteString(at);
    combo.SetCurSel(0);
    return true;
}
