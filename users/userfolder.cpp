/*
 * Lists a server's users as console rows and keeps that list in step as users are added, changed
 * or removed. ReloadUsers reads the server's cached entries into UserItem records, takes each
 * row's sort keys, image and digest, then resolves forwarding numbers to names once all owners are
 * known. The console pulls the rows through GetNextResultItem or, after ReloadResultData, the
 * differences through GetNextChange; both walk the shared m_cursor and start over while the
 * caller's cursor is 0. CellText makes the texts on demand from the cached row. Items keep their
 * address and slot number while listed, so the console can hold on to either.
 */
#include "users/userfolder.h"

#include "clientcfg/pages/logindevices.h"
#include "console/coreids.h"
#include "console/pbxserver.h"
#include "console/usercacheentry.h"
#include "console/util/stringhelpers.h"
#include "users/userimages.h"
#include "store/accesscds.h"
#include "store/grouprecords.h"
#include "store/userrecords.h"
#include "users/userconsolesheet.h"
#include "users/userids.h"
#include "platform/com/unknwn.h"
#include "platform/win/timeformat.h"

#include <algorithm>
#include <numeric>
#include <cwchar>

namespace {

// The row defers to the server's login-device mask.
constexpr BYTE LOGIN_MASK_FROM_SERVER = LoginDevices::kUseServer;
// The server's mask when the node has no connection.
constexpr BYTE DEFAULT_LOGIN_MASK = 0x02;
// Access right to change users.
constexpr int RIGHT_CHANGE_USERS = 1;
const wchar_t kEmpty[] = L"";
const wchar_t kEllipsis[] = L"...";
const wchar_t kOutOfData[] = L"Out of Data";
const wchar_t kSizeSuffix[] = L" KB";

// The constructor hands third on as FolderColumn::extra[0]; nothing in this code reads it.
struct ColumnDef {
    UINT header;
    int width;
    DWORD third;
};
// An entry's position is its column number: the constructor copies the entries in this order and
// CellText picks the cell by that number. Moving an entry without changing its Col value would put
// one column's text under another's header.
constexpr ColumnDef kUserColumns[CUserFolder::ColumnCount] = {
    {IDS_COLUMN_NAME, 130, 15},          {IDS_COLUMN_INTERNAL_NUMBERS, 100, 20}, {IDS_COLUMN_PUBLIC_NUMBERS, 100, 20},
    {IDS_COLUMN_LOCATION, 100, 20},      {IDS_COLUMN_RIGHTS_PROFILE, 150, 20},   {IDS_COLUMN_FEATURE_PROFILE, 150, 20},
    {IDS_COLUMN_LOGIN_TIME, 130, 20},    {IDS_COLUMN_DEVICES, 110, 10},          {IDS_COLUMN_FWD_DEFAULT, 160, 20},
    {IDS_COLUMN_FWD_NO_ANSWER, 140, 10}, {IDS_COLUMN_FWD_BUSY, 120, 10},         {IDS_COLUMN_SIP_USER_ID, 100, 10},
    {IDS_COLUMN_H323_ALIAS, 90, 10},     {IDS_COLUMN_ENABLED, 70, 20},            {IDS_COLUMN_NT_ACCOUNTS, 130, 20},
    {IDS_COLUMN_COMMENT, 220, 30},       {IDS_COLUMN_FILE_SIZE, 130, 20},        {IDS_COLUMN_INTERNAL_FAX_NUMBERS, 130, 20},
    {IDS_COLUMN_PUBLIC_FAX_NUMBERS, 130, 20}, {IDS_COLUMN_FAX_FORWARDING, 130, 20},
};

LPCWSTR OrEmpty(const wchar_t* text)
{
    return text ? text : kEmpty;
}

LPCWSTR NumbersText(const wchar_t* text)
{
    if (!text)
        return kEmpty;
    // A longer text is replaced whole by the ellipsis rather than cut, so half a number is not
    // shown as if it were complete. A text of exactly MaxNumbersText characters still appears in
    // full.
    return std::wcslen(text) > static_cast<size_t>(CUserFolder::MaxNumbersText) ? kEllipsis : text;
}

// A forwarding cell: the voicemail text, the target's owner, or the number.
LPCWSTR ForwardingText(const wchar_t* number, int toVoicemail, const CString* name, const CString& voicemail)
{
    // Voicemail wins over a number stored beside it. HasNumberTargets and ResolveForwardings apply
    // the same rule, so a forwarding to voicemail is not looked up for an owner.
    if (toVoicemail)
        return voicemail.GetString();
    if (name && !name->IsEmpty())
        return name->GetString();
    return OrEmpty(number);
}

// The size cell's kilobytes, or -1 when the text is not "<digits> KB".
long long SizeValue(LPCWSTR text)
{
    if (!text)
        return -1;
    const size_t n = std::wcslen(text), suffix = std::wcslen(kSizeSuffix);
    // For "10 KB", n is 5 and the suffix 3, which leaves "10" to be read as 10. A bare " KB" has
    // no digits and gives -1, as does "1,024 KB", because the comma is not a digit.
    if (n <= suffix || std::wcscmp(text + n - suffix, kSizeSuffix) != 0)
        return -1;
    long long value = 0;
    for (size_t i = 0; i < n - suffix; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return -1;
        value = value * 10 + (text[i] - L'0');
    }
    return value;
}

// The kilobytes the size cell shows (as FormatSizeKB counts them).
long long SizeKb(std::int64_t bytes)
{
    // Whole kilobytes rounded down, except that a file with content counts as at least 1: 1 and
    // 1023 bytes give 1, 2047 still gives 1, and 2048 gives 2.
    return bytes <= 0 ? 0 : bytes < 1024 ? 1 : bytes / 1024;
}

// The log-on time as every date of the console is shown.
QString LoginTimeText(const UserListRecord& r)
{
    return LocaleDateTimeText(QDate(r.LoginYear, r.LoginMonth, r.LoginDay), QTime(r.LoginHour, r.LoginMinute, r.LoginSecond));
}

// The log-on time as one number that sorts as the times do; users not logged on first.
long long LoginTimeKey(const UserListRecord& r)
{
    // The login time cell shows the locked text under the same condition, so the rows with that
    // text sort together, ahead of real times.
    if (!r.LoggedIn || r.LoginYear == 0)
        return -1;
    // Each factor is larger than the part added after it can be, so a smaller unit cannot spill
    // into the next one. For 2024, January 31 gives 842047 after the day step and February 1 gives
    // 842049, so the order holds across the month's end.
    return ((((static_cast<long long>(r.LoginYear) * 13 + r.LoginMonth) * 32 + r.LoginDay) * 24 + r.LoginHour) * 60 + r.LoginMinute) * 60 +
           r.LoginSecond;
}

// FNV-1a, over what a row shows.
struct RowHash {
    unsigned long long h = 1469598103934665603ull;
    void Mix(unsigned long long v) { h = (h ^ v) * 1099511628211ull; }
    void Text(const wchar_t* t)
    {
        if (t)
            for (; *t; ++t) Mix(static_cast<unsigned long long>(*t));
        // The end mark keeps neighbouring fields apart: "ab" then "c" would otherwise hash like
        // "a" then "bc". A null text mixes in the same mark as an empty one, which fits, since
        // both show an empty cell.
        Mix(0xffff);
    }
};

// What a row's own fields show, as one number.
size_t RowDigest(const UserListRecord& r)
{
    // GetNextChange passes over a row whose digest is unchanged, so a field that a cell or the
    // image depends on has to be mixed in here. If a new column's field were left out, a change to
    // it alone would not reach the console.
    RowHash hash;
    for (const wchar_t* t : {r.Name, r.Comment, r.Profile, r.FeatureProfile, r.Location, r.InternalNumbers, r.PublicNumbers,
                             r.DefaultFwdNumber, r.H323Alias, r.SIPUserID, r.BusyFwdNumber, r.NoAnswerFwdNumber, r.NTAccounts,
                             r.Devices, r.InternalFaxNumbers, r.PublicFaxNumbers, r.FaxForwarding})
        hash.Text(t);
    for (long long v : {static_cast<long long>(r.UserID), static_cast<long long>(r.DefaultFwdToVoicemail),
                        static_cast<long long>(r.BusyFwdToVoicemail), static_cast<long long>(r.NoAnswerFwdToVoicemail),
                        static_cast<long long>(r.LoggedIn), static_cast<long long>(r.Locked), static_cast<long long>(r.FaxType),
                        static_cast<long long>(r.LoginYear), static_cast<long long>(r.LoginMonth), static_cast<long long>(r.LoginDay),
                        static_cast<long long>(r.LoginHour), static_cast<long long>(r.LoginMinute), static_cast<long long>(r.LoginSecond),
                        static_cast<long long>(r.ConferenceUser), static_cast<long long>(r.LoginDeviceType),
                        static_cast<long long>(r.LoggedInDevicesClient), static_cast<long long>(r.FileSize)})
        hash.Mix(static_cast<unsigned long long>(v));
    return static_cast<size_t>(hash.h);
}

// The row's number with the forwarding names it shows.
size_t WithNames(size_t rowDigest, const std::array<CString, 3>& names)
{
    // Hashing goes on from the row's own digest, so a new owner name is enough to change the
    // result. A row forwarding to 200 is then redrawn when the owner of 200 is renamed, although
    // its own fields stayed the same.
    RowHash hash{rowDigest};
    for (const CString& name : names)
        hash.Text(name.GetString());
    return static_cast<size_t>(hash.h);
}

// A forwarding of the row goes to a number that may have an owner.
bool HasNumberTargets(const UserListRecord& r)
{
    const auto target = [](const wchar_t* number, int toVoicemail) { return !toVoicemail && number && *number; };
    return target(r.DefaultFwdNumber, r.DefaultFwdToVoicemail) || target(r.NoAnswerFwdNumber, r.NoAnswerFwdToVoicemail) ||
           target(r.BusyFwdNumber, r.BusyFwdToVoicemail);
}

} // namespace

