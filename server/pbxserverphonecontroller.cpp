/*
 * Edits the search period and the address ranges of the phone controller, and starts or stops its
 * search. While the page is open the list control holds the ranges; TakeRows copies them to
 * m_ranges before they are compared or stored. Ordinary edits wait for SaveControllerSettings,
 * whereas Start and Stop write at once through StoreRun and then make the written configuration
 * the new baseline. The running flag decides which controls are enabled and whether a later save
 * writes anything but the state.
 */
#include "server/pbxserverphonecontroller.h"

#include "console/msgbox.h"
#include "console/sheetcontroller.h"
#include "console/util/hostaddress.h"
#include "console/util/stringhelpers.h"
#include "server/addeditphonectrliprange.h"
#include "server/serverids.h"
#include "store/accesscds.h"

#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/static.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QWidget>
#include <arpa/inet.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kColumns = 4;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinimumHours = 1;
constexpr int kMaximumHours = 72;
constexpr int kMaximumMinutes = 59;
constexpr int kRescan = 30;
constexpr int kStartDelaySeconds = 6;
constexpr int kRunningState = 1;
constexpr int kHeaderPadding = 16;

// Splits a period in seconds and drops the rest below a minute: 5430 gives 1 hour and 30 minutes,
// and 30 seconds are lost.
PhoneControllerValues ValuesOf(int period)
{
    return {period / kSecondsPerHour, period % kSecondsPerHour / kSecondsPerMinute};
}

// The range id is not compared, so a range deleted and entered again with the same texts counts as
// unchanged.
bool SameRange(const PBXPhoneCtrlIpAddressRange& a, const PBXPhoneCtrlIpAddressRange& b)
{
    return a.BeginAddress.CompareNoCase(b.BeginAddress) == 0 && a.EndAddress.CompareNoCase(b.EndAddress) == 0 &&
           a.PhoneMgr.CompareNoCase(b.PhoneMgr) == 0 && a.FallbackPhoneMgr.CompareNoCase(b.FallbackPhoneMgr) == 0;
}

} // namespace

// Both the start time written by OnStart and the test for a recent start read this clock, so
// replacing it moves them together.
std::function<std::int64_t()> CPBXServerPhoneController::s_now = [] { return QDateTime::currentSecsSinceEpoch(); };

std::int64_t CPBXServerPhoneController::NoStartMarker()
{
    // Noon in local time, so the number depends on the time zone; under UTC it is 820800. Stop
    // writes it as the start time, and loading compares for exactly this value.
    return QDateTime(QDate(1970, 1, 10), QTime(12, 0)).toSecsSinceEpoch();
}

BEGIN_MESSAGE_MAP(CPBXServerPhoneController, CRecordPage<PhoneControllerValues>)
ON_BN_CLICKED(IDC_PHONECTRL_ADD, &CPBXServerPhoneController::OnAdd)
ON_BN_CLICKED(IDC_PHONECTRL_EDIT, &CPBXServerPhoneController::OnEdit)
ON_BN_CLICKED(IDC_PHONECTRL_DELETE, &CPBXServerPhoneController::OnDelete)
ON_BN_CLICKED(IDC_PHONECTRL_START, &CPBXServerPhoneController::OnStart)
ON_BN_CLICKED(IDC_PHONECTRL_STOP, &CPBXServerPhoneController::OnStop)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_PHONECTRL_RANGES, &CPBXServerPhoneController::OnListChanged)
ON_EN_CHANGE(IDC_PHONECTRL_PERIOD, &CPBXServerPhoneController::OnPeriodChanged)
ON_EN_CHANGE(IDC_PHONECTRL_PERIOD_MINUTES, &CPBXServerPhoneController::OnPeriodChanged)
END_MESSAGE_MAP()

CPBXServerPhoneController::CPBXServerPhoneController() : CRecordPage<PhoneControllerValues>(IDD_SERVER_PHONE_CONTROLLER)
{
    m_table.Number(IDC_PHONECTRL_PERIOD, &PhoneControllerValues::Hours, "Period", kMinimumHours, kMaximumHours)
        .Number(IDC_PHONECTRL_PERIOD_MINUTES, &PhoneControllerValues::Minutes, "PeriodMinutes", 0, kMaximumMinutes);
}

