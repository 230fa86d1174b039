/*
 * Shows a server's calls in progress as list rows and keeps the rows steady while the calls
 * change. ReloadResultData marks the known calls absent, lets ReadStore mark or add those the
 * store has, and packs them into the existing rows; GetNextChange then hands out the differences
 * one at a time. A list item is the address of its Call, so CallOf checks it against m_live before
 * use, and a Call must leave m_live before it is destroyed. Cancelling calls and the refresh cycle
 * with its page are handled here too.
 */
#include "server/activeconnects.h"

#include "server/serverimages.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "server/activeconnectcommonprop.h"
#include "server/serverids.h"
#include "store/accesscds.h"
#include "store/serveradminrecords.h"

#include "platform/com/unknwn.h"

#include <QHash>
#include <unordered_map>

namespace {

constexpr int kCallImage = kActiveConnectionsClosedImage;
constexpr int kDefaultRefreshCycle = 5;
constexpr int kCancelRight = 33;
const wchar_t* const kRefreshValue = L"RefreshCycle";
const wchar_t* const kEmptyCell = L"";

// The display text of a store text: one longer than a cell keeps is not shown.
CString CellOf(const wchar_t* text)
{
    if (!text) return CString();
    CString value(text);
    // An overlong text becomes empty and is not cut, so no half number is shown. Keys are built
    // from these same texts, so such a field compares as empty on both sides.
    return value.GetLength() > CActiveConnects::kTextLimit ? CString() : value;
}

// The fields that make a call: its parties' names, numbers and devices, its start and ID.
constexpr CActiveConnects::Text kKeyTexts[] = {
    CActiveConnects::OriginationName, CActiveConnects::OriginationNumber, CActiveConnects::DestinationName,
    CActiveConnects::DestinationNumber, CActiveConnects::CalledName, CActiveConnects::CalledNumber,
    CActiveConnects::OriginationDevice, CActiveConnects::DestinationDevice};

// Project, charges, state and duration are left out of the key, so a change in them does not make
// a different call.
QString CallKey(const std::array<CString, CActiveConnects::TextCount>& texts, const COleDateTime& start, int callId)
{
    QString key;
    for (CActiveConnects::Text t : kKeyTexts) {
        key += texts[t].q().toCaseFolded();
        // The separator keeps neighbouring fields apart: "ab", "c" and "a", "bc" would otherwise
        // give the same key.
        key += QChar(0x1f);
    }
    // One second is about 0.0000116 of a day, so six decimals tell starts a second apart. A start
    // that is not valid counts as "-".
    key += start.GetStatus() == COleDateTime::valid ? QString::number(static_cast<double>(start), 'f', 6) : QStringLiteral("-");
    key += QChar(0x1f);
    key += QString::number(callId);
    return key;
}

std::array<CString, CActiveConnects::TextCount> TextsOf(const ActiveCallRecord& r)
{
    // The texts are later read by their Text index, so this order must follow that enumeration.
    return {CellOf(r.OriginationNumber), CellOf(r.CalledNumber),          CellOf(r.DestinationNumber),
            CellOf(r.OriginationName),   CellOf(r.CalledName),            CellOf(r.DestinationName),
            CellOf(r.OriginationDeviceName), CellOf(r.DestinationDeviceName), CellOf(r.ProjectNumber),
            CellOf(r.Charges)};
}

// Pads to at least two digits and cuts nothing: 7 gives "07", 123 stays "123".
CString TwoDigits(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text.GetLength() < 2 ? L"0" + text : text;
}

} // namespace

