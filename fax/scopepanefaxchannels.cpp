/*
 * Lists a server's fax channels and carries out what can be done with them. ReadRows fills the
 * rows from the store, and the other methods turn an item back into its row through RowOf.
 * Creating, resetting and saving check CanWrite themselves, so they do not depend on what a menu
 * showed earlier. Deleting and opening pages are passed to the base class as callbacks.
 * SaveChannel writes through TakeSharedValues, and ReservationsReplaced uses the same function to
 * foresee what such a save would overwrite.
 */
#include "fax/scopepanefaxchannels.h"

#include "console/util/stringhelpers.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "fax/faxchannelsheetdef.h"
#include "fax/faxchannelwizard.h"
#include "fax/faxids.h"
#include "fax/faximages.h"
#include "platform/com/unknwn.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

// These indexes follow the order of the columns in Kind, and GetResultText switches on them, so a
// column added or moved there needs the same change here.
constexpr int kColumnName = 0, kColumnState = 1, kColumnStateText = 2, kColumnReserved = 3, kColumnDescription = 4;
constexpr int kResetAction = 1;
const wchar_t* const kCycleValue = L"RefreshCycleChannels";

// Decides only whether ResetChannel asks first; a channel in another state is reset without a
// question.
bool IsBusy(int status)
{
    return status == 7 || status == 8 || status == 9;
}

} // namespace

// The description is built on the first call and then shared by reference, so it must not depend
// on a particular server or node.
const CNodeKind& CScopePaneFaxChannels::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555aa-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_CHANNELS,
                                .closedImage = kFaxChannelsClosedImage,
                                .openImage = kFaxChannelsOpenImage,
                                .rowImage = kFaxChannelsClosedImage,
                                .helpId = IDS_FAX_CHANNELS,
                                .columns = {{IDS_COLUMN_NAME, 150},
                                            {IDS_FAX_COLUMN_STATE, 150},
                                            {IDS_FAX_COLUMN_STATE_TEXT, 150},
                                            {IDS_FAX_COLUMN_RESERVED, 300},
                                            {IDS_COLUMN_DESCRIPTION, 200}}};
    return kind;
}

CScopePaneFaxChannels::CScopePaneFaxChannels(SnapinRootState* root, CPBXServer* server)
    : CFaxListFolder<FaxChannelRow>(root, server, Kind())
{
    // The value name differs from the one the active documents use, which keeps the cycles of the
    // two folders apart.
    UseRefreshCycle(kCycleValue, IDD_FAX_CHANNELS_REFRESH);
}

CScopePaneFaxChannels::~CScopePaneFaxChannels() = default;

// Without store access the list stays empty. The records are local to this call, so each is moved
// into its row instead of being copied.
void CScopePaneFaxChannels::ReadRows(std::list<FaxChannelRow>& rows)
{
    std::vector<FaxChannelRecord> channels;
    if (CAccessCDS* access = Access())
        access->GetFaxChannels(&channels);
    for (FaxChannelRecord& c : channels)
        rows.emplace_back().channel = std::move(c);
}

// Hands out a pointer, not a copy: apart from the state, the texts belong to the row and are good
// only as long as the row is. The empty string is set before the row is looked up, so a caller
// that gets FALSE for an unknown item or column still has a readable text.
BOOL CScopePaneFaxChannels::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    static const wchar_t kEmpty[] = L"";
    if (!text)
        return FALSE;
    *text = kEmpty;
    const FaxChannelRow* row = RowOf(item);
    if (!row)
        return FALSE;
    const FaxChannelRecord& c = row->channel;
    switch (column) {
    case kColumnName: *text = c.Name.GetString(); return TRUE;
    // The state text is derived from the status number and needs a buffer that outlives this call.
    // The next row uses the same buffer, so the pointer must be used before then.
    case kColumnState: *text = GetFaxChannelStateText(&m_stateText, c.Status)->GetString(); return TRUE;
    case kColumnStateText: *text = c.StatusString.GetString(); return TRUE;
    case kColumnReserved: *text = c.ReservedNumbers.GetString(); return TRUE;
    case kColumnDescription: *text = c.Description.GetString(); return TRUE;
    default: return FALSE;
    }
}

