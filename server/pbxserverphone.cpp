/*
 * Edits the FTP access data and a grid of firmware files, one row per phone type, and fills that
 * grid from a scan of the FTP folder. Loaded values go into the grid in OnInitDialog, and
 * DoDataExchange checks the rows and turns them back into a firmware list, which
 * SaveFirmwareSettings copies to the caller's record. OnScan runs in the background and hands its
 * result to TakeScan, which lets ShowScan replace the rows. Type i, counted from 0, sits in grid
 * row i + 1 throughout, and the files and versions found are kept per row in parallel lists.
 */
#include "server/pbxserverphone.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/edit.h"
#include "server/firmwarescanoperation.h"
#include "server/serverids.h"
#include "server/serversettingspage.h"
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <QFontMetrics>
#include <QHash>
#include <QTableWidget>

namespace {

constexpr int kUserChars = 25;
constexpr int kServerChars = 128;
constexpr int kPhoneFolderChars = 256;
constexpr int kPasswordChars = 16;
constexpr int kColumnName = 0;
constexpr int kColumnFile = 1;
constexpr int kColumnVersion = 2;
constexpr int kColumnOffered = 3;

// String resource ids of one phone type: the name shown in the grid, the key matched against
// PhoneID, and a second text given to the scan, where 0 means there is none.
struct PhoneType {
    UINT name;
    UINT key;
    UINT second;
};
// Grid rows 1..12 in type order.
constexpr PhoneType kPhoneTypes[CPBXServerPhone::kTypes] = {
    {9581, 9620, 9641}, {9578, 9627, 9642}, {9629, 9628, 9643}, {9579, 9623, 9644},
    {759, 761, 0},      {760, 762, 0},      {1093, 1091, 0},    {1094, 1092, 0},
    {1249, 1245, 0},    {1250, 1246, 0},    {1251, 1247, 0},    {1252, 1248, 0}};

// Each phone model's row as the page shows it: a model without firmware and one the store keeps
// with one blank for file and version are alike.
QHash<QString, QString> FirmwareStates(const std::list<PBXPhoneFirmwareInfo>& firmware)
{
    const auto shown = [](const CString& text) { return text == L" " ? QString() : text.q(); };
    QHash<QString, QString> states;
    for (const PBXPhoneFirmwareInfo& info : firmware) {
        // The unit separator keeps the three parts apart, so text moving from the file to the
        // version still gives a different state.
        const QString state = QStringList{info.Enabled ? QStringLiteral("1") : QStringLiteral("0"), shown(info.FirmwareFile),
                                          shown(info.FirmwareVersion)}.join(QChar(0x1f));
        // An unticked row with no file and no version is left out, so it compares equal to a model
        // the store has no row for.
        if (state != QStringList{QStringLiteral("0"), QString(), QString()}.join(QChar(0x1f)))
            states.insert(info.PhoneID.q().toLower(), state);
    }
    return states;
}

} // namespace

BEGIN_MESSAGE_MAP(CPBXServerPhone, CRecordPage<FirmwareSettingsRecord>)
ON_BN_CLICKED(IDC_FIRMWARE_SCAN, &CPBXServerPhone::OnScan)
ON_NOTIFY(GVN_ENDLABELEDIT, IDC_FIRMWARE_GRID, &CPBXServerPhone::OnGridEdit)
ON_NOTIFY(GVN_SELCHANGED, IDC_FIRMWARE_GRID, &CPBXServerPhone::OnGridEdit)
END_MESSAGE_MAP()