void CPBXServerPhoneController::LoadControllerSettings(PBXPhoneCtrlConfig* config, CAccessCDS* access)
{
    m_access = access;
    // The pointer is kept, not just the contents: StoreRun reads and overwrites the record later,
    // so it must live as long as the page can start or stop a search. With null, StoreRun refuses.
    m_record = config;
    m_bChanged = FALSE;
    if (!config) return;
    m_loadedConfig = *config;
    m_bConfigured = config->Loaded;
    m_nControllerId = config->PhoneControllerID;
    Load(ValuesOf(config->Period));
    m_ranges = config->Ranges;
    m_bRunning = config->State == kRunningState;
    if (config->Loaded && config->PhoneControllerID != 0 && config->State != kRunningState &&
        config->StartTime != NoStartMarker()) {
        const std::int64_t now = s_now();
        // StoreRun writes state 0 with a start six seconds ahead, so a search just started may not
        // read as running yet. A start within six seconds either side of now counts as running:
        // for a start at 1000, from 994 to 1006.
        m_bRunning = now >= config->StartTime - kStartDelaySeconds && now <= config->StartTime + kStartDelaySeconds;
    }
}

void CPBXServerPhoneController::DoDataExchange(CDataExchange* pDX)
{
    // The base exchange comes first because the check below needs the hours and minutes just read
    // into m_values.
    CRecordPage<PhoneControllerValues>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PHONECTRL_RANGES, m_ctlList);
    // The minutes add to the hours: a typed period stays within the hours' range.
    if (pDX->m_bSaveAndValidate && PeriodEdited() && m_values.Hours >= kMaximumHours && m_values.Minutes > 0) {
        // 72 hours with 0 minutes passes, 72 hours with 1 minute is refused. A period left as
        // loaded is not checked here.
        CMsgBox(GetSafeHwnd()).ShowError(IDS_PHONECTRL_CAPTION, IDS_PHONECTRL_PERIOD_TOO_LONG);
        pDX->PrepareEditCtrl(IDC_PHONECTRL_PERIOD_MINUTES);
        pDX->Fail();
    }
}

