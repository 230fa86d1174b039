/*
 * Runs Qt's file dialog with the settings of a Windows one. DoModal turns m_ofn, the filter text
 * and the start values into dialog settings, runs the dialog through the modal hook, and on
 * success stores the paths in m_chosen and the filter used in m_ofn. The path getters read the
 * first entry of m_chosen and give an empty text until a DoModal has succeeded.
 * BrowseForFolderPath works the same way for one folder but returns the path directly.
 */
#include "platform/mfc/ui/filedialog.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QFileDialog>
#include <QFileInfo>

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent)
    : m_open(openFileDialog), m_defaultExt(defaultExt), m_fileName(fileName), m_filter(filter), m_parent(parent)
{
    m_ofn.Flags = flags;
}

CFileDialog::~CFileDialog() = default;

QStringList CFileDialog::NameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The description usually names its patterns already; Qt wants them in brackets.
        QString description = parts[i];
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open >= 0)
            description = description.left(open).trimmed();
        // Qt takes the dot in *.* literally and would leave out names without one, so it becomes
        // *.
        out << QStringLiteral("%1 (%2)").arg(description, patterns.replace(QStringLiteral("*.*"), QStringLiteral("*")));
    }
    return out;
}

INT_PTR CFileDialog::DoModal()
{
    QWidget* parentWidget = m_parent && m_parent->GetWidget() ? m_parent->GetWidget()->window() : nullptr;
    QFileDialog dialog(parentWidget, qmfc::TitleText(m_ofn.lpstrTitle.q()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_open)
        dialog.setFileMode(m_ofn.Flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = NameFilters(m_filter.q());
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // nFilterIndex counts from 1, so 2 selects filters[1]; 0 or a number past the end leaves
        // Qt's own choice.
        if (m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= static_cast<DWORD>(filters.size()))
            dialog.selectNameFilter(filters[static_cast<int>(m_ofn.nFilterIndex) - 1]);
    }
    if (!m_defaultExt.IsEmpty())
        dialog.setDefaultSuffix(m_defaultExt.q());
    if (!m_ofn.lpstrInitialDir.IsEmpty())
        dialog.setDirectory(m_ofn.lpstrInitialDir.q());
    // Comes after the start folder, so a full path in m_fileName overrides that folder.
    if (!m_fileName.IsEmpty())
        dialog.selectFile(m_fileName.q());
    const int result = qmfc::RunModal(&dialog, qmfc::ModalKind::FileDialog);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    // A cancelled run returns before this and leaves the earlier m_chosen in place.
    m_chosen = dialog.selectedFiles();
    // Back to counting from 1; no match gives -1 + 1 = 0.
    m_ofn.nFilterIndex = static_cast<DWORD>(filters.indexOf(dialog.selectedNameFilter()) + 1);
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    return m_chosen.isEmpty() ? CString() : CString(m_chosen.first());
}

CString CFileDialog::GetFileName() const
{
    return m_chosen.isEmpty() ? CString() : CString(QFileInfo(m_chosen.first()).fileName());
}

CString CFileDialog::GetFileExt() const
{
    // Only the last suffix, without its dot: "a.tar.gz" gives "gz" here and "a.tar" in
    // GetFileTitle.
    return m_chosen.isEmpty() ? CString() : CString(QFileInfo(m_chosen.first()).suffix());
}

CString CFileDialog::GetFileTitle() const
{
    return m_chosen.isEmpty() ? CString() : CString(QFileInfo(m_chosen.first()).completeBaseName());
}

CString CFileDialog::GetFolderPath() const
{
    return m_chosen.isEmpty() ? CString() : CString(QFileInfo(m_chosen.first()).absolutePath());
}

CString BrowseForFolderPath(CWnd* owner, LPCWSTR title, LPCWSTR initialFolder)
{
    QWidget* parentWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    QFileDialog dialog(parentWidget, qmfc::TitleText(title ? QString::fromWCharArray(title) : QString()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (initialFolder && *initialFolder)
        dialog.setDirectory(QString::fromWCharArray(initialFolder));
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::FolderDialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return CString();
    return CString(dialog.selectedFiles().first());
}