// Offers one entry at index 0: new channels when item is 0, a reset when it is a row. The entry is
// refused if command is not 0 on entry. Without the right to write, the reset is left out
// altogether, while the entry for new channels is shown greyed.
BOOL CScopePaneFaxChannels::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    if (index != 0 || !text || !statusText || !command || !flags || *command != 0)
        return FALSE;
    // The caller receives pointers into these strings, so each of the two entries has its own slot
    // and loading one does not overwrite the other.
    const int slot = item ? 1 : 0;
    if (item && (!RowOf(item) || !CanWrite()))
        return FALSE;
    // The ID of the menu text doubles as the command that OnCommand compares with.
    const UINT id = item ? IDS_FAX_RESET_CHANNEL : IDS_FAX_NEW_CHANNELS;
    m_menuText[slot].LoadString(id);
    m_menuStatus[slot].LoadString(item ? IDS_FAX_RESET_CHANNEL_STATUS : IDS_FAX_NEW_CHANNELS_STATUS);
    *text = m_menuText[slot].GetString();
    *statusText = m_menuStatus[slot].GetString();
    *command = static_cast<long>(id);
    *flags = CanWrite() ? 0 : MenuGreyed;
    return TRUE;
}

// The base class sees each command first. Its answer is returned unless the wizard was run to its
// end, in which case CmdSelectNode replaces it.
UINT CScopePaneFaxChannels::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    const UINT result = CFaxListFolder<FaxChannelRow>::OnCommand(item, command, out);
    if (!Access() || !CanWrite())
        return result;
    if (command == IDS_FAX_NEW_CHANNELS && !item) {
        CFaxChannelWizard wizard(Access());
        if (!wizard.Run())
            return result;
        CreateChannels(wizard.ChannelTemplate(), wizard.ChannelCount());
        return FolderFlags::CmdSelectNode;
    }
    if (command == IDS_FAX_RESET_CHANNEL)
        if (FaxChannelRow* row = RowOf(item))
            ResetChannel(row);
    return result;
}