const CNodeKind& CUserFolder::Kind()
{
    // The kind carries no columns because each folder fills m_columns in its constructor and gives
    // them out through GetColumnTable. The 0 and -1 passed to the constructor become the folder
    // kind and ID that ReloadUsers hands to ReadFirstUser.
    static const CNodeKind kind{.nodeType = MakeGuid("a36892b0-ecca-437f-9fc4-4c1b0e91eae5"),
                                .nameId = IDS_USERS,
                                .closedImage = kUsersClosedImage,
                                .openImage = kUsersOpenImage,
                                .rowImage = kUsersRowImage,
                                .columns = {},
                                .serverSlot = CPBXServer::SlotUsers,
                                .createServerChild = [](SnapinRootState* root, CPBXServer* server) -> CFolder* {
                                    return new CUserFolder(root, server, 0, -1);
                                }};
    return kind;
}

CUserFolder::CUserFolder(SnapinRootState* root, CPBXServer* server, UINT folderKind, int folderId)
    : CServerChildFolder(root, server, Kind()), m_folderKind(folderKind), m_folderId(folderId)
{
    for (const ColumnDef& def : kUserColumns) {
        FolderColumn column;
        column.titleId = def.header;
        column.width = def.width;
        column.extra[0] = def.third;
        m_columns.push_back(column);
    }
    // These texts are loaded once and stay the same for the folder's life; GetResultText sets only
    // the login mask and the forwarding names anew for each cell.
    m_context.unlocked.LoadString(IDS_USER_UNLOCKED);
    m_context.locked.LoadString(IDS_USER_LOCKED);
    m_context.voicemail.LoadString(IDS_FWD_VOICEMAIL);
    m_countText = L"0";
    // Unlink compares m_cursor with the item it removes, so the iterator has to belong to m_items
    // before the first pass starts.
    m_cursor = m_items.end();
}

