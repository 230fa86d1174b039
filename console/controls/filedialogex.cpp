/*
 * Wraps Qt's file dialog behind an OPENFILENAMEW-style structure whose pointers lead into buffers
 * the object owns. The constructor fills these, and DoModal reads flags, title, default extension
 * and start folder from m_ofn, but the initial name and the filter from the members themselves. An
 * accepted dialog passes its paths to SetSelection, which rewrites the buffers and offsets. The
 * getters and the GetStartPosition/GetNextPathName walk then only decode that state, so they
 * describe the last accepted selection, or the constructor's values before one.
 */
#include "console/controls/filedialogex.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cwchar>

namespace {
constexpr std::size_t kFileBuffer = 256;
constexpr std::size_t kFolderBuffer = 260;

// Clears the whole buffer and copies at most size - 1 characters, so the last element stays NUL
// and longer text is cut: 256 elements hold 255 characters. Null text leaves the buffer empty.
void copyInto(std::vector<wchar_t>& buffer, LPCWSTR text)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    if (text)
        std::wcsncpy(buffer.data(), text, buffer.size() - 1);
}
} // namespace

CFileDialogEx::CFileDialogEx(BOOL openDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                             CWnd* parent, LPCWSTR initialFolder)
    : m_nIDHelp(openDialog ? AFX_IDD_FILEOPEN : AFX_IDD_FILESAVE), m_bOpenFileDialog(openDialog),
      m_pParentWnd(parent), m_fileBuffer(kFileBuffer, 0), m_fileTitle(kFileBuffer, 0), m_initialDir(kFolderBuffer, 0)
{
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    // Only the pointer is kept, so the caller's string must live until DoModal has read it.
    m_ofn.lpstrDefExt = defaultExtension;
    copyInto(m_fileBuffer, fileName);
    copyInto(m_initialDir, initialFolder);
    if (filter) {
        m_filter = filter;
        // "Sound|*.wav|" becomes two NUL-ended strings, and the NUL that c_str() adds closes the
        // list.
        for (wchar_t& c : m_filter)
            if (c == L'|')
                c = 0;
    }
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrFileTitle = m_fileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_fileTitle.size());
    m_ofn.lpstrInitialDir = m_initialDir.data();
}

QStringList CFileDialogEx::NameFilters() const
{
    // Pairs of description and pattern, each ending in NUL.
    QStringList filters;
    // The explicit length keeps the embedded NULs, which would otherwise end the text after the
    // first description.
    const QString all = QString::fromWCharArray(m_filter.data(), static_cast<qsizetype>(m_filter.size()));
    const QStringList parts = all.split(QChar(0));
    // "Sound", "*.wav;*.mp3" gives "Sound (*.wav *.mp3)", as Qt separates patterns with spaces.
    // The empty part after the last NUL has no partner, so the loop ends before it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
    }
    return filters;
}

void CFileDialogEx::SetSelection(const QStringList& paths)
{
    std::wstring buffer;
    if (paths.size() == 1) {
        buffer = QDir::toNativeSeparators(paths.first()).toStdWString();
    } else if (!paths.isEmpty()) {
        // Two files /a/x.wav and /a/y.wav are stored as "/a", "x.wav", "y.wav", each ending in
        // NUL, then one more NUL. Only the first path's folder is kept, so all paths must share
        // it.
        buffer = QDir::toNativeSeparators(QFileInfo(paths.first()).absolutePath()).toStdWString();
        buffer.push_back(0);
        for (const QString& p : paths) {
            buffer += QFileInfo(p).fileName().toStdWString();
            buffer.push_back(0);
        }
    }
    buffer.push_back(0);
    // The buffer grows to what the selection needs, in steps of 64 characters.
    const std::size_t needed = std::max(kFileBuffer, (buffer.size() / 64) * 64 + 64);
    // The size always exceeds the text, 300 giving 320 and 320 giving 384, so a zero follows the
    // copied data. GetNextPathName relies on it to recognise a single path.
    m_fileBuffer.assign(needed, 0);
    std::copy(buffer.begin(), buffer.end(), m_fileBuffer.begin());
    // The assignment may have moved the storage, so the pointer is set again; positions taken
    // earlier are no longer valid.
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    const QString first = paths.value(0);
    copyInto(m_fileTitle, QFileInfo(first).fileName().toStdWString().c_str());
    const QString name = QFileInfo(first).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // For "/a/x.wav" the name starts at 3 and the dot is at 1 within it, so the extension offset
    // is 3 + 1 + 1 = 5. Offset 0 stands for no extension.
    const qsizetype nameStart = first.size() - name.size();
    m_ofn.nFileOffset = static_cast<WORD>(paths.size() == 1 ? nameStart : 0);
    m_ofn.nFileExtension = static_cast<WORD>(paths.size() == 1 && dot >= 0 ? nameStart + dot + 1 : 0);
}