CPBXServerPhone::CPBXServerPhone() : CRecordPage<FirmwareSettingsRecord>(IDD_SERVER_FIRMWARE)
{
    using R = FirmwareSettingsRecord;
    // The password and the firmware list are not declared in this table, so loading, comparing and
    // saving them is done by hand in the methods below.
    m_table.Text(IDC_FIRMWARE_SERVER, &R::FTPServerName, "FTPServerName", kServerChars)
        .Text(IDC_FIRMWARE_USER, &R::FTPUserName, "FTPUserName", kUserChars)
        .Text(IDC_FIRMWARE_FOLDER, &R::FTPFirmwarePath, "FTPFirmwarePath", kPhoneFolderChars);
    DeclareDialogButtons({IDC_FIRMWARE_SCAN});
    // These lists follow the order of kPhoneTypes; the row arithmetic in OnInitDialog and
    // DoDataExchange depends on it.
    for (const PhoneType& t : kPhoneTypes) {
        m_names << LoadText(t.name).q();
        m_keys << LoadText(t.key).q();
        m_seconds << (t.second ? LoadText(t.second).q() : QString());
    }
    // One entry more than there are types, so a grid row number indexes directly and entry 0
    // belongs to the header row.
    m_rowFiles.resize(kTypes + 1);
    m_rowVersions.resize(kTypes + 1);
}

CPBXServerPhone::~CPBXServerPhone()
{
    // The QPointer reads null once the runner is gone, so this deletes nothing twice; the runner's
    // callback holds a plain pointer to this page and must not outlive it.
    delete m_scanRunner.data();
}

void CPBXServerPhone::LoadFirmwareSettings(const FirmwareSettingsRecord* settings, CAccessCDS* access)
{
    m_access = access;
    if (!settings) return;
    Load(*settings);
    // A password typed before belongs to the earlier settings; only the fact that one is stored is
    // kept for the placeholder and the scan.
    m_strPassword.Empty();
    m_passwordStored = !settings->FTPPassword.IsEmpty() || (access && access->IsFTPPasswordSet());
}

bool CPBXServerPhone::SaveFirmwareSettings(FirmwareSettingsRecord* settings)
{
    if (!settings) return false;
    // A page that was never opened has no window to read and passes on the values it loaded.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
    // Updates are switched on by a page the administrator edited; one left as shown writes nothing.
    if (!ChangedMembers().empty() || !m_strPassword.IsEmpty() || FirmwareStates(m_values.Firmware) != FirmwareStates(m_loaded.Firmware))
        settings->FirmwareUpdateEnabled = TRUE;
    settings->FTPServerName = m_values.FTPServerName;
    settings->FTPUserName = m_values.FTPUserName;
    settings->FTPFirmwarePath = m_values.FTPFirmwarePath;
    // Only a typed password replaces the stored one.
    if (!m_strPassword.IsEmpty()) settings->FTPPassword = m_strPassword;
    settings->Firmware = m_values.Firmware;
    return true;
}

void CPBXServerPhone::OnSheetSaved()
{
    CRecordPage<FirmwareSettingsRecord>::OnSheetSaved();
    // Otherwise the next save would still find the list changed and switch updates on again.
    m_loaded.Firmware = m_values.Firmware;
    CServerSettingsPage::TakeSecretStored(this, IDC_FIRMWARE_PASSWORD, &m_strPassword, &m_passwordStored);
}