CUserFolder::~CUserFolder()
{
    CloseOwnSheets();
    ReleaseResultItems(true);
}

CAccessCDS* CUserFolder::Access() const
{
    CPBXServer* server = GetServer();
    return server ? server->GetAccessCDS() : nullptr;
}

BYTE CUserFolder::ServerLoginMask() const
{
    CPBXServer* server = GetServer();
    return server && server->GetAccessCDS() ? server->GetSettings().LoginDeviceType : DEFAULT_LOGIN_MASK;
}

// ---- cells ----

LPCWSTR CUserFolder::CellText(const UserListRecord& row, int column, const CellContext& context, CString* scratch)
{
    const std::array<CString, 3>* names = context.fwdNames;
    switch (column) {
    case ColName: return OrEmpty(row.Name);
    case ColInternalNumbers: return NumbersText(row.InternalNumbers);
    case ColPublicNumbers: return NumbersText(row.PublicNumbers);
    case ColLocation: return OrEmpty(row.Location);
    case ColRightsProfile: return OrEmpty(row.Profile);
    case ColFeatureProfile: return OrEmpty(row.FeatureProfile);
    case ColLoginTime: {
        // A user who is not logged on shares the locked text with the Locked column; GetStatusText
        // makes the same choice for the status line.
        if (!row.LoggedIn || row.LoginYear == 0)
            return context.locked.GetString();
        const QString when = LoginTimeText(row);
        // The time is put in parentheses when none of the devices logged on is in the mask, unless
        // it is a conference user. With a mask of 0x02, a client value of 0x01 gives 0 and
        // parentheses, while 0x03 gives 0x02 and the plain time. The text lives in scratch, so the
        // returned pointer holds only until scratch is written again.
        const BYTE mask = (row.LoginDeviceType & LOGIN_MASK_FROM_SERVER) ? context.serverLoginMask : row.LoginDeviceType;
        *scratch = (mask & row.LoggedInDevicesClient) == 0 && !row.ConferenceUser ? QStringLiteral("(%1)").arg(when) : when;
        return scratch->GetString();
    }
    case ColDevices: return row.LoggedIn ? OrEmpty(row.Devices) : kEmpty;
    case ColFwdDefault:
        return ForwardingText(row.DefaultFwdNumber, row.DefaultFwdToVoicemail, names ? &(*names)[0] : nullptr, context.voicemail);
    case ColFwdNoAnswer:
        return ForwardingText(row.NoAnswerFwdNumber, row.NoAnswerFwdToVoicemail, names ? &(*names)[1] : nullptr, context.voicemail);
    case ColFwdBusy:
        return ForwardingText(row.BusyFwdNumber, row.BusyFwdToVoicemail, names ? &(*names)[2] : nullptr, context.voicemail);
    case ColSipUserId: return OrEmpty(row.SIPUserID);
    case ColH323Alias: return OrEmpty(row.H323Alias);
    case ColLocked: return (row.Locked ? context.locked : context.unlocked).GetString();
    case ColNtAccounts: return OrEmpty(row.NTAccounts);
    case ColComment: return OrEmpty(row.Comment);
    case ColFileSize:
        // A negative size is shown as 0, the value SizeKb gives it for sorting, and it must be
        // raised before the cast, which would turn it into a huge unsigned number.
        FormatSizeKB(scratch, static_cast<unsigned long long>(std::max<std::int64_t>(row.FileSize, 0)));
        return scratch->GetString();
    case ColInternalFaxNumbers: return OrEmpty(row.InternalFaxNumbers);
    case ColPublicFaxNumbers: return OrEmpty(row.PublicFaxNumbers);
    case ColFaxForwarding: return OrEmpty(row.FaxForwarding);
    default: return nullptr;
    }
}

int CUserFolder::ImageOf(const UserListRecord& row)
{
    switch (row.FaxType) {
    // Locked is tested before LoggedIn, so a locked user who is still logged on gets the locked
    // image.
    case 0: return row.Locked ? IMAGE_USER_LOCKED : row.LoggedIn ? IMAGE_USER : IMAGE_USER_OFF;
    case 1: return row.Locked ? IMAGE_FAX1_USER_LOCKED : row.LoggedIn ? IMAGE_FAX1_USER : IMAGE_FAX1_USER_OFF;
    case 2: return row.Locked ? IMAGE_FAX2_USER_LOCKED : row.LoggedIn ? IMAGE_FAX2_USER : IMAGE_FAX2_USER_OFF;
    default: return IMAGE_USER;
    }
}