const CNodeKind& CActiveConnects::Kind()
{
    // Built once, at the first call. The order of the columns is the numbering GetResultText
    // switches on, from 0 for the origination number to 12 for the destination device, so both
    // must change together.
    static const CNodeKind kind{.nodeType = MakeGuid("b69621c1-ce36-4005-b8fa-ef18fb26894e"),
                                .nameId = IDS_ACTIVE_CONNECTIONS,
                                .closedImage = kActiveConnectionsClosedImage,
                                .openImage = kActiveConnectionsOpenImage,
                                .rowImage = kActiveConnectionsClosedImage,
                                .columns = {{IDS_CALLS_COLUMN_ORIGINATION_NUMBER, 130},
                                            {IDS_CALLS_COLUMN_ORIGINATION_NAME, 130},
                                            {IDS_CALLS_COLUMN_CALLED_NUMBER, 130},
                                            {IDS_CALLS_COLUMN_CALLED_NAME, 130},
                                            {IDS_CALLS_COLUMN_DESTINATION_NUMBER, 130},
                                            {IDS_CALLS_COLUMN_DESTINATION_NAME, 130},
                                            {IDS_CALLS_COLUMN_STATE, 100},
                                            {IDS_CALLS_COLUMN_START, 100},
                                            {IDS_CALLS_COLUMN_DURATION, 100},
                                            {IDS_CALLS_COLUMN_CHARGES, 100},
                                            {IDS_CALLS_COLUMN_PROJECT, 50},
                                            {IDS_CALLS_COLUMN_ORIGINATION_DEVICE, 130},
                                            {IDS_CALLS_COLUMN_DESTINATION_DEVICE, 130}},
                                .serverSlot = CPBXServer::SlotActiveConnections,
                                .createServerChild = &MakeServerChild<CActiveConnects>};
    return kind;
}

CActiveConnects::CActiveConnects(SnapinRootState* root, CPBXServer* server) : CServerChildFolder(root, server, Kind())
{
    // The saved cycle counts when the read succeeds and returns exactly the size of an int;
    // otherwise the default of 5 seconds applies. A saved 0 is accepted and means no automatic
    // refresh.
    int cycle = 0;
    UINT length = 0;
    if (m_root && m_root->ReadValue(RefreshValueName().GetString(), SnapinRootState::kValueNumber, sizeof cycle,
                                    reinterpret_cast<BYTE*>(&cycle), &length) &&
        length == sizeof cycle)
        m_refreshCycle = cycle;
    else
        m_refreshCycle = kDefaultRefreshCycle;
    // The loop below runs over m_stateTexts, so that array must not have more entries than this
    // list.
    const UINT states[] = {IDS_CALL_STATE_0, IDS_CALL_STATE_1, IDS_CALL_STATE_2, IDS_CALL_STATE_3, IDS_CALL_STATE_UNKNOWN};
    for (size_t i = 0; i < m_stateTexts.size(); ++i) m_stateTexts[i] = LoadText(states[i]);
    // The list is filled before the result pane first asks for it.
    ReloadResultData(nullptr);
}

CActiveConnects::~CActiveConnects() = default;

// Null without a server; callers test the result before using the store.
CAccessCDS* CActiveConnects::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

// m_page alone may point to a page that is already gone, so it is compared with the node's sheet
// page before anyone uses it. Null means no page is open.
CActiveConnectCommonProp* CActiveConnects::OpenPage() const
{
    // The console's release of the page clears the node's sheet page.
    return m_page && GetSheetPage() == m_page ? m_page : nullptr;
}

CString CActiveConnects::RefreshValueName() const
{
    // The server's name goes in front so that servers keep separate cycles, as in
    // "Main::RefreshCycle" for a server named Main.
    return m_server ? m_server->GetServerName() + L"::" + kRefreshValue : CString(kRefreshValue);
}

int CActiveConnects::PresentCount() const
{
    int count = 0;
    for (const CallPtr& call : m_calls) count += call->present ? 1 : 0;
    return count;
}