INT_PTR CFileDialogEx::DoModal()
{
    QWidget* owner = m_pParentWnd && m_pParentWnd->GetWidget() ? m_pParentWnd->GetWidget()->window() : nullptr;
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpenFileDialog)
        dialog.setFileMode(m_ofn.Flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (m_ofn.lpstrTitle)
        dialog.setWindowTitle(qmfc::TitleText(QString::fromWCharArray(m_ofn.lpstrTitle)));
    if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt)
        dialog.setDefaultSuffix(QString::fromWCharArray(m_ofn.lpstrDefExt));
    const QStringList filters = NameFilters();
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QString folder = QString::fromWCharArray(m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : L"");
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    const QString initialName = QString::fromWCharArray(m_fileBuffer.data());
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);

    // Remembered so that an owner that was already disabled is not enabled afterwards.
    const bool wasEnabled = owner && owner->isEnabled();
    CWnd* focus = CWnd::GetFocus();
    // The guarded pointer turns null if the widget is destroyed while the dialog runs.
    QPointer<QWidget> focusWidget = focus ? focus->GetWidget() : nullptr;
    if (wasEnabled)
        owner->setEnabled(false);
    // Disabling the owner also disables its child dialog; as a window, the dialog can be enabled
    // again on its own.
    dialog.setEnabled(true);
    const int result = qmfc::RunModal(&dialog, qmfc::ModalKind::FileDialog);
    // This must come before the focus is restored, because a disabled widget can't take it.
    if (wasEnabled)
        owner->setEnabled(true);
    if (focusWidget)
        focusWidget->setFocus();
    // Cancelling leaves the buffers untouched, so GetPathName still returns the previous text.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    SetSelection(dialog.selectedFiles());
    return IDOK;
}

// Reads up to the first NUL, so after a multiple selection this is the folder alone.
CString CFileDialogEx::GetPathName() const
{
    return CString(m_fileBuffer.data());
}

CString CFileDialogEx::GetFileName() const
{
    return CString(m_fileTitle.data());
}

CString CFileDialogEx::GetFileExt() const
{
    if (m_ofn.nFileExtension == 0)
        return CString();
    return CString(m_fileBuffer.data() + m_ofn.nFileExtension);
}

POSITION CFileDialogEx::GetStartPosition() const
{
    return reinterpret_cast<POSITION>(const_cast<wchar_t*>(m_fileBuffer.data()));
}

// Walks the buffer with pos as a pointer into it. For "/a", "x.wav", "y.wav" the first call skips
// the folder and returns /a/x.wav, the second returns /a/y.wav and sets pos to null.
CString CFileDialogEx::GetNextPathName(POSITION& pos) const
{
    const wchar_t* start = m_fileBuffer.data();
    auto* at = reinterpret_cast<const wchar_t*>(pos);
    if (!at)
        return CString();
    const std::size_t firstLength = std::wcslen(start);
    const bool single = start[firstLength + 1] == 0;
    if (at == start && (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || single)) {
        pos = nullptr;
        return CString(start);
    }
    if (at == start)
        at = start + firstLength + 1;
    CString folder(start);
    // A root folder already ends in a separator, which must not be doubled.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\' && folder[folder.GetLength() - 1] != L'/')
        folder += L'/';
    const CString name(at);
    const wchar_t* next = at + std::wcslen(at) + 1;
    pos = *next ? reinterpret_cast<POSITION>(const_cast<wchar_t*>(next)) : nullptr;
    return folder + name;
}