// ---- node ----

BOOL CUserFolder::GetColumnTable(int* count, FolderColumn** table)
{
    if (!count || !table)
        return FALSE;
    *count = static_cast<int>(m_columns.size());
    *table = m_columns.data();
    return TRUE;
}

BOOL CUserFolder::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    if (column == 1) {
        *text = m_countText.GetString();
        return TRUE;
    }
    return CServerChildFolder::GetScopeRowText(column, text);
}

UserItem* CUserFolder::ItemOf(LPARAM item) const
{
    // Negative values, the empty slot 0 and the slots of unlinked items all give null. A value the
    // console kept for a removed row therefore finds nothing rather than another user's item.
    return item >= 0 && static_cast<size_t>(item) < m_slots.size() ? m_slots[static_cast<size_t>(item)] : nullptr;
}

int CUserFolder::UserIdOf(LPARAM item) const
{
    const UserItem* listed = ItemOf(item);
    return listed && listed->visible ? listed->userId : -1;
}

UserItem* CUserFolder::NewItem()
{
    // Slot 0 stays empty: an item's value is never 0, which the console passes for the node.
    if (m_slots.empty())
        m_slots.push_back(nullptr);
    // m_items is a list, so the address stored in m_slots stays good while other items come and
    // go. A slot number is the item's index in m_slots and is not given out again until
    // ReleaseResultItems(true) clears the table.
    UserItem& item = m_items.emplace_back();
    item.owner = this;
    item.value = static_cast<LPARAM>(m_slots.size());
    m_slots.push_back(&item);
    return &item;
}

namespace {
using IdEntry = std::pair<int, UserItem*>;
bool IdBefore(const IdEntry& entry, int userId)
{
    return entry.first < userId;
}
bool IdAfter(int userId, const IdEntry& entry)
{
    return userId < entry.first;
}
} // namespace

// m_byId stays sorted by user ID, which the binary searches in IndexedItem and Unindex rely on.
void CUserFolder::IndexItem(UserItem* item)
{
    // After the items of that ID already indexed: the first stays the one found.
    m_byId.insert(std::upper_bound(m_byId.begin(), m_byId.end(), item->userId, IdAfter), {item->userId, item});
}

UserItem* CUserFolder::IndexedItem(int userId) const
{
    // Entries emptied by Unindex keep their ID and place, so the search steps over them to the
    // next live item with the same ID.
    for (auto it = std::lower_bound(m_byId.begin(), m_byId.end(), userId, IdBefore); it != m_byId.end() && it->first == userId; ++it)
        if (it->second)
            return it->second;
    return nullptr;
}

// Empties the entries instead of erasing them, which keeps the vector sorted without shifting its
// tail. A null item empties every entry of that ID; otherwise just the entry of that item goes.
void CUserFolder::Unindex(int userId, const UserItem* item)
{
    for (auto it = std::lower_bound(m_byId.begin(), m_byId.end(), userId, IdBefore); it != m_byId.end() && it->first == userId; ++it)
        if (!item || it->second == item)
            it->second = nullptr;
}

void CUserFolder::Unlink(std::pmr::list<UserItem>::iterator it)
{
    // The cursor has to leave the item before the splice, or the next step of a running pass would
    // go on inside m_released.
    if (m_cursor == it)
        ++m_cursor;
    Unindex(it->userId, &*it);
    m_slots[static_cast<size_t>(it->value)] = nullptr;
    // The splice moves the list node without copying it, so a record pointer the console still
    // holds stays valid. The next full pass of GetNextResultItem clears m_released.
    m_released.splice(m_released.end(), m_items, it);
}

// Gives back the items' references to the server's cache entries. With free false the items stay
// in m_items as invisible shells that keep their slot, digest and shown image, so a reload can
// refill them and tell what changed. With free true they move to m_released and the slot numbers
// start anew.
void CUserFolder::ReleaseResultItems(bool free)
{
    CPBXServer* server = GetServer();
    for (UserItem& item : m_items) {
        if (item.entry && server)
            server->ReleaseUserRef(item.entry);
        item.entry = nullptr;
        if (!free) {
            item.userId = -1;
            item.visible = false;
            item.isNew = false;
            item.removalMark = false;
        }
    }
    m_byId.clear();
    // Marks belong to the list read before; a reload starts without them.
    m_pendingRemovals.clear();
    m_count = 0;
    m_countText = L"0";
    if (free) {
        m_released.splice(m_released.end(), m_items);
        m_slots.clear();
        m_cursor = m_items.end();
    }
}

void CUserFolder::TakeRow(UserItem* item) const
{
    TakeRowFields(item);
    TakeForwardings(item);
}

void CUserFolder::TakeRowFields(UserItem* item)
{
    const UserListRecord* row = item->entry ? item->entry->row : nullptr;
    // What sorting and the first pass need is copied out of the row here. An item without a row
    // gets an empty name, size 0 and the plain user image.
    TakeNameKey(item, row ? OrEmpty(row->Name) : kEmpty);
    item->sizeKb = row ? SizeKb(row->FileSize) : 0;
    item->takenImage = row ? ImageOf(*row) : IMAGE_USER;
    item->rowTaken = row != nullptr;
    item->rowDigest = row ? RowDigest(*row) : 0;
    item->numberTargets = row && HasNumberTargets(*row);
}