void CActiveConnects::TakeRecord(Call& call, const ActiveCallRecord& record, bool whole) const
{
    std::array<CString, TextCount> texts = TextsOf(record);
    // A call that was matched by its key keeps its names, numbers and start; charges, duration and
    // state are what gets renewed.
    if (whole) {
        call.texts = texts;
        call.start = record.Start;
        call.callId = record.CallID;
    } else if (!record.Charges || CString(record.Charges).GetLength() <= kTextLimit) {
        // Charges too long for a cell leave the text shown before in place, while a null text
        // clears it.
        call.texts[Charges] = texts[Charges];
    }
    call.durationDays = record.DurationDays;
    call.durationHours = record.DurationHours;
    call.durationMinutes = record.DurationMinutes;
    call.durationSeconds = record.DurationSeconds;
    call.state = record.CallStatus;
    call.present = true;
}

void CActiveConnects::ReadStore()
{
    CAccessCDS* access = Access();
    // Without store access nothing is marked present, so a reload then empties the list.
    if (!access) return;
    // Each displayed call once by its key; a call the store still has takes its changing fields.
    std::unordered_multimap<QString, Call*> byKey;
    // A multimap, because two calls can have equal keys. A matched entry is erased below, so a
    // second record with that key takes the other call, or becomes a new one.
    byKey.reserve(m_calls.size());
    for (const CallPtr& call : m_calls) byKey.emplace(CallKey(call->texts, call->start, call->callId), call.get());
    ActiveCallRecord* record = nullptr;
    for (BOOL more = access->GetFirstActiveCall(&record); more && record; more = access->GetNextActiveCall(&record)) {
        const QString key = CallKey(TextsOf(*record), record->Start, record->CallID);
        const auto found = byKey.find(key);
        if (found != byKey.end()) {
            TakeRecord(*found->second, *record, false);
            byKey.erase(found);
        } else {
            auto call = std::make_unique<Call>();
            call->owner = this;
            // CallOf casts this number back to Call*, so it must be made from that very type and
            // not from a base pointer.
            call->value = reinterpret_cast<LPARAM>(call.get());
            TakeRecord(*call, *record, true);
            m_live.insert(call.get());
            // Moving the unique_ptr leaves the Call where it is, so the address in value and
            // m_live stays right.
            m_calls.push_back(std::move(call));
        }
        // The texts were copied by TakeRecord, so the strings can go. They are freed before the
        // record, which holds the pointers to them.
        CAccessCDS::FreeActiveCallRecordStrings(record);
        delete record;
        // Cleared so that a following read that sets no record ends the loop.
        record = nullptr;
    }
}

// Moves the CallData part alone. Both Call objects keep their addresses, so the item the console
// holds for the target now shows the moved call, and the source is left for ReloadResultData to
// drop.
void CActiveConnects::MoveCall(Call& to, Call& from)
{
    static_cast<CallData&>(to) = std::move(static_cast<CallData&>(from));
    to.present = true;
    to.fresh = false;
    from.present = false;
}

// Must come before the Call is destroyed: from here on CallOf answers null for its item.
void CActiveConnects::Unlink(Call* call)
{
    m_live.erase(call);
}

UINT CActiveConnects::ReloadResultData(FolderInsertion*)
{
    // What still has this mark cleared after ReadStore has ended.
    for (CallPtr& call : m_calls) call->present = false;
    ReadStore();
    // A call that appeared takes the row of the earliest call that ended, so rows change in place.
    std::vector<Call*> freeRows;
    size_t nextFree = 0;
    // Known calls move up as well, so their order is kept. With rows A, B, C, when B ended and D
    // is new, C moves into B's object and D into C's; D's own object is left over.
    for (CallPtr& call : m_calls) {
        if (!call->present) {
            freeRows.push_back(call.get());
            continue;
        }
        if (nextFree == freeRows.size()) continue;
        Call* target = freeRows[nextFree];
        // A fresh object has no row in the list yet, so filling it would save nothing.
        if (target->fresh) break;
        ++nextFree;
        MoveCall(*target, *call);
        freeRows.push_back(call.get());
    }
    std::vector<CallPtr> kept;
    kept.reserve(m_calls.size());
    for (CallPtr& call : m_calls) {
        if (call->present) {
            kept.push_back(std::move(call));
            continue;
        }
        // Items of dropped calls stop resolving at once, although an object in m_removed lives on
        // until its deletion is reported.
        Unlink(call.get());
        // A fresh call was not shown, so there is no row to delete; it is destroyed when m_calls
        // is replaced below.
        if (!call->fresh) m_removed.push_back(std::move(call));
    }
    m_calls = std::move(kept);
    return FolderFlags::ReloadIncremental;
}

