/*
 * Edits where the fax service logs its activity and how large a log file may grow. The record
 * holds the size in bytes, with 0 for no limit; the page splits it into a check box state and a
 * size in KB when loading and joins them again when saving. Whether the server is this computer
 * decides how the folder is set: by browsing there, by typing elsewhere. A browsed folder goes
 * through the reachability test before it enters the record, a typed one is checked for its
 * characters when the page is saved.
 */
#include "fax/faxsrvproplogpage.h"

#include "console/controls/folderbrowser.h"
#include "console/msgbox.h"
#include "console/util/hostaddress.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/waitcursor.h"

#include <QFileInfo>

namespace {
constexpr int kFolderChars = 256;
constexpr int kFileNameChars = 50;
constexpr int kBytesPerKB = 1024;
constexpr UINT kBrowseFlags = 0x75;
// Slashes are missing here because they separate folders; the file name set below includes them.
const QString kBadFolderChars = QStringLiteral(":*?\"<>|");
const QString kBadFileChars = QStringLiteral("\\/:*?\"<>|");
} // namespace

CFaxSrvPropLogPage::CFaxSrvPropLogPage() : CFaxSettingsPage(IDD_FAX_LOG)
{
    using R = FaxServerSettingsRecord;
    m_table.Spin(IDC_FAX_LOG_SIZE_SPIN, SizeMinKB, SizeMaxKB, SizeStepKB)
        .Radio(IDC_FAX_LOG_NONE, &R::ActivityLogType, "ActivityLogType")
        .Text(IDC_FAX_LOG_FOLDER, &R::ActivityLogPath, "ActivityLogPath", kFolderChars)
        .Text(IDC_FAX_LOG_FILE_NAME, &R::ActivityLogFileName, "ActivityLogFileName", kFileNameChars)
        .Carried(&R::ActivityLogSize, "ActivityLogSize");
    DeclareDialogButtons({IDC_FAX_LOG_BROWSE});
}

void CFaxSrvPropLogPage::LoadFromSettings(const FaxServerSettingsRecord& settings, const CString& host, CAccessCDS* access)
{
    m_host = host;
    CString local;
    GetLocalHostName(&local);
    // Worked out before the base class loads the record. An unknown host counts as remote, which
    // leaves the folder to be typed. Letter case does not matter.
    m_localServer = !host.IsEmpty() && host.q().compare(local.q(), Qt::CaseInsensitive) == 0;
    CFaxSettingsPage::LoadFromSettings(settings, access);
}

void CFaxSrvPropLogPage::OnLoaded()
{
    // The division drops a remainder: 5120000 bytes show as 5000 KB, 1500000 as 1464. Without a
    // limit the field shows SizeOffKB, while the record keeps its value.
    if (m_values.ActivityLogSize > 0) {
        m_limit = TRUE;
        m_sizeKB = m_values.ActivityLogSize / kBytesPerKB;
    } else {
        m_limit = FALSE;
        m_sizeKB = SizeOffKB;
    }
}

bool CFaxSrvPropLogPage::IsValidLogPath(const CString& path)
{
    QString rest = path.q();
    // Takes off a drive such as "C:", so a colon further on is still refused. The drive letter
    // must be an ASCII letter.
    if (rest.size() >= 2 && rest[1] == u':' && rest[0].unicode() < 128 && rest[0].isLetter())
        rest = rest.mid(2);
    for (QChar c : rest)
        if (kBadFolderChars.contains(c))
            return false;
    return true;
}

// Tests the path and then each folder above it. "D:/a/b" is tried as itself, then "D:/a", then
// "D:"; with no slash left the answer is false. For "/a/b" the walk ends after "/a", so the root
// alone does not count as reachable. An empty path is unreachable.
bool CFaxSrvPropLogPage::IsPathReachable(const CString& path)
{
    if (!IsValidLogPath(path))
        return false;
    QString p = path.q();
    p.replace(u'\\', u'/');
    // A network share is not probed.
    if (p.startsWith(QLatin1String("//")))
        return false;
    // Walks up the folders until one opens; none left after the first character: unreachable.
    for (;;) {
        if (QFileInfo::exists(p))
            return true;
        const int cut = p.lastIndexOf(u'/');
        if (cut <= 0)
            return false;
        p.truncate(cut);
    }
}

void CFaxSrvPropLogPage::SetLogFolder(CString folder)
{
    CWaitCursor wait;
    // The folder ends in a separator because the file name is appended to it directly. An empty
    // folder gets none, as a lone slash would name the root.
    if (!folder.IsEmpty() && folder.Right(1) != L"/" && folder.Right(1) != L"\\")
        folder += L"/";
    if (IsPathReachable(folder)) {
        // The record changes just on this branch, then the controls are filled from it; an
        // unreachable folder leaves the held path as it was.
        m_values.ActivityLogPath = folder;
        Refill();
        SetModified(TRUE);
        return;
    }
    CString text;
    text.FormatMessage(LoadText(IDS_FAX_LOG_FOLDER_UNREACHABLE).GetString(), (folder + m_values.ActivityLogFileName).GetString());
    CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_FAX_LOG_FOLDER_UNREACHABLE_CAPTION, text);
    if (CWnd* edit = GetDlgItem(IDC_FAX_LOG_FOLDER)) {
        edit->SetFocus();
        // Selects the whole text, so that typing replaces it.
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

BOOL CFaxSrvPropLogPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    ApplyEnabling();
    return result;
}