BOOL CPBXServerPhone::OnInitDialog()
{
    const BOOL result = CRecordPage<FirmwareSettingsRecord>::OnInitDialog();
    CServerSettingsPage::ShowSecretPlaceholder(this, IDC_FIRMWARE_PASSWORD, m_passwordStored);
    if (auto* password = static_cast<CEdit*>(GetDlgItem(IDC_FIRMWARE_PASSWORD))) password->SetLimitText(kPasswordChars);
    // DoDataExchange does not read the grid on a save until it has its header and all type rows,
    // so the size is set before any cell is filled.
    m_grid.SetColumnCount(kColumns);
    m_grid.SetFixedRowCount(1);
    m_grid.SetRowCount(kTypes + 1);
    for (int c = 0; c < kColumns; ++c) m_grid.SetItemText(0, c, LoadText(IDS_FIRMWARE_COLUMN_FIRST + c));
    if (QTableWidget* table = m_grid.Table()) {
        // The second type's name sets the width of the name column. The file column takes what two
        // columns of 80 leave, but at least 120: a viewport of 600 with a name column of 140
        // leaves 300.
        const int nameWidth = QFontMetrics(table->font()).horizontalAdvance(LoadText(kPhoneTypes[1].name).q()) + 16;
        m_grid.SetColumnWidth(kColumnName, nameWidth);
        m_grid.SetColumnWidth(kColumnFile, std::max(120, table->viewport()->width() - nameWidth - 2 * 80));
    }
    for (int row = 1; row <= kTypes; ++row) {
        m_grid.SetItemText(row, kColumnName, CString(m_names[row - 1]));
        m_grid.SetItemReadOnly(row, kColumnName);
        // The combo has no entries until a scan supplies them.
        m_grid.SetCellCombo(row, kColumnFile, {});
        m_grid.SetCellCheck(row, kColumnOffered);
    }
    for (const PBXPhoneFirmwareInfo& info : m_values.Firmware) {
        // Row 0 is the header and so can stand for no match; such models are not shown, and
        // DoDataExchange carries them over unchanged.
        int row = 0;
        for (int i = 0; i < kTypes; ++i)
            if (m_keys[i].compare(info.PhoneID.q(), Qt::CaseInsensitive) == 0) row = i + 1;
        if (row == 0) continue;
        m_grid.SetItemText(row, kColumnFile, info.FirmwareFile);
        m_grid.SetItemText(row, kColumnVersion, info.FirmwareVersion);
        m_grid.SetCheck(row, kColumnOffered, info.Enabled);
    }
    return result;
}

void CPBXServerPhone::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<FirmwareSettingsRecord>::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIRMWARE_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kPasswordChars);
    DDX_Control(pDX, IDC_FIRMWARE_GRID, m_grid);
    if (!pDX->m_bSaveAndValidate || m_grid.GetRowCount() != kTypes + 1) return;
    const CMsgBox box(GetSafeHwnd());
    bool anyTicked = false;
    // Server and user are required only once some row is offered, so an unused page can stay
    // empty.
    for (int row = 1; row <= kTypes; ++row) anyTicked = anyTicked || m_grid.GetCheck(row, kColumnOffered);
    if (anyTicked && (m_values.FTPServerName.IsEmpty() || m_values.FTPUserName.IsEmpty())) {
        box.ShowInfoStr(m_psp.strTitle, LoadText(IDS_FIRMWARE_SERVER_MISSING));
        pDX->PrepareEditCtrl(m_values.FTPServerName.IsEmpty() ? IDC_FIRMWARE_SERVER : IDC_FIRMWARE_USER);
        pDX->Fail();
    }
    // Built apart from m_values.Firmware, so a refusal further down leaves the list last accepted
    // in place.
    std::list<PBXPhoneFirmwareInfo> firmware;
    QStringList tooLong;
    for (int row = 1; row <= kTypes; ++row) {
        PBXPhoneFirmwareInfo info;
        info.PhoneID = CString(m_keys[row - 1]);
        info.FirmwareFile = m_grid.GetItemText(row, kColumnFile);
        info.FirmwareVersion = m_grid.GetItemText(row, kColumnVersion);
        info.Enabled = m_grid.GetCheck(row, kColumnOffered);
        if (info.Enabled && (info.FirmwareFile.IsEmpty() || info.FirmwareVersion.IsEmpty())) {
            CString text;
            text.Format(LoadText(IDS_FIRMWARE_ROW_INCOMPLETE).GetString(), CString(m_names[row - 1]));
            // RefuseCell throws, so the first incomplete ticked row ends the exchange here.
            RefuseCell(pDX, row, info.FirmwareFile.IsEmpty() ? kColumnFile : kColumnVersion, text);
        }
        // An empty text is stored as one blank, which FirmwareStates reads as empty again.
        if (info.FirmwareFile.IsEmpty()) info.FirmwareFile = L" ";
        if (info.FirmwareVersion.IsEmpty()) info.FirmwareVersion = L" ";
        // Names that are too long are collected and reported together, unlike incomplete rows,
        // which stop at the first.
        if (info.FirmwareFile.GetLength() > kMaxNameChars) {
            CString line;
            line.FormatMessage(LoadText(IDS_FIRMWARE_NAME_LENGTH).GetString(), info.FirmwareFile.GetLength());
            tooLong << QStringLiteral("\n") + info.FirmwareFile.q() + line.q();
        }
        firmware.push_back(std::move(info));
    }
    // Rows of phone models the page does not list stay as they are.
    for (const PBXPhoneFirmwareInfo& info : m_values.Firmware)
        if (!m_keys.contains(info.PhoneID.q(), Qt::CaseInsensitive))
            firmware.push_back(info);
    // The length is checked on the folder as FolderWithSeparator returns it, not as typed.
    const QString folderPath = CFirmwareScan::FolderWithSeparator(m_values.FTPFirmwarePath.q());
    const bool folderTooLong = folderPath.size() > kMaxNameChars;
    if (folderTooLong) {
        CString line;
        line.FormatMessage(LoadText(IDS_FIRMWARE_NAME_LENGTH).GetString(), static_cast<int>(folderPath.size()));
        tooLong << QStringLiteral("\n") + folderPath + line.q();
    }
    if (!tooLong.isEmpty()) {
        // If the folder is too long its heading wins, but file names that are too long are still
        // listed below it.
        box.ShowInfoStr(m_psp.strTitle, LoadText(folderTooLong ? IDS_FIRMWARE_FOLDER_TOO_LONG : IDS_FIRMWARE_NAMES_TOO_LONG) + CString(tooLong.join(QString())));
        pDX->Fail();
    }
    m_values.Firmware = std::move(firmware);
}