UINT CActiveConnects::GetNextChange(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record) return 0;
    if (image) *image = 0;
    // Deletions go out first and leave the cursor alone; the walk over m_calls begins once
    // m_removed is empty. For a deletion, *record carries an item ID and must not be used as a
    // pointer.
    if (!m_removed.empty()) {
        // The console removes the row by its item ID.
        *record = reinterpret_cast<FolderResultRecord*>(m_removed.back()->itemId);
        // Destroys the Call, so its item ID has to be read before this.
        m_removed.pop_back();
        return FolderFlags::ChangeDelete;
    }
    while (*cursor < m_calls.size()) {
        Call* call = m_calls[*cursor].get();
        if (!call->present) {
            *record = reinterpret_cast<FolderResultRecord*>(call->itemId);
            Unlink(call);
            // The erase brings the next call to the cursor's place, so the cursor is not advanced.
            m_calls.erase(m_calls.begin() + static_cast<std::ptrdiff_t>(*cursor));
            return FolderFlags::ChangeDelete;
        }
        ++*cursor;
        *record = call;
        // A call is inserted once; in later passes it is reported as an update, since its
        // duration, state or charges may differ.
        if (call->fresh) {
            call->fresh = false;
            if (image) *image = kCallImage;
            return FolderFlags::ChangeInsert;
        }
        return FolderFlags::ChangeUpdate;
    }
    return 0;
}

BOOL CActiveConnects::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record || *cursor >= m_calls.size()) return FALSE;
    Call* call = m_calls[*cursor].get();
    // The row now exists, so the next GetNextChange pass must update it and not insert it again.
    call->fresh = false;
    *record = call;
    if (image) *image = kCallImage;
    ++*cursor;
    return TRUE;
}

CActiveConnects::Call* CActiveConnects::CallOf(LPARAM item) const
{
    auto* call = reinterpret_cast<Call*>(item);
    // The pointer is looked up by address without being followed, so an item of a destroyed call
    // gives null here.
    return m_live.count(call) ? call : nullptr;
}

// The text returned for a column points into m_cell, so it holds until the next call fills that
// cell; a caller that needs it longer must copy it.
BOOL CActiveConnects::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text) return FALSE;
    *text = kEmptyCell;
    const Call* call = CallOf(item);
    if (!call) return FALSE;
    static constexpr Text kColumnTexts[] = {OriginationNumber, OriginationName, CalledNumber, CalledName,
                                            DestinationNumber, DestinationName};
    switch (column) {
    case 0:
        // A call without an origination number shows XXX, so its first column is not blank.
        m_cell = call->texts[OriginationNumber].IsEmpty() ? CString(L"XXX") : call->texts[OriginationNumber];
        break;
    case 1: case 2: case 3: case 4: case 5: m_cell = call->texts[kColumnTexts[column]]; break;
    case 6:
        // A state outside the loaded texts shows a single space.
        m_cell = call->state >= 0 && call->state < static_cast<int>(m_stateTexts.size()) ? m_stateTexts[call->state]
                                                                                         : CString(L" ");
        break;
    case 7:
        m_cell = call->start.GetStatus() == COleDateTime::valid ? call->start.Format(L"%x %X") : CString();
        break;
    case 8:
        // Days are folded into the hours: 1 day, 2 hours, 5 minutes and 7 seconds show as
        // 26:05:07.
        m_cell = TwoDigits(call->durationDays * 24 + call->durationHours) + L":" + TwoDigits(call->durationMinutes) + L":" +
                 TwoDigits(call->durationSeconds);
        break;
    case 9: m_cell = call->texts[Charges]; break;
    case 10: m_cell = call->texts[ProjectNumber]; break;
    case 11: m_cell = call->texts[OriginationDevice]; break;
    case 12: m_cell = call->texts[DestinationDevice]; break;
    default: *text = L"Out of Data"; return FALSE;
    }
    *text = m_cell.GetString();
    return TRUE;
}