BOOL CPBXServerPhoneController::OnInitDialog()
{
    CRecordPage<PhoneControllerValues>::OnInitDialog();
    m_ctlList.SetExtendedStyle(m_ctlList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT client;
    m_ctlList.GetClientRect(&client);
    // The two address columns start at a quarter of the list; the two host columns are widened if
    // their title needs more room.
    const int quarter = (client.right - client.left) / kColumns;
    const UINT titles[kColumns] = {IDS_PHONECTRL_COLUMN_BEGIN, IDS_PHONECTRL_COLUMN_END, IDS_PHONECTRL_COLUMN_HOST,
                                   IDS_PHONECTRL_COLUMN_STANDBY};
    for (int column = 0; column < kColumns; ++column) {
        const CString title = LoadText(titles[column]);
        const int width = column < 2 ? quarter : std::max(quarter, QFontMetrics(m_ctlList.GetWidget()->font()).horizontalAdvance(title.q()) + kHeaderPadding);
        m_ctlList.InsertColumn(column, title.GetString(), LVCFMT_LEFT, width);
    }
    // The rows must be in the list before UpdateStates, which enables Edit, Delete and Start by
    // the row count.
    for (const PBXPhoneCtrlIpAddressRange& range : m_ranges) AppendRow(range);
    FitColumns();
    UpdateStates();
    OnPeriodChanged();
    int state1 = 0, state2 = 0, type = 0;
    // If the query fails, the flag keeps its earlier value.
    if (m_access && m_access->GetIFBServerStateAndType(&state1, &state2, &type)) m_bStandby = type != 0;
    return TRUE;
}

void CPBXServerPhoneController::OnPeriodChanged()
{
    // Read straight from the edit, since this runs at each keystroke, before any exchange; empty
    // or non-numeric text counts as 0.
    const auto count = [this](int id) {
        CString text;
        GetDlgItemText(id, text);
        return text.q().trimmed().toInt();
    };
    SetDlgItemText(IDC_PHONECTRL_HOURS_UNIT, PeriodUnitText(PeriodUnit::Hour, count(IDC_PHONECTRL_PERIOD)).GetString());
    SetDlgItemText(IDC_PHONECTRL_MINUTES_UNIT, PeriodUnitText(PeriodUnit::Minute, count(IDC_PHONECTRL_PERIOD_MINUTES)).GetString());
}

void CPBXServerPhoneController::FitColumns()
{
    // Addresses and host names are wider than a quarter of the list: each column shows them whole.
    FitListColumnsToContents(m_ctlList);
}

void CPBXServerPhoneController::AppendRow(const PBXPhoneCtrlIpAddressRange& range)
{
    // The row is placed by the index InsertItem returns, and SetRow then fills all its columns.
    SetRow(m_ctlList.InsertItem(m_ctlList.GetItemCount(), range.BeginAddress.GetString()), range);
}

void CPBXServerPhoneController::SetRow(int row, const PBXPhoneCtrlIpAddressRange& range)
{
    m_ctlList.SetItemText(row, 0, range.BeginAddress.GetString());
    m_ctlList.SetItemText(row, 1, range.EndAddress.GetString());
    m_ctlList.SetItemText(row, 2, range.PhoneMgr.GetString());
    m_ctlList.SetItemText(row, 3, range.FallbackPhoneMgr.GetString());
    // The id is not shown in any column; kept as item data, it lets RowRange rebuild the whole
    // record and ties an edited row to its stored range.
    m_ctlList.SetItemData(row, static_cast<DWORD_PTR>(range.PhoneControllerAddressRangeID));
}

PBXPhoneCtrlIpAddressRange CPBXServerPhoneController::RowRange(int row) const
{
    PBXPhoneCtrlIpAddressRange range;
    range.PhoneControllerAddressRangeID = static_cast<int>(m_ctlList.GetItemData(row));
    range.BeginAddress = m_ctlList.GetItemText(row, 0);
    range.EndAddress = m_ctlList.GetItemText(row, 1);
    range.PhoneMgr = m_ctlList.GetItemText(row, 2);
    range.FallbackPhoneMgr = m_ctlList.GetItemText(row, 3);
    return range;
}

void CPBXServerPhoneController::TakeRows()
{
    // A page that was never opened has no list, and clearing here would lose the loaded ranges.
    if (!m_ctlList.GetSafeHwnd()) return;
    m_ranges.clear();
    for (int row = 0; row < m_ctlList.GetItemCount(); ++row) m_ranges.push_back(RowRange(row));
}

int CPBXServerPhoneController::ChosenRow() const
{
    if (m_ctlList.GetItemCount() == 0) return -1;
    const int selected = m_ctlList.GetNextItem(-1, LVNI_SELECTED);
    // With nothing selected the first row is taken, so -1 means only that the list is empty.
    return selected >= 0 ? selected : 0;
}

void CPBXServerPhoneController::UpdateStates()
{
    const bool rows = m_ctlList.GetItemCount() > 0;
    // A running search locks the ranges and the period; only Stop stays available. Start also
    // needs at least one range.
    const bool editable = m_bConfigured && !m_bRunning;
    SetDlgItemText(IDC_PHONECTRL_INFO, LoadText(m_bConfigured ? IDS_PHONECTRL_CONFIGURED : IDS_PHONECTRL_NOT_CONFIGURED).GetString());
    const std::pair<int, bool> states[] = {
        {IDC_PHONECTRL_RANGES, editable}, {IDC_PHONECTRL_ADD, editable},          {IDC_PHONECTRL_EDIT, editable && rows},
        {IDC_PHONECTRL_DELETE, editable && rows}, {IDC_PHONECTRL_START, editable && rows}, {IDC_PHONECTRL_PERIOD, editable},
        {IDC_PHONECTRL_PERIOD_MINUTES, editable}, {IDC_PHONECTRL_STOP, m_bConfigured && m_bRunning}};
    for (const auto& [id, on] : states)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
    const bool running = m_bConfigured && m_bRunning;
    SetDlgItemText(IDC_PHONECTRL_STATUS, LoadText(running ? IDS_PHONECTRL_RUNNING : IDS_PHONECTRL_IDLE).GetString());
    if (auto* icon = static_cast<CStatic*>(GetDlgItem(IDC_PHONECTRL_ICON)))
        icon->SetIcon(LoadResourceIcon(running ? IDI_PHONECTRL_RUNNING : IDI_PHONECTRL_IDLE));
}

void CPBXServerPhoneController::OnListChanged(NMHDR*, LRESULT* result)
{
    // A change of selection alters no button, because ChosenRow falls back to the first row.
    if (result) *result = 0;
}

// Both ends belong to the range. The old pair names the row being edited, so that it is not
// compared with itself; OnAdd passes empty texts, as it has no such row.
BOOL CPBXServerPhoneController::ValidateRange(const CString& begin, const CString& end, const CString& oldBegin,
                                              const CString& oldEnd)
{
    DWORD first = 0, last = 0;
    // Strictly dotted: every address the dialog hands over parses, so a text that does not is refused.
    if (!ParseDottedQuad(begin, &first) || !ParseDottedQuad(end, &last)) return FALSE;
    const CMsgBox box(GetSafeHwnd());
    // Equal ends are allowed and make a range of one address.
    if (last < first) {
        CString text;
        text.Format(IDS_PHONECTRL_REVERSED, begin.GetString(), end.GetString());
        box.ShowErrorIdText(IDS_PHONECTRL_CAPTION, text);
        return FALSE;
    }
    for (int row = 0; row < m_ctlList.GetItemCount(); ++row) {
        const CString rowBegin = m_ctlList.GetItemText(row, 0);
        const CString rowEnd = m_ctlList.GetItemText(row, 1);
        if (rowBegin == oldBegin && rowEnd == oldEnd) continue;
        DWORD a = 0, b = 0;
        // A row whose text does not parse cannot be compared and does not block the new range.
        if (!ParseDottedQuad(rowBegin, &a) || !ParseDottedQuad(rowEnd, &b)) continue;
        // Two ranges overlap when each begins no later than the other ends: with a row from 50 to
        // 99, a new range from 1 to 50 is refused for sharing 50, while 1 to 49 passes.
        if (first <= b && a <= last) {
            CString text;
            text.Format(IDS_PHONECTRL_OVERLAP, begin.GetString(), end.GetString(), rowBegin.GetString(), rowEnd.GetString());
            box.ShowErrorIdText(IDS_PHONECTRL_CAPTION, text);
            return FALSE;
        }
    }
    return TRUE;
}

void CPBXServerPhoneController::OnAdd()
{
    CAddEditPhoneCtrlIPRange dialog(this, 0, !m_bStandby, this);
    // The address comes in network byte order and is turned to host order for formatting.
    // Everything up to the last dot is then kept, so a server at a.b.c.d proposes a.b.c.1 to
    // a.b.c.254.
    const DWORD server = m_access ? ntohl(m_access->GetServerIPAddress()) : 0;
    CString prefix = FormatDottedQuad(server);
    prefix = prefix.Left(prefix.ReverseFind(L'.') + 1);
    dialog.m_strBegin = prefix + L"1";
    dialog.m_strEnd = prefix + L"254";
    const wchar_t* name = nullptr;
    if (m_access && m_access->GetServerName(&name) && name) {
        dialog.m_strHost = name;
        // The server's own name is proposed as standby host only on a system with a standby.
        if (m_bStandby) dialog.m_strStandbyHost = name;
    }
    // Cancelling the dialog or failing the check leaves the list untouched.
    if (dialog.DoModal() != IDOK || !ValidateRange(dialog.m_strBegin, dialog.m_strEnd, CString(), CString())) return;
    PBXPhoneCtrlIpAddressRange range;
    range.BeginAddress = dialog.m_strBegin;
    range.EndAddress = dialog.m_strEnd;
    range.PhoneMgr = dialog.m_strHost;
    range.FallbackPhoneMgr = dialog.m_strStandbyHost;
    AppendRow(range);
    FitColumns();
    SetModified(TRUE);
    UpdateStates();
}

void CPBXServerPhoneController::OnEdit()
{
    const int row = ChosenRow();
    if (row < 0) return;
    // Taken before the dialog opens: its addresses let ValidateRange skip this row, and its id
    // passes into the changed range.
    const PBXPhoneCtrlIpAddressRange old = RowRange(row);
    CAddEditPhoneCtrlIPRange dialog(this, 1, !m_bStandby, this);
    dialog.m_strBegin = old.BeginAddress;
    dialog.m_strEnd = old.EndAddress;
    dialog.m_strHost = old.PhoneMgr;
    dialog.m_strStandbyHost = old.FallbackPhoneMgr;
    dialog.m_nRangeId = old.PhoneControllerAddressRangeID;
    if (dialog.DoModal() != IDOK || !ValidateRange(dialog.m_strBegin, dialog.m_strEnd, old.BeginAddress, old.EndAddress))
        return;
    PBXPhoneCtrlIpAddressRange range = old;
    range.BeginAddress = dialog.m_strBegin;
    range.EndAddress = dialog.m_strEnd;
    range.PhoneMgr = dialog.m_strHost;
    range.FallbackPhoneMgr = dialog.m_strStandbyHost;
    SetRow(row, range);
    FitColumns();
    SetModified(TRUE);
    UpdateStates();
}

void CPBXServerPhoneController::OnDelete()
{
    const int row = ChosenRow();
    if (row < 0) return;
    const PBXPhoneCtrlIpAddressRange range = RowRange(row);
    CString question;
    question.Format(IDS_PHONECTRL_ASK_DELETE, range.BeginAddress.GetString(), range.EndAddress.GetString(),
                    range.PhoneMgr.GetString());
    if (!CMsgBox(GetSafeHwnd()).AskYesNoIdText(IDS_PHONECTRL_CAPTION, question, FALSE)) return;
    // Only the list loses the row; m_ranges follows at the next TakeRows, on leaving the page or
    // on Start or Stop.
    m_ctlList.DeleteItem(row);
    SetModified(TRUE);
    UpdateStates();
}

bool CPBXServerPhoneController::PeriodEdited() const
{
    // Compares with what the loaded period looks like on the page, not with its seconds. Without a
    // loaded controller the period counts as edited, so the values shown are the ones stored.
    const PhoneControllerValues read = ValuesOf(m_loadedConfig.Period);
    return !m_loadedConfig.Loaded || m_values.Hours != read.Hours || m_values.Minutes != read.Minutes;
}

int CPBXServerPhoneController::PeriodToStore() const
{
    // A stored period with some seconds shows as its hours and minutes; written back it would change.
    if (!PeriodEdited())
        return m_loadedConfig.Period;
    // For a stored 5430 shown as 1 hour 30 minutes, this sum would give 5400, which is why an
    // unedited period returns above.
    return m_values.Hours * kSecondsPerHour + m_values.Minutes * kSecondsPerMinute;
}

// Writes the page together with a new start time, and returns false if the input is refused or the
// store reports an error. The record and the baseline change only after the store has accepted the
// configuration, so a failure leaves both as they were.
bool CPBXServerPhoneController::StoreRun(std::int64_t startTime, UINT failureId)
{
    if (!m_access || !m_record) return false;
    if (!UpdateData(TRUE)) return false;
    TakeRows();
    // The page's own edits go with the start, as an Apply writes them: against the sheet's read, so
    // only what this page changed is written. Left for a later Apply, they would be lost, since
    // nothing of the page is stored while a search runs.
    PBXPhoneCtrlConfig config = *m_record;
    config.Ranges = m_ranges;
    config.Period = PeriodToStore();
    // An id of 0 marks a controller not stored before; an existing one keeps its own interval.
    if (config.PhoneControllerID == 0)
        config.RescanInterval = kRescan;
    config.StartTime = startTime;
    // The request lies in the start time alone, so the state is 0 for Start as well as for Stop.
    config.State = 0;
    if (m_access->SetPhoneControllerConfiguration(&config) != 0) {
        CString text = LoadText(failureId);
        // A field another console changed is named as this page shows it.
        const CString reason = CSheetController::NameRefusal(
            m_access->GetLastErrorText(),
            [this](const QString& field) {
                // Returns the label of the control showing the field, or an empty text for a field
                // this page has no control for.
                const int id = field == QLatin1String("Period") ? IDC_PHONECTRL_PERIOD : ControlOfList(field);
                return id ? CBindingTable::Label(this, id) : CString();
            },
            LoadText(IDS_PHONECTRL_ITEM));
        if (!reason.IsEmpty()) text += L"\n\n" + reason;
        CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_PHONECTRL_CAPTION, text);
        return false;
    }
    *m_record = config;
    // From here on, DiffersFromLoaded measures edits against what was just written, so the same
    // changes are not reported again.
    m_loadedConfig = config;
    m_nControllerId = config.PhoneControllerID;
    return true;
}