void CPBXServerPhone::RefuseCell(CDataExchange*, int row, int column, const CString& text)
{
    // The focus goes to a grid cell rather than an edit control, so this raises the exception
    // itself instead of going through PrepareEditCtrl and Fail.
    CMsgBox(GetSafeHwnd()).ShowInfoStr(m_psp.strTitle, text);
    m_grid.SetFocusCell(row, column);
    throw CUserException();
}

void CPBXServerPhone::OnScan()
{
    // One scan at a time.
    if (m_scanRunner || !UpdateData(TRUE)) return;
    // A typed password is used as it is. If one is only stored, the administrator is asked for it,
    // and declining starts no scan; with neither, the scan runs with an empty password.
    CString password = m_strPassword;
    if (password.IsEmpty() && m_passwordStored &&
        !CServerSettingsPage::AskSecret(this, IDS_SERVER_PAGE_CAPTION, IDS_FIRMWARE_PASSWORD_PROMPT, &password))
        return;
    // Shared by the operation, which fills it, and the callback, which reads it, so it lives as
    // long as either needs it.
    auto result = std::make_shared<FirmwareScanResult>();
    // The runner belongs to the page's window and goes with it (or with the page), cancelling the
    // scan: the callback never reaches a closed page.
    m_scanRunner = CProgressRunner::Start(
        std::make_unique<CFirmwareScanOperation>(CFirmwareScan(m_keys, m_seconds), m_values.FTPServerName.q(), m_values.FTPUserName.q(),
                                                 password.q(), m_values.FTPFirmwarePath.q(), result),
        GetWidget(), [this, result](const CLongOperationReport& report) {
            // Cleared before the result is shown, so the page no longer counts as scanning while
            // TakeScan has a message box open.
            m_scanRunner = nullptr;
            TakeScan(*result, report);
        });
}