int CUserFolder::CutRows() const
{
    return CountCut(m_items, [](const UserItem& item) { return item.visible && item.entry && item.entry->row && item.entry->row->Cut; });
}

void CUserFolder::TakeForwardings(UserItem* item) const
{
    // Only a row that forwards to a number is read again, for its targets' owners.
    if (item->numberTargets)
        ResolveForwardings(item);
    else
        item->fwdNames.reset();
    // An item without a row gets digest 0 and counts as changed every time. For the rest, changed
    // means that the digest differs from the one left by the previous call, so calling this twice
    // for the same row would wipe out the change.
    const size_t digest = !item->rowTaken ? 0 : item->fwdNames ? WithNames(item->rowDigest, *item->fwdNames) : item->rowDigest;
    item->changed = digest != item->digest || !item->rowTaken;
    item->digest = digest;
}

void CUserFolder::TakeNameKey(UserItem* item, const wchar_t* name)
{
    // The zero fill decides the order of short names: "ann" sorts before "anna" because its fourth
    // character is 0. It also removes what a reused item held from its earlier name.
    item->nameKey.fill(0);
    const size_t length = std::wcslen(name);
    bool ascii = length <= UserItem::kNameKeyChars;
    for (size_t i = 0; ascii && i < length; ++i)
        ascii = name[i] < 0x80;
    if (ascii) {
        // A short plain name, the common case, folds in place: no string is made for it.
        bool number = length > 0;
        qulonglong value = 0;
        for (size_t i = 0; i < length; ++i) {
            const wchar_t c = name[i];
            item->nameKey[i] = static_cast<char16_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
            number = number && c >= L'0' && c <= L'9';
            // The sum is formed for names with letters too; being unsigned it just wraps, and it
            // is dropped below when number is false.
            value = value * 10 + static_cast<qulonglong>(c - L'0');
        }
        item->foldedName.clear();
        item->nameLength = static_cast<int>(length);
        item->nameIsNumber = number;
        item->nameValue = number ? value : 0;
        return;
    }
    const QString folded = QString::fromWCharArray(name).toCaseFolded();
    std::copy_n(folded.utf16(), std::min<size_t>(folded.size(), UserItem::kNameKeyChars), item->nameKey.begin());
    bool number = !folded.isEmpty();
    for (QChar c : folded)
        number = number && c >= u'0' && c <= u'9';
    // toULongLong clears number when the digits do not fit into 64 bits, so such a name is
    // compared as text and not by a wrong value.
    item->nameValue = number ? folded.toULongLong(&number) : 0;
    item->nameIsNumber = number;
    item->nameLength = static_cast<int>(folded.size());
    // Only a name longer than its key is ever compared whole.
    if (folded.size() > qsizetype(UserItem::kNameKeyChars))
        item->foldedName = folded;
    else
        item->foldedName.clear();
}

void CUserFolder::ResolveForwardings(UserItem* item) const
{
    const UserListRecord* row = item->entry ? item->entry->row : nullptr;
    if (!row)
        return;
    const struct {
        const wchar_t* number;
        int toVoicemail;
    } targets[3] = {{row->DefaultFwdNumber, row->DefaultFwdToVoicemail},
                    {row->NoAnswerFwdNumber, row->NoAnswerFwdToVoicemail},
                    {row->BusyFwdNumber, row->BusyFwdToVoicemail}};
    for (int i = 0; i < 3; ++i) {
        // The index i ties each target to its name: 0 is default, 1 no answer, 2 busy, the same
        // numbers CellText uses. When there is no owner, an existing name is emptied, since a
        // refilled item may still hold the one from its previous row.
        const wchar_t* owner = targets[i].toVoicemail ? nullptr : m_owners.Resolve(targets[i].number);
        // Most forwardings name no owner: no string is made for them.
        if (owner) {
            if (!item->fwdNames)
                item->fwdNames = std::make_unique<std::array<CString, 3>>();
            (*item->fwdNames)[static_cast<size_t>(i)] = owner;
        } else if (item->fwdNames) {
            (*item->fwdNames)[static_cast<size_t>(i)].Empty();
        }
    }
}