int CPBXServerPhoneController::ControlOfList(const QString& field) const
{
    // 0 stands for no control; the period is matched by the caller before it comes here.
    if (field == QLatin1String("StartTime")) return IDC_PHONECTRL_START;
    return field == QLatin1String("AddressRanges") ? IDC_PHONECTRL_RANGES : 0;
}

void CPBXServerPhoneController::OnStart()
{
    // The few seconds of lead match the window LoadControllerSettings allows, so a page reopened
    // right after a start still shows the search as running.
    if (!StoreRun(s_now() + kStartDelaySeconds, IDS_PHONECTRL_START_FAILED)) return;
    m_bRunning = TRUE;
    UpdateStates();
}

void CPBXServerPhoneController::OnStop()
{
    // The marker replaces the earlier start time, so a reload soon after a stop does not take the
    // search for a recent start.
    if (!StoreRun(NoStartMarker(), IDS_PHONECTRL_STOP_FAILED)) return;
    m_bRunning = FALSE;
    UpdateStates();
}

bool CPBXServerPhoneController::DiffersFromLoaded() const
{
    // Without a controller the page shows the defaults: only a change of them is one.
    if (!m_loadedConfig.Loaded) return true;
    if (m_loadedConfig.Period != PeriodToStore() || m_loadedConfig.Ranges.size() != m_ranges.size()) return true;
    // The same ranges in any order, compared without regard to case.
    std::vector<bool> matched(m_loadedConfig.Ranges.size(), false);
    // Each loaded range can be matched once. With A and A on the page against A and B loaded, the
    // second A finds no partner and the lists differ. The sizes are equal by now, so one direction
    // is enough.
    for (const PBXPhoneCtrlIpAddressRange& range : m_ranges) {
        bool found = false;
        size_t i = 0;
        for (auto it = m_loadedConfig.Ranges.begin(); it != m_loadedConfig.Ranges.end() && !found; ++it, ++i)
            if (!matched[i] && SameRange(range, *it)) matched[i] = found = true;
        if (!found) return true;
    }
    return false;
}

BOOL CPBXServerPhoneController::OnKillActive()
{
    // If the base refuses the input the page stays active, and neither the ranges nor the changed
    // flag are touched.
    if (!CRecordPage<PhoneControllerValues>::OnKillActive()) return FALSE;
    TakeRows();
    // During a search nothing counts as changed: Start has already written the edits, and the
    // controls are locked.
    m_bChanged = m_bRunning ? FALSE : (DiffersFromLoaded() ? TRUE : FALSE);
    return TRUE;
}

// Uses m_ranges as last taken by OnKillActive or StoreRun; it does not read the list itself.
void CPBXServerPhoneController::SaveControllerSettings(PBXPhoneCtrlConfig* config)
{
    if (!config) return;
    if (m_bRunning) {
        // The node stores nothing while a search runs.
        config->State = kRunningState;
        return;
    }
    // The start and the rescan interval stay as read: the page shows neither, and only Start and
    // Stop change the start.
    config->State = 0;
    config->Period = PeriodToStore();
    config->Ranges = m_ranges;
}