void CPBXServerPhone::TakeScan(const FirmwareScanResult& scan, const CLongOperationReport& report)
{
    // A cancelled scan leaves the grid as it was, without a word.
    if (report.cancelled || scan.cancelled) return;
    const CMsgBox box(GetSafeHwnd());
    if (!scan.ok) {
        CString text;
        // A refusal carries only its text; an FTP failure also shows its code, with the text cut
        // to 1024 characters.
        if (scan.refused) text.FormatMessage(LoadText(IDS_FIRMWARE_REFUSED).GetString(), CString(scan.errorText));
        else text.FormatMessage(LoadText(IDS_FIRMWARE_FTP_FAILED).GetString(), scan.errorCode, CString(scan.errorText.left(1024)));
        box.ShowErrorIdText(IDS_SERVER_PAGE_CAPTION, text);
        return;
    }
    // A scan that succeeds replaces the grid even if it found nothing: the rows are then emptied
    // and unticked before the box appears.
    m_scan = scan.files;
    ShowScan();
    if (m_scan.empty()) box.ShowErrorIdText(IDS_SERVER_PAGE_CAPTION, LoadText(IDS_FIRMWARE_NOTHING_FOUND));
    if (!scan.skipped.isEmpty()) {
        CString text;
        text.FormatMessage(LoadText(IDS_FIRMWARE_SKIPPED).GetString(), CString(scan.skipped.join(QStringLiteral("\n"))));
        box.ShowInfoIdText(IDS_SERVER_PAGE_CAPTION, text);
    }
}

void CPBXServerPhone::ShowScan()
{
    for (int row = 0; row <= kTypes; ++row) {
        m_rowFiles[row].clear();
        m_rowVersions[row].clear();
    }
    for (const FtpFileInfo& f : m_scan) {
        // Both lists grow together, so the same index gives a file and its version; FillVersion
        // relies on this. The scan must give a row from 0 to kTypes.
        m_rowFiles[f.row] << f.fileName;
        m_rowVersions[f.row] << f.version;
    }
    for (int row = 1; row <= kTypes; ++row) {
        m_grid.SetCellCombo(row, kColumnFile, m_rowFiles[row]);
        // The last file found for a row is the one proposed, with the version at the same place;
        // the others stay selectable in the combo.
        const QString file = m_rowFiles[row].isEmpty() ? QString() : m_rowFiles[row].last();
        const QString version = m_rowVersions[row].isEmpty() ? QString() : m_rowVersions[row].last();
        m_grid.SetItemText(row, kColumnFile, CString(file));
        m_grid.SetItemText(row, kColumnVersion, CString(version));
        // Ticked only when both texts are present, the same condition DoDataExchange sets for an
        // offered row.
        m_grid.SetCheck(row, kColumnOffered, !file.isEmpty() && !version.isEmpty());
    }
    m_grid.Refresh();
    SetModified(TRUE);
}

void CPBXServerPhone::OnGridEdit(NMHDR* header, LRESULT* result)
{
    // Serves both the end of an edit and a change of selection. Either one in the file column
    // looks up the version, but only a finished edit marks the page as modified here.
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (grid->iColumn == kColumnFile && grid->iRow >= 1 && grid->iRow <= kTypes) FillVersion(grid->iRow);
    if (header->code == GVN_ENDLABELEDIT) SetModified(TRUE);
    if (result) *result = 0;
}

void CPBXServerPhone::FillVersion(int row)
{
    const QString file = m_grid.GetItemText(row, kColumnFile).q();
    const QStringList& files = m_rowFiles[row];
    // A file the scan did not find keeps the version already in the row. The loop runs to the end,
    // so of two equal names the later one decides.
    for (qsizetype i = 0; i < files.size(); ++i)
        if (files[i].compare(file, Qt::CaseInsensitive) == 0)
            m_grid.SetItemText(row, kColumnVersion, CString(i < m_rowVersions[row].size() ? m_rowVersions[row][i] : QString()));
    m_grid.Refresh();
}