void CFaxSrvPropLogPage::ApplyEnabling()
{
    const bool file = m_values.ActivityLogType == LogToFile;
    if (CWnd* folder = GetDlgItem(IDC_FAX_LOG_FOLDER)) {
        // With the right to write, the folder field stays enabled and is made read-only when it
        // may not be edited, so its text can still be selected and copied.
        folder->EnableWindow(CanWrite() ? TRUE : FALSE);
        folder->SendMessage(EM_SETREADONLY, (file && !m_localServer && CanWrite()) ? FALSE : TRUE);
    }
    Enable(IDC_FAX_LOG_BROWSE, file && m_localServer);
    Enable(IDC_FAX_LOG_FILE_NAME, file);
    Enable(IDC_FAX_LOG_LIMIT, file);
    Enable(IDC_FAX_LOG_SIZE, file && m_limit);
}

BOOL CFaxSrvPropLogPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CFaxSettingsPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return result;
    if (id == IDC_FAX_LOG_NONE || id == IDC_FAX_LOG_FILE || id == IDC_FAX_LOG_OTHER || id == IDC_FAX_LOG_LIMIT) {
        int type = m_values.ActivityLogType;
        // Reads the type and the limit box straight from the controls, since ApplyEnabling works
        // from the held values.
        CDataExchange dx(this, TRUE);
        DDX_Radio(&dx, IDC_FAX_LOG_NONE, type);
        DDX_Check(&dx, IDC_FAX_LOG_LIMIT, m_limit);
        m_values.ActivityLogType = type;
        ApplyEnabling();
    } else if (id == IDC_FAX_LOG_BROWSE && m_access && CanWrite()) {
        CString chosen;
        BrowseForFolder(&chosen, GetSafeHwnd(), CSIDL_DRIVES, LoadText(IDS_FAX_LOG_BROWSE_TITLE).GetString(),
                        m_values.ActivityLogPath.GetString(), kBrowseFlags);
        // A cancelled browse leaves the text empty. A folder differing from the held one just in
        // letter case counts as unchanged, so the page is not marked as modified.
        if (!chosen.IsEmpty() && chosen.q().compare(m_values.ActivityLogPath.q(), Qt::CaseInsensitive) != 0)
            SetLogFolder(chosen);
    }
    return result;
}

void CFaxSrvPropLogPage::DoDataExchange(CDataExchange* pDX)
{
    // Taken before the base exchange, which can overwrite the type with the one now chosen.
    const int typeBefore = m_values.ActivityLogType;
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FAX_LOG_LIMIT, m_limit);
    CString size;
    if (!pDX->m_bSaveAndValidate) {
        size.Format(L"%d", m_sizeKB);
        CBindingTable::ShowWhole(pDX, IDC_FAX_LOG_SIZE, [&] { DDX_Text(pDX, IDC_FAX_LOG_SIZE, size); });
        return;
    }
    const bool file = m_values.ActivityLogType == LogToFile;
    // Choosing the file option does not report the fields still empty; leaving the page does.
    if (file && typeBefore == LogToFile) {
        if (m_values.ActivityLogPath.IsEmpty())
            Refuse(pDX, IDC_FAX_LOG_FOLDER, IDS_FAX_CAPTION, IDS_FAX_LOG_FOLDER_EMPTY, true);
        if (!IsValidLogPath(m_values.ActivityLogPath))
            Refuse(pDX, IDC_FAX_LOG_FOLDER, IDS_FAX_CAPTION, IDS_FAX_LOG_FOLDER_INVALID, true);
        if (m_values.ActivityLogFileName.IsEmpty())
            Refuse(pDX, IDC_FAX_LOG_FILE_NAME, IDS_FAX_CAPTION, IDS_FAX_LOG_FILE_EMPTY, true);
        for (QChar c : m_values.ActivityLogFileName.q())
            if (kBadFileChars.contains(c))
                Refuse(pDX, IDC_FAX_LOG_FILE_NAME, IDS_FAX_CAPTION, IDS_FAX_LOG_FILE_INVALID, true);
    }
    DDX_Text(pDX, IDC_FAX_LOG_SIZE, size);
    // No limit is stored as 0, and the return skips the range check, so leftover text in the size
    // field does not matter.
    if (!m_limit) {
        m_values.ActivityLogSize = 0;
        return;
    }
    bool ok = false;
    // With 1500000 bytes held and 1464 left in the field, the bytes stay as they are; converting
    // back would give 1499136.
    const int kb = size.q().trimmed().toInt(&ok);
    // The held limit, as it is shown, stays as it is (also outside the range, or not whole KB).
    if (ok && m_values.ActivityLogSize > 0 && kb == m_values.ActivityLogSize / kBytesPerKB)
        return;
    // The size is kept in bytes in 32 bits: a limit outside the range is refused, not wrapped.
    if (!ok || kb < SizeMinKB || kb > SizeMaxKB)
        Refuse(pDX, IDC_FAX_LOG_SIZE, IDS_FAX_CAPTION, IDS_FAX_LOG_SIZE_RANGE);
    m_sizeKB = kb;
    // At the upper limit this is 32000 x 1024 = 32768000, well within 32 bits.
    m_values.ActivityLogSize = m_sizeKB * kBytesPerKB;
}