int CActiveConnects::GetResultImage(LPARAM)
{
    return kCallImage;
}

BOOL CActiveConnects::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    // There is a single entry, at index 0 for an item; *command must be 0 on entry.
    if (!item || index != 0 || !text || !statusText || !command || !flags || *command != 0) return FALSE;
    CAccessCDS* access = Access();
    if (!access || !access->HasRight(kCancelRight)) return FALSE;
    // Static, so the pointers handed out stay valid after the return.
    static const CString menuText = LoadText(IDS_CANCEL_CALL);
    static const CString menuStatus = LoadText(IDS_CANCEL_CALL_STATUS);
    *text = menuText.GetString();
    *statusText = menuStatus.GetString();
    *command = static_cast<long>(IDM_CANCEL_CALL);
    *flags = 0;
    return TRUE;
}

UINT CActiveConnects::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    if (command == IDM_CANCEL_CALL && item) {
        // A local copy goes to OnDelete, which may set the entry to 0. The menu thus passes the
        // same right check and question as a deletion.
        LPARAM one = item;
        return OnDelete(1, &one);
    }
    return CServerChildFolder::OnCommand(item, command, out);
}

UINT CActiveConnects::OnDelete(int count, LPARAM* items)
{
    CAccessCDS* access = Access();
    if (!access || count < 1 || !items || !access->HasRight(kCancelRight)) return 0;
    // A single call that is gone ends here without a question. In a larger selection CancelCalls
    // skips such calls one by one.
    if (count == 1) {
        const Call* call = CallOf(items[0]);
        if (!call || !call->present) return 0;
    }
    if (!AskYesNo(IDS_CANCEL_CALLS_CAPTION, IDS_CANCEL_CALLS_ASK, nullptr, TRUE)) return 0;
    return CancelCalls(count, items) ? FolderFlags::DeleteItems : 0;
}

bool CActiveConnects::CancelCalls(int count, LPARAM* items)
{
    // Used without a test: OnDelete has checked it.
    CAccessCDS* access = Access();
    int failures = 0;
    std::unordered_set<const Call*> ended;
    CString firstError;
    for (int i = 0; i < count; ++i) {
        Call* call = CallOf(items[i]);
        if (!call) {
            // An entry set to 0 marks an item that was not cancelled here; the others are the ones
            // DeleteItems applies to.
            items[i] = 0;
            continue;
        }
        BeginWaitCursor();
        const BOOL done = access->CancelCall(call->callId);
        EndWaitCursor();
        if (!done) {
            // Its row stays: the call may still be going on.
            if (failures++ == 0) firstError = access->GetLastErrorText();
            items[i] = 0;
            continue;
        }
        ended.insert(call);
        // Done at once, so an item listed twice fails CallOf the second time and is not cancelled
        // again.
        Unlink(call);
    }
    // The objects are destroyed after the loop, in one pass, once no item is looked up any more.
    std::erase_if(m_calls, [&ended](const CallPtr& c) { return ended.count(c.get()) != 0; });
    // However many calls fail, one message appears, with their number and the first error text.
    if (failures > 0) {
        CString text;
        text.FormatMessage(IDS_CANCEL_CALLS_FAILED, failures, firstError.GetString());
        ShowErrorIdText(IDS_CANCEL_CALLS_CAPTION, text);
    }
    // True when at least one call ended, even if others failed.
    return !ended.empty();
}