// Reads the whole list in two passes, because a row may forward to a user or group that comes
// later. The first fills the items and the owner map, the second resolves the forwardings. Without
// a server or its access object nothing is read and the count is 0.
void CUserFolder::ReloadUsers()
{
    BeginWaitCursor();
    m_count = 0;
    m_byId.clear();
    CPBXServer* server = GetServer();
    CAccessCDS* access = Access();
    auto next = m_items.begin();
    UserCacheEntry* entry = nullptr;
    if (server && access) {
        // Forwarding targets by name: one map of every user's and group's numbers, filled as the
        // rows come, then one look-up per forwarding.
        m_owners.Clear();
        m_owners.Reserve(m_items.size());
        for (BOOL more = server->ReadFirstUser(&entry, static_cast<int>(m_folderKind), m_folderId); more && entry;
             more = server->ReadNextUser(&entry)) {
            UserItem* item;
            // Items are refilled by position, not by user ID, so the third item may now show
            // another user; its digest then reports the change. Only when the old items run out
            // are new ones made and marked for insertion.
            if (next != m_items.end()) {
                item = &*next++;
            } else {
                item = NewItem();
                item->isNew = true;
            }
            item->entry = entry;
            item->visible = true;
            item->removalMark = false;
            item->userId = entry->row->UserID;
            // Matches the ReleaseUserRef in ReleaseResultItems or RemoveUserItem, one for each
            // listed entry.
            server->AddUserRef(entry);
            m_byId.emplace_back(item->userId, item);
            // The row's own fields while it is fresh in memory; its forwardings' owners once
            // every owner is known.
            TakeRowFields(item);
            m_owners.Add(entry->row->InternalNumbers, entry->row->Name);
            ++m_count;
        }
        GroupListRecord* group = nullptr;
        for (BOOL more = access->GetFirstGroup(&group); more && group; more = access->GetNextGroup(&group)) {
            m_owners.Add(group->GroupNumbers, group->Name);
            access->FreeGroupListRecord(group);
        }
        // The store lists its users by ID; in any other order the index is sorted once.
        if (!std::is_sorted(m_byId.begin(), m_byId.end(), [](const IdEntry& a, const IdEntry& b) { return a.first < b.first; }))
            std::stable_sort(m_byId.begin(), m_byId.end(), [](const IdEntry& a, const IdEntry& b) { return a.first < b.first; });
        for (UserItem& item : m_items)
            if (item.visible)
                TakeForwardings(&item);
    }
    m_countText = CString(QString::number(m_count));
    EndWaitCursor();
}

// Hands out one row per call and loads the list on the first. Items marked by MarkUserForRemoval
// are taken out before a row is chosen, so they are not shown in this pass.
BOOL CUserFolder::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    bool reloaded = false;
    if (!m_loaded) {
        m_loaded = true;
        ReloadUsers();
        reloaded = true;
    }
    // RemoveUserItem leaves m_pendingRemovals untouched, so the list can be walked here and
    // emptied afterwards.
    for (int userId : m_pendingRemovals)
        RemoveUserItem(userId, TRUE);
    m_pendingRemovals.clear();
    // The console takes the rows in one pass, in list order; the rows it showed before are gone.
    if (*cursor == 0) {
        m_cursor = m_items.begin();
        m_released.clear();
        // Rows read for this pass have their images already; nothing changes them during it.
        m_imagesTaken = reloaded;
    }
    // ReloadUsers refills the items from the front, so the ones it left invisible lie at the end
    // and the first of them closes the pass.
    if (m_cursor == m_items.end() || !m_cursor->visible)
        return FALSE;
    UserItem& item = *m_cursor++;
    *record = &item;
    // The image handed out is remembered so that GetNextChange can later tell whether it differs.
    item.shownImage = m_imagesTaken ? item.takenImage : GetResultImage(item.value);
    if (image)
        *image = item.shownImage;
    item.isNew = false;
    ++*cursor;
    return TRUE;
}

BOOL CUserFolder::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    const UserItem* it = ItemOf(item);
    if (!it)
        return FALSE;
    // An unknown column gets a text and still returns FALSE, while an item without a row, handled
    // next, gives an empty cell and TRUE.
    if (column < 0 || column >= ColumnCount) {
        *text = kOutOfData;
        return FALSE;
    }
    if (!it->visible || !it->entry || !it->entry->row) {
        *text = kEmpty;
        return TRUE;
    }
    m_context.serverLoginMask = ServerLoginMask();
    // The pointer is borrowed from the item for this one call, and formatted texts share
    // m_scratch, so the caller has to use or copy a cell's text before asking for the next.
    m_context.fwdNames = it->fwdNames.get();
    *text = CellText(*it->entry->row, column, m_context, &m_scratch);
    return TRUE;
}

int CUserFolder::GetResultImage(LPARAM item)
{
    const UserItem* it = ItemOf(item);
    return it && it->entry && it->entry->row ? ImageOf(*it->entry->row) : IMAGE_USER;
}

int CUserFolder::GetResultImageOfRecord(LPARAM item)
{
    // The value of a sheet's property-change block: the cache entry of the user whose row the
    // item shows (compared before it is read).
    const auto* entry = reinterpret_cast<const UserCacheEntry*>(item);
    for (const UserItem& it : m_items)
        if (it.entry == entry && entry->row)
            return ImageOf(*entry->row);
    return IMAGE_USER;
}

BOOL CUserFolder::CompareCells(int column, LPCWSTR text1, LPCWSTR text2, int* result)
{
    // Sizes compare by their kilobytes (9 KB before 10 KB); the texts cannot be cut in place here,
    // so the order is decided.
    if (column != ColFileSize || !result)
        return FALSE;
    const long long a = SizeValue(text1), b = SizeValue(text2);
    // If either text cannot be read as kilobytes, no order is given for the pair, since -1 would
    // pose as a real size.
    if (a < 0 || b < 0)
        return FALSE;
    *result = a < b ? -1 : a > b ? 1 : 0;
    return TRUE;
}

BOOL CUserFolder::CompareItems(int column, LPARAM item1, LPARAM item2, int* result)
{
    const UserItem* a = ItemOf(item1);
    const UserItem* b = ItemOf(item2);
    return a && b && CompareRecords(column, *a, *b, result);
}