// Puts a running number into the name pattern and skips names in use. With 1 and 3 taken and a
// count of 2, the search passes 1, uses 2, passes 3 and uses 4. The template is taken by value
// because its name is overwritten for each new channel.
void CScopePaneFaxChannels::CreateChannels(FaxChannelRecord channel, int count)
{
    CAccessCDS* access = Access();
    if (!access || !CanWrite())
        return;
    std::vector<FaxChannelRecord> existing;
    access->GetFaxChannels(&existing);
    const CString pattern = LoadText(IDS_FAX_CHANNEL_PATTERN);
    // Case is ignored, so a name that differs from a stored one only in case counts as taken.
    const auto taken = [&](const CString& name) {
        for (const FaxChannelRecord& c : existing)
            if (c.Name.q().compare(name.q(), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The wizard's finish is one write: every channel or none, the refusal shown.
    CSheetController::WriteOnce(
        this,
        [&] {
            SheetSaveResult result;
            result.failure.captionId = IDS_FAX_CAPTION;
            // The number carries on from one channel to the next. This keeps the new names apart,
            // since they are not added to the list of existing channels.
            int number = 1;
            for (int i = 0; i < count && number > 0; ++i) {
                CString name;
                for (;; ++number) {
                    name.FormatMessage(pattern.GetString(), number);
                    // The search ends at INT_MAX because another increment would overflow.
                    if (!taken(name) || number == INT_MAX)
                        break;
                }
                channel.Name = name;
                BeginWaitCursor();
                const BOOL added = access->AddFaxChannel(&channel);
                // Ended before the result is looked at, so that the early return on failure does
                // not leave the wait cursor on.
                EndWaitCursor();
                if (!added) {
                    result.failure.text = access->GetLastErrorText();
                    return result;
                }
                number = number < INT_MAX ? number + 1 : 0;
            }
            result.saved = true;
            return result;
        },
        access->OneWriteHook());
}

// The listed status may be out of date, so the current one is read from the store. The question
// appears only when that read succeeds and the channel is busy; answering no leaves the channel
// alone.
void CScopePaneFaxChannels::ResetChannel(FaxChannelRow* row)
{
    CAccessCDS* access = Access();
    if (!access || !row || !CanWrite())
        return;
    FaxChannelRecord current;
    if (access->GetFaxChannelInfo(row->channel.ChannelID, &current) && IsBusy(current.Status) &&
        !AskYesNo(IDS_FAX_RESET_CAPTION, IDS_FAX_RESET_QUESTION, current.Name.GetString(), FALSE))
        return;
    if (access->ControlFaxChannel(row->channel.ChannelID, kResetAction))
        return;
    CString text = LoadText(IDS_FAX_RESET_FAILED);
    // The store's reason is added only when there is both an error code and a text, so the message
    // never ends in an empty line.
    if (access->GetLastErrorCode() != 0 && !access->GetLastErrorText().IsEmpty())
        text += L"\r\n" + access->GetLastErrorText();
    ShowErrorIdText(IDS_FAX_CAPTION, text);
}

DWORD CScopePaneFaxChannels::GetToolbarState(LPARAM)
{
    return CanWrite() ? 0x8008001 : FolderFlags::ToolbarDefault;
}

// An item of -2 stands for a multiple selection. It gets no Properties, because a sheet edits one
// channel, and its default verb becomes Refresh. Delete depends on the right to write in both
// cases.
DWORD CScopePaneFaxChannels::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    const bool several = item == static_cast<LPARAM>(-2);
    if (CanWrite())
        return several ? (VerbDelete | VerbRefresh | DefaultRefresh) : (VerbProperties | VerbDelete | VerbRefresh | DefaultProperties);
    return several ? (VerbRefresh | DefaultRefresh) : (VerbProperties | VerbRefresh | DefaultProperties);
}

DWORD CScopePaneFaxChannels::GetScopeVerbs()
{
    using namespace FolderFlags;
    return VerbProperties | VerbRefresh | DefaultProperties | (m_cycle != 0 ? AutoRefresh : 0);
}

// Prepares the texts and callbacks and leaves the deleting to DeleteRows. A single channel is
// named in the question, several are only counted. A first item that is not a row gives an empty
// name.
UINT CScopePaneFaxChannels::OnDelete(int count, LPARAM* items)
{
    const FaxChannelRow* first = count > 0 && items ? RowOf(items[0]) : nullptr;
    Deletion d;
    d.captionId = IDS_FAX_DELETE_CHANNEL_CAPTION;
    if (count == 1)
        d.question.FormatMessage(LoadText(IDS_FAX_DELETE_CHANNEL).GetString(),
                                 first ? NameOrKey(first->channel.Name, first->channel.ChannelID).GetString() : L"");
    else
        d.question.FormatMessage(LoadText(IDS_FAX_DELETE_CHANNELS).GetString(), count);
    // AsRead goes along so that the store can tell whether the channel has changed since this list
    // read it.
    d.remove = [this](FaxChannelRow& row) { return Access()->DeleteFaxChannel(row.channel.ChannelID, row.channel.AsRead) != FALSE; };
    d.reason = [this](const FaxChannelRow& row, const CString&) { return Access()->RemovalFailureText("fax_channels", row.channel.Name); };
    d.failure = [](const FaxChannelRow& row) {
        CString text;
        text.FormatMessage(LoadText(IDS_FAX_DELETE_CHANNEL_FAILED).GetString(), row.channel.Name.GetString());
        return text;
    };
    return DeleteRows(count, items, d);
}

int CScopePaneFaxChannels::GetResultPageCount(LPARAM item)
{
    return RowOf(item) ? 2 : 0;
}

// The callback keeps the channel ID and not the row, because rows are read anew at every
// enumeration and a kept pointer could outlive its row.
BOOL CScopePaneFaxChannels::CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    FaxChannelRow* row = RowOf(item);
    if (!row || !Access())
        return FALSE;
    const int id = row->channel.ChannelID;
    return CreateRowPage(id, [this, id] { return MakeFaxChannelSheetDef(this, id); }, index, param, notifyHandle, page);
}

// The key must be the ChannelID that CreateResultPage passed to CreateRowPage, or the refresh is
// looked up for another sheet.
UINT CScopePaneFaxChannels::OnRowPropertyChange(const FaxChannelRow& row)
{
    return TakeRowRefresh(row.channel.ChannelID);
}

// Copies the station ID and one of the two number lists; name, description and the other fields of
// the target stay. A mode other than reserved becomes 0, and the list that does not belong to the
// mode is cleared. With both lists filled and the mode reserved, the target gets the reserved
// numbers and empty default numbers.
void CScopePaneFaxChannels::TakeSharedValues(FaxChannelRecord& target, const FaxChannelRecord& values)
{
    target.StationID = values.StationID;
    target.ReservationMode = values.ReservationMode == FAX_RESERVATION_RESERVED ? FAX_RESERVATION_RESERVED : 0;
    target.ReservedNumbers = target.ReservationMode == FAX_RESERVATION_RESERVED ? values.ReservedNumbers : CString();
    target.DefaultNumbers = target.ReservationMode == FAX_RESERVATION_RESERVED ? CString() : values.DefaultNumbers;
}

// Applies TakeSharedValues to a copy of each channel and compares the result. A channel reserved
// for 20 is left out when the values reserve 20 as well, and listed with (20) when they reserve 30
// or nothing. The texts are compared as they stand, so the same numbers written differently count
// as replaced.
CString CScopePaneFaxChannels::ReservationsReplaced(const FaxChannelRecord& values, const std::vector<FaxChannelRecord>& others)
{
    CString lines;
    for (const FaxChannelRecord& other : others) {
        if (other.ReservationMode != FAX_RESERVATION_RESERVED || other.ReservedNumbers.IsEmpty())
            continue;
        FaxChannelRecord after = other;
        TakeSharedValues(after, values);
        if (after.ReservationMode == FAX_RESERVATION_RESERVED && after.ReservedNumbers == other.ReservedNumbers)
            continue;
        lines += other.Name + L" (" + other.ReservedNumbers + L")\n";
    }
    lines.TrimRight();
    return lines;
}

// Collects the records to write, writes them in one call, and then either words the refusal or
// prepares the follow-up. The sheet's own channel is always the first record in written, and the
// callback at the end relies on that.
SheetSaveResult CScopePaneFaxChannels::SaveChannel(int channelId, FaxChannelRecord& values,
                                                   const std::vector<FaxChannelRecord>* others,
                                                   std::vector<FaxChannelRecord>& written)
{
    SheetSaveResult result;
    result.failure.captionId = IDS_FAX_CAPTION;
    CAccessCDS* access = Access();
    if (!access || !CanWrite()) {
        result.failure.text = LoadText(IDS_FAX_NO_RIGHT);
        return result;
    }
    // Its own channel is written from the sheet, the others as the sheet read them when it
    // opened: a channel another console changed since is refused, one it removed is left out.
    written.assign(1, values);
    written.front().ChannelID = channelId;
    if (others) {
        std::vector<FaxChannelRecord> stored;
        // Without the stored list it is unknown which of the other channels still exist, so
        // nothing is written.
        if (!access->GetFaxChannels(&stored)) {
            result.failure.text = access->GetLastErrorText();
            return result;
        }
        for (const FaxChannelRecord& other : *others) {
            const bool there = std::ranges::any_of(stored, [&](const FaxChannelRecord& r) { return r.ChannelID == other.ChannelID; });
            // The own channel is already the first record; taking it from the others too would
            // write it twice.
            if (there && other.ChannelID != channelId)
                written.push_back(other);
        }
    }
    // The own record passes through as well, which clears the number list that does not belong to
    // its mode.
    for (FaxChannelRecord& target : written)
        TakeSharedValues(target, values);
    // One Apply, one transaction: a channel that cannot be written leaves every channel as it was.
    std::vector<int> refusedIds;
    if (!access->SetFaxChannelsInfo(&written, &refusedIds)) {
        // Each channel as the list names it, not by a name just typed on the sheet.
        const auto listed = [this, &written](int id) {
            const auto row = std::ranges::find(m_rows, id, [](const FaxChannelRow& r) { return r.channel.ChannelID; });
            const auto record = std::ranges::find(written, id, &FaxChannelRecord::ChannelID);
            return row != m_rows.end() ? row->channel.Name : record != written.end() ? record->Name : CString();
        };
        // The sheet's own channel first; another channel's refusal says which it was (the store's
        // text is the first refused channel's).
        const CString other = !refusedIds.empty() && refusedIds.front() != channelId ? listed(refusedIds.front()) : CString();
        CString why = access->GetLastErrorText();
        // The name is empty when the sheet's own channel was refused first, when no channel was
        // reported, or when no name is found for it. The message then speaks of the sheet's
        // channel alone.
        if (other.IsEmpty()) {
            result.failure.text.FormatMessage(LoadText(IDS_FAX_CHANNELS_NOT_SAVED).GetString(), listed(channelId).GetString());
        } else {
            QStringList refused;
            for (int id : refusedIds)
                refused << listed(id).q();
            result.failure.text.FormatMessage(
                LoadText(refused.size() > 1 ? IDS_FAX_CHANNEL_NOT_SAVED_WITH_MANY : IDS_FAX_CHANNEL_NOT_SAVED_WITH).GetString(),
                listed(channelId).GetString(), CString(refused.join(QStringLiteral(", "))).GetString());
            // Another channel's refusal names that channel, not the field of this sheet it resembles.
            static const QRegularExpression field(QStringLiteral("The field \\S+ of .+? was changed by "));
            CString changedBy;
            changedBy.FormatMessage(LoadText(IDS_FAX_CHANNEL_CHANGED_BY).GetString(), other.GetString());
            // In a text such as "The field StationID of Fax 2 was changed by PC7", everything
            // before PC7 gives way to the wording for the other channel, and PC7 stays. A text
            // without this pattern is left as it is.
            QString text = why.q();
            why = CString(text.replace(field, changedBy.q() + u' '));
        }
        if (!why.IsEmpty())
            result.failure.text += L"\n\n" + why;
        return result;
    }
    result.saved = true;
    // When other channels were written too, updating the one row is not enough, so the node is
    // selected again as well.
    result.refresh = written.size() > 1 ? (FolderFlags::ItemUpdate | FolderFlags::ItemSelectNode) : FolderFlags::ItemUpdate;
    // Taking over AsRead lets a second Apply from the same sheet be compared with the state just
    // written instead of the one before it. The callback holds values and written by reference, so
    // both must outlive this call.
    result.stored = [this, access, channelId, &values, &written] {
        values.AsRead = written.front().AsRead;
        // The listed row shows what was written.
        for (FaxChannelRow& row : m_rows)
            if (row.channel.ChannelID == channelId)
                access->GetFaxChannelInfo(channelId, &row.channel);
        return 0u;
    };
    return result;
}

int CScopePaneFaxChannels::GetRefreshInterval()
{
    return AnySheetOpen() || CycleSheetOpen() ? 0 : m_cycle;
}

// Builds the line for one row; the reserved numbers are added only when there are some, so no
// label stands without a value.
BOOL CScopePaneFaxChannels::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    return StatusText(text, countOrItemFlag, items, [](const FaxChannelRow& row) {
        CString state;
        CString line = LoadText(IDS_COLUMN_NAME) + L": " + row.channel.Name + L", " + LoadText(IDS_FAX_COLUMN_STATE) + L": " +
                       *GetFaxChannelStateText(&state, row.channel.Status);
        if (!row.channel.ReservedNumbers.IsEmpty())
            line += L", " + LoadText(IDS_FAX_COLUMN_RESERVED) + L": " + row.channel.ReservedNumbers;
        return line;
    });
}