DWORD CActiveConnects::GetResultVerbs(LPARAM)
{
    using namespace FolderFlags;
    CAccessCDS* access = Access();
    // Delete is offered under the same right that OnDelete tests again before it acts.
    const DWORD cancel = access && access->HasRight(kCancelRight) ? VerbDelete : 0;
    return VerbRefresh | DefaultRefresh | cancel;
}

DWORD CActiveConnects::GetScopeVerbs()
{
    using namespace FolderFlags;
    // AutoRefresh is set for a cycle other than 0, the value that stands for off.
    return VerbProperties | VerbRefresh | DefaultProperties | (m_refreshCycle != 0 ? AutoRefresh : 0);
}

int CActiveConnects::GetRefreshInterval()
{
    // Not while the page that sets the cycle is open.
    return OpenPage() ? 0 : m_refreshCycle;
}

BOOL CActiveConnects::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (index != 0 || !page) return FALSE;
    auto* prop = new CActiveConnectCommonProp();
    prop->SetupForConsole(param, notifyHandle, &FolderPageReleaseHook);
    // Must be set before the dialog opens, as the page's OnInitDialog reads it.
    prop->m_nRefreshCycle = m_refreshCycle;
    m_page = prop;
    m_applied = false;
    // Together with m_page this makes OpenPage return the page until it is released.
    SetSheetPage(prop);
    *page = prop->CreatePageHandle();
    return *page != nullptr;
}

UINT CActiveConnects::OnPropertyChange(LPARAM param)
{
    CActiveConnectCommonProp* page = OpenPage();
    // Notices meant for another node, or arriving after the page is gone, are ignored.
    if (param != reinterpret_cast<LPARAM>(this) || !page) return 0;
    m_applied = true;
    // An unchanged cycle is not written again.
    if (page->m_nRefreshCycle == m_refreshCycle) return 0;
    m_refreshCycle = page->m_nRefreshCycle;
    // Written as an int in full, the length the constructor insists on when it reads the value.
    // Without a root state the new cycle lasts as long as this node.
    if (m_root)
        m_root->WriteValue(RefreshValueName().GetString(), SnapinRootState::kValueNumber,
                           reinterpret_cast<const BYTE*>(&m_refreshCycle), sizeof m_refreshCycle);
    return FolderFlags::PropSelect;
}

BOOL CActiveConnects::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text) return FALSE;
    // 0 asks for the total, 1 for the details of the first item, and a larger number is the count
    // of selected rows.
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(PresentCount());
        return TRUE;
    }
    if (countOrItemFlag == 1) {
        const Call* call = items ? CallOf(items[0]) : nullptr;
        if (!call || !call->present) return FALSE;
        text->Empty();
        const std::pair<UINT, Text> parts[] = {{IDS_CALLS_COLUMN_ORIGINATION_NUMBER, OriginationNumber},
                                               {IDS_CALLS_COLUMN_CALLED_NUMBER, CalledNumber},
                                               {IDS_CALLS_COLUMN_DESTINATION_NUMBER, DestinationNumber}};
        for (const auto& [title, field] : parts) {
            // Empty numbers are left out with their titles, and the comma is added when something
            // already stands before it.
            if (call->texts[field].IsEmpty()) continue;
            if (!text->IsEmpty()) *text += L", ";
            *text += LoadText(title) + L": " + call->texts[field];
        }
        return TRUE;
    }
    text->Format(IDS_CALLS_SELECTED, countOrItemFlag, PresentCount());
    return TRUE;
}

void CActiveConnects::ReleaseData()
{
    // The sheet is closed, and waited for, while the calls and the node's data still exist.
    if (CActiveConnectCommonProp* page = OpenPage(); page && page->m_hSheetWnd) CloseSheetAndWait(page->m_hSheetWnd);
    m_page = nullptr;
    // Emptied before the calls are destroyed, so no item can lead to a dead Call.
    m_live.clear();
    m_calls.clear();
    m_removed.clear();
    CServerChildFolder::ReleaseData();
}