namespace {
// The folded names' order, from the kept first characters when they differ or hold both names.
int CompareNames(const UserItem& a, const UserItem& b)
{
    const auto order = std::lexicographical_compare_three_way(a.nameKey.begin(), a.nameKey.end(), b.nameKey.begin(), b.nameKey.end());
    if (order != 0)
        return order < 0 ? -1 : 1;
    // Equal keys: a name that fits its key is then the other's beginning, and only two longer
    // names are compared whole.
    const bool aWhole = a.nameLength <= int(UserItem::kNameKeyChars), bWhole = b.nameLength <= int(UserItem::kNameKeyChars);
    // If both names fit, equal keys mean equal names. If only one fits, it comes first, being the
    // beginning of the longer one.
    if (aWhole || bWhole)
        return aWhole == bWhole ? 0 : aWhole ? -1 : 1;
    return a.foldedName.compare(b.foldedName);
}

// The name column's order: all-digit names by their value, the others folded.
int CompareNameKeys(const UserItem& a, const UserItem& b)
{
    // By value "9" comes before "10", where the text order would put "10" first; "007" and "7"
    // count as equal.
    if (a.nameIsNumber && b.nameIsNumber)
        return a.nameValue < b.nameValue ? -1 : a.nameValue > b.nameValue ? 1 : 0;
    return CompareNames(a, b);
}
} // namespace

std::vector<const UserSelectionEntry*> CUserFolder::InNameOrder(const std::vector<UserSelectionEntry>& entries)
{
    // Each name's key taken once, as a row's is.
    std::vector<UserItem> keys(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        TakeNameKey(&keys[i], entries[i].name.GetString());
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Positions are sorted rather than entries, and equal names keep the order they came in. The
    // pointers returned lead into the caller's vector, which must outlive them unchanged.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return CompareNameKeys(keys[a], keys[b]) < 0; });
    std::vector<const UserSelectionEntry*> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(&entries[i]);
    return sorted;
}

BOOL CUserFolder::CompareRecords(int column, const FolderResultRecord& record1, const FolderResultRecord& record2, int* result)
{
    // Every record this node hands out is one of its items. The name and the size come from the
    // keys the items took with their rows: a sort compares often, and reaching into the shared
    // rows or the slot table would cost a memory fetch each time.
    const auto& a = static_cast<const UserItem&>(record1);
    const auto& b = static_cast<const UserItem&>(record2);
    // Items left invisible by a reload carry no current row, so no order is given for them.
    if (!result || !a.visible || !b.visible)
        return FALSE;
    if (column == ColFileSize) {
        *result = a.sizeKb < b.sizeKb ? -1 : a.sizeKb > b.sizeKb ? 1 : 0;
        return TRUE;
    }
    // The login time has no key kept in the item, so both rows are read at each comparison and
    // must be present.
    if (column == ColLoginTime && a.entry && a.entry->row && b.entry && b.entry->row) {
        const long long x = LoginTimeKey(*a.entry->row), y = LoginTimeKey(*b.entry->row);
        *result = x < y ? -1 : x > y ? 1 : 0;
        return TRUE;
    }
    if (column == ColName) {
        *result = CompareNameKeys(a, b);
        return TRUE;
    }
    // The other columns have no order of their own here; FALSE leaves the comparison to the
    // caller.
    return FALSE;
}

DWORD CUserFolder::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    CAccessCDS* access = Access();
    // Without an access object the delete and copy verbs stay off, just as they do for an account
    // lacking the right.
    const bool change = access && access->HasRight(RIGHT_CHANGE_USERS);
    if (item == static_cast<LPARAM>(-2))
        return VerbRefresh | DefaultRefresh | (change ? VerbDelete | VerbCopy : 0);
    return VerbProperties | VerbRefresh | DefaultProperties | (change ? VerbDelete | VerbCopy : 0);
}

DWORD CUserFolder::GetScopeVerbs()
{
    using namespace FolderFlags;
    // A location's list takes pasted users.
    constexpr UINT kLocationList = 2;
    return VerbRefresh | DefaultRefresh | (m_folderKind == kLocationList ? VerbPaste : 0);
}

UINT CUserFolder::ReloadResultData(FolderInsertion*)
{
    // Keeping the items is what makes the incremental reload work. If five users were listed and
    // three are read now, the first three items are refilled and the last two stay invisible for
    // GetNextChange to delete. If seven are read, two new items are reported as insertions.
    ReleaseResultItems(false);
    m_loaded = true;
    ReloadUsers();
    // Single-row changes in place; showing the node again would insert every row anew.
    return FolderFlags::ReloadIncremental;
}

UINT CUserFolder::GetNextChange(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return 0;
    // A deletion does not advance the caller's cursor, so this may run again after one. That does
    // no harm: at 0 only deleted items have been passed, and they are no longer in the list.
    if (*cursor == 0)
        m_cursor = m_items.begin();
    while (m_cursor != m_items.end()) {
        UserItem& item = *m_cursor;
        if (!item.visible) {
            // The console removes the row by its item id; the record goes with it.
            *record = reinterpret_cast<FolderResultRecord*>(item.itemId);
            if (image)
                *image = 0;
            // The cursor moves on before the item is unlinked, because the node then belongs to
            // m_released. The item ID handed out above was read before that.
            Unlink(m_cursor++);
            return FolderFlags::ChangeDelete;
        }
        ++m_cursor;
        ++*cursor;
        // A row that shows what it showed needs no word to the console.
        if (!item.isNew && !item.changed)
            continue;
        *record = &item;
        const int now = GetResultImage(item.value);
        // Compared with the image last given to the console, not with the one taken at the reload,
        // so the image is set anew only when the console shows a different one.
        const bool imageChanged = now != item.shownImage;
        item.shownImage = now;
        if (item.isNew) {
            item.isNew = false;
            if (image)
                *image = now;
            return FolderFlags::ChangeInsert;
        }
        // A nonzero image asks the console to set the row's image anew: only when it changed.
        if (image)
            *image = imageChanged ? 1 : 0;
        return FolderFlags::ChangeUpdate;
    }
    return 0;
}

BOOL CUserFolder::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(m_count);
        return TRUE;
    }
    // A single selected item is described in full; other nonzero values get the count of selected
    // rows out of m_count.
    if (countOrItemFlag == 1) {
        const UserItem* it = items ? ItemOf(items[0]) : nullptr;
        if (!it || !it->visible || !it->entry || !it->entry->row)
            return FALSE;
        const UserListRecord& r = *it->entry->row;
        CString when;
        if (r.LoggedIn && r.LoginYear != 0) {
            when = LoginTimeText(r);
        } else {
            when = m_context.locked;
        }
        CString numbers(OrEmpty(r.InternalNumbers));
        numbers.Trim();
        // Trimmed first, so numbers made up of blanks also get the text for no internal numbers.
        if (numbers.IsEmpty())
            numbers = LoadText(IDS_STATUS_NO_INTERNAL_NUMBERS);
        *text = LoadText(IDS_COLUMN_NAME) + L": " + CString(OrEmpty(r.Name)) + L", " + LoadText(IDS_COLUMN_INTERNAL_NUMBERS) +
                L": " + numbers + L", " + LoadText(IDS_COLUMN_LOGIN_TIME) + L": " + when;
        return TRUE;
    }
    text->Format(IDS_STATUS_SELECTED_COUNT, countOrItemFlag, m_count);
    return TRUE;
}

void CUserFolder::ReleaseData()
{
    ReleaseResultItems(true);
    // Makes the next GetNextResultItem call read the users again.
    m_loaded = false;
    CServerChildFolder::ReleaseData();
}

// ---- the list's own operations ----

UserItem* CUserFolder::AddUserItem(UserListRecord* row)
{
    // Before the list is loaded there is nothing to keep in step, as the first pass reads all
    // users from the server anyway.
    if (!m_loaded || !row)
        return nullptr;
    // A user already listed is returned as it stands; AddOrUpdateUserItem is the one that takes
    // over new row data.
    if (UserItem* existing = FindUserItemById(row->UserID))
        return existing;
    CPBXServer* server = GetServer();
    UserCacheEntry* entry = server ? server->CacheUser(row) : nullptr;
    UserItem& item = *NewItem();
    item.userId = row->UserID;
    item.entry = entry;
    item.visible = true;
    IndexItem(&item);
    if (entry)
        server->AddUserRef(entry);
    TakeRow(&item);
    ++m_count;
    m_countText = CString(QString::number(m_count));
    return &item;
}

// Removes the first visible item with this ID whose mark equals marked, so a plain removal does
// not take an item waiting in m_pendingRemovals. It scans the list because a marked item is no
// longer in the index.
BOOL CUserFolder::RemoveUserItem(int userId, BOOL marked)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (!it->visible || it->userId != userId || it->removalMark != static_cast<bool>(marked))
            continue;
        if (it->entry)
            if (CPBXServer* server = GetServer())
                server->ReleaseUserRef(it->entry);
        Unlink(it);
        --m_count;
        m_countText = CString(QString::number(m_count));
        return TRUE;
    }
    return FALSE;
}

UserItem* CUserFolder::FindUserItemById(int userId) const
{
    UserItem* item = IndexedItem(userId);
    // An item that lost its entry in ReleaseResultItems, or one marked for removal, counts as not
    // found.
    return item && item->entry && !item->removalMark ? item : nullptr;
}

UserItem* CUserFolder::FindUserItemByName(const CString& name) const
{
    for (const UserItem& item : m_items)
        if (!item.removalMark && item.entry && item.entry->row && name == CString(OrEmpty(item.entry->row->Name)))
            return const_cast<UserItem*>(&item);
    return nullptr;
}

const wchar_t* CUserFolder::FindUserNameById(int userId) const
{
    const UserItem* item = IndexedItem(userId);
    if (!item || !item->entry || !item->entry->row)
        return nullptr;
    // The text belongs to the cached row, so copy it if it is needed after the row may have been
    // replaced or released. A user marked for removal is out of the index and gives null.
    return item->entry->row->Name;
}

// The item stays visible and counted until the next GetNextResultItem call removes it. Meanwhile
// the lookups pass it over, so a user added under the same ID gets an item of its own. A reload
// before then drops the mark.
void CUserFolder::MarkUserForRemoval(int userId)
{
    UserItem* item = FindUserItemById(userId);
    if (!item)
        return;
    item->removalMark = true;
    // Empties every entry of the ID, so a second item with the same ID is not found in place of
    // the marked one.
    Unindex(userId, nullptr);
    m_pendingRemovals.push_back(userId);
}

UserItem* CUserFolder::AddOrUpdateUserItem(UserListRecord* row)
{
    if (!m_loaded || !row)
        return nullptr;
    UserItem* item = FindUserItemById(row->UserID);
    if (!item)
        return AddUserItem(row);
    // The server's cache takes the new row in place of the old one every list shows.
    if (CPBXServer* server = GetServer())
        item->entry = server->CacheUser(row);
    // Renews the keys, image and digest, so that sorting uses the new values and GetNextChange
    // reports the row if what it shows has changed.
    TakeRow(item);
    return item;
}

