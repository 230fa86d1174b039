/*
 * Runs the tree node of one server: it connects to the store, builds the child nodes and answers
 * the console's requests for summary, menu, verbs and property pages. Connect sets m_access, and
 * CreateChildren or ReloadResultData then records the outcome in m_connected and m_lastError,
 * which most answers to the console depend on. LoadServerSettings fills m_settings, from which
 * PrepareSummary derives the texts that GetOcxRows lists. User rows are cached by ID and belong to
 * the connection, so ReleaseData frees them before it disconnects.
 */
#include "console/pbxserver.h"
#include "platform/win/webaddress.h"

#include "console/basepropertypage.h"
#include "console/componentdata.h"
#include "console/coreids.h"
#include "console/coreimages.h"
#include "console/nodekindregistry.h"
#include "console/pbxserverids.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "console/splashdlg.h"
#include "console/util/stringhelpers.h"
// The store's headers name their own caption id like the console's; the node uses the console's.
constexpr UINT kAppTitle = IDS_APP_TITLE;
// Renames the id while the store's header is read, so that both ids can exist in this file.
// kAppTitle takes its value above this point and therefore holds the console's id.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE

#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <new>

namespace {
constexpr HRESULT kRpcNotRegistered = static_cast<HRESULT>(0x80010103);
constexpr wchar_t kUserNameValue[] = L"UserName";
// Five blanks: the next log-on asks for credentials at once.
constexpr wchar_t kPromptUser[] = L"     ";
// A size in bytes, not characters: 1024 bytes hold 512 UTF-16 units, the terminating null
// included.
constexpr UINT kUserNameBuffer = 1024;

// A local static is built on first use, so a factory can be set before this file's own globals are
// initialised. An empty function makes Connect fall back to CreateAccessServer.
CPBXServer::AccessFactory& Factory()
{
    static CPBXServer::AccessFactory factory;
    return factory;
}


// The menu texts, shared by all server nodes and loaded again by each constructor.
struct MenuEntry {
    UINT command;
    UINT status;
    CString text;
    CString statusText;
};
// GetMenuItem addresses these entries by fixed index, so their order has to match its cases 0, 1
// and 2.
MenuEntry s_menu[3] = {{ID_SERVER_LOGINS, IDS_SERVER_LOGINS_STATUS, {}, {}},
                       {ID_SERVER_CALLS, IDS_SERVER_CALLS_STATUS, {}, {}},
                       {ID_SERVER_LOGON_OTHER, IDS_SERVER_LOGON_OTHER_STATUS, {}, {}}};

// Multiplies by 1024 because the formatter is given bytes: 3 becomes 3072. A negative count would
// turn into a huge unsigned number, which is why PrepareSummary handles the -1 of an unlimited
// store before calling this.
CString UsageText(std::int64_t kilobytes)
{
    CString text;
    FormatSizeKB(&text, static_cast<unsigned long long>(kilobytes) * 1024ull);
    return text;
}
} // namespace

void CPBXServer::SetAccessFactory(AccessFactory factory)
{
    Factory() = std::move(factory);
}

CPBXServer::CPBXServer(SnapinRootState* root, LPCWSTR serverName) : CFolder(root)
{
    m_serverName = serverName ? CString(serverName) : CString();
    // Kept as a fallback for SnapinObject, which prefers the owner the root names at the time of
    // the call.
    m_snapin = root ? root->m_owner : nullptr;
    m_canHaveChildren = TRUE;
    // The sheet is the server kind's, as the server folder registered it.
    const CNodeKind* kind = CNodeKindRegistry::Instance().Find(NODETYPE_SERVER);
    SheetDef def = kind && kind->makeSheet ? kind->makeSheet(this) : SheetDef{};
    // Sheet page 4 goes to entry 0 (PageLCR) and page 16 to entry 12 (PageConnectedSites); further
    // pages are ignored. This has to happen before def is moved into the controller below.
    for (std::size_t i = kFirstPageCount; i < def.pages.size() && i - kFirstPageCount < LaterPageCount; ++i)
        m_laterTemplates[i - kFirstPageCount] = def.pages[i].templateId;
    m_sheet = std::make_unique<CSheetController>(this, std::move(def));
    for (MenuEntry& e : s_menu) {
        e.text = LoadText(e.command);
        e.statusText = LoadText(e.status);
    }
    m_displayName = m_serverName;
}

CPBXServer::~CPBXServer()
{
    // Returns early for a node that is not connected, so cache entries can be left over; the loop
    // below deletes them. Being called from a destructor, it runs this class's version, not an
    // override.
    ReleaseData();
    for (auto& [id, entry] : m_userCache) {
        delete entry->sheet;
        delete entry;
    }
    m_userCache.clear();
    if (m_root) m_root->DetachServerNode(this);
}

CComponentData* CPBXServer::SnapinObject() const
{
    return m_root ? m_root->m_owner : m_snapin;
}

CAccessServer* CPBXServer::GetAccessServer() const
{
    return m_access;
}

// ---- identity ----

const GUID& CPBXServer::GetNodeType()
{
    return NODETYPE_SERVER;
}

// Rebuilds the text in m_displayName and hands out a pointer into it, so the pointer is good only
// until the next call or the end of the node. The prefix is loaded afresh, and the blank is added
// only when there is a prefix.
void CPBXServer::GetDisplayName(LPCWSTR* out)
{
    m_displayName = LoadText(IDS_SERVER_NAME_PREFIX);
    if (!m_displayName.IsEmpty()) m_displayName += L" ";
    m_displayName += m_serverName;
    if (out) *out = m_displayName.GetString();
}

void CPBXServer::GetScopeImages(int* closedImage, int* openImage)
{
    // The error code decides, not m_connected: a node that has not tried to connect yet shows the
    // normal images.
    const bool failed = m_lastError != 0;
    if (closedImage) *closedImage = failed ? kServerFailedClosedImage : kServerClosedImage;
    if (openImage) *openImage = failed ? kServerFailedOpenImage : kServerOpenImage;
}

BOOL CPBXServer::GetScopeRowText(int column, LPCWSTR* text)
{
    if (column != 0 || !text) return FALSE;
    GetDisplayName(text);
    return TRUE;
}

int CPBXServer::GetScopeRowImage()
{
    return m_lastError != 0 ? kServerFailedRowImage : kServerRowImage;
}

UINT CPBXServer::GetHelpId(LPARAM)
{
    return IDS_SERVER_NAME_PREFIX;
}

void CPBXServer::SetConnectionState(BOOL connected, int lastError)
{
    m_connected = connected;
    m_lastError = lastError;
}

// ---- connection ----

CString CPBXServer::UserNameValueName() const
{
    CString name;
    // The server name keeps the remembered users of several servers apart: for a server "alpha"
    // the value is "alpha::UserName".
    name.Format(L"%s::%s", m_serverName.GetString(), kUserNameValue);
    return name;
}

CString CPBXServer::ReadUserName() const
{
    if (!m_root) return CString();
    QByteArray buffer(kUserNameBuffer, '\0');
    UINT length = 0;
    if (!m_root->ReadValue(UserNameValueName().GetString(), SnapinRootState::kValueText, kUserNameBuffer,
                           reinterpret_cast<BYTE*>(buffer.data()), &length))
        return CString();
    const auto* units = reinterpret_cast<const char16_t*>(buffer.constData());
    // The reported length is in bytes, hence the halving. The scan ends at the first null or at
    // that length, so a value stored without a terminator is still read within its bounds. "bob"
    // with its null is 8 bytes, thus 4 units, and the count stops at 3.
    qsizetype count = 0;
    while (count < static_cast<qsizetype>(length / 2) && units[count]) ++count;
    return CString(QString::fromUtf16(units, count));
}

void CPBXServer::WriteUserName(const CString& user)
{
    if (!m_root) return;
    const QString text = user.q();
    // Two bytes for each UTF-16 unit, then a two-byte null: "bob" is written as 6 + 2 = 8 bytes.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    m_root->WriteValue(UserNameValueName().GetString(), SnapinRootState::kValueText,
                       reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<UINT>(bytes.size()));
}

// Either returns 0 with m_access set or returns an error with m_access null. The old pointer is
// overwritten without being deleted, so a caller must not hold a connection when it calls this.
int CPBXServer::Connect()
{
    CString user = ReadUserName();
    CAccessCDS* access = nullptr;
    const int result = Factory() ? Factory()(&access, m_serverName, user) : CreateAccessServer(&access, m_serverName, user);
    if (result != 0 || !access) {
        // An object may have been handed out along with an error; it is deleted here. Success
        // without an object counts as a failure too, so that a result of 0 guarantees a usable
        // m_access.
        delete access;
        m_access = nullptr;
        return result != 0 ? result : ACCESS_CONNECT_NO_OBJECT;
    }
    m_access = access;
    // The factory receives the name by reference and may change it, so what is remembered is the
    // name as the log-on left it. It is written only after success.
    WriteUserName(user);
    ReadPageConditions();
    return 0;
}

// Every connection, the first or one made by a refresh, finds out again which optional pages the
// server sheet offers.
void CPBXServer::ReadPageConditions()
{
    // The record itself is of no interest: the call's answer says whether there is a rate, and the
    // record goes straight back to the store object that supplied it.
    LCRRateRecord* rate = nullptr;
    m_pageLCR = m_access->GetFirstLCRRate(&rate);
    if (rate) m_access->FreeLCRRateRecord(rate);
    m_pageFirmware = m_access->HasRight(RIGHT_FIRMWARE) ? m_access->FirmwareUpdateAvailable() : TRUE;
}

void CPBXServer::CreateChildren()
{
    // Read before the children exist because GetNextChild filters them by this value when the tree
    // asks for them.
    if (m_root) m_viewVariant = m_root->GetViewMode();
    CComponentData* snapin = SnapinObject();
    if (!m_access) {
        if (snapin) snapin->ShowSplash(TRUE, TRUE, m_serverName);
        BeginWaitCursor();
        m_lastError = Connect();
        if (m_lastError != 0) {
            m_connected = FALSE;
        } else {
            LoadServerSettings();
        }
        EndWaitCursor();
    }
    // Also covers a node that already had its connection and so skipped the block above.
    if (m_lastError == 0 && m_access) m_connected = TRUE;
    if (m_connected && m_lastError == 0) {
        CFolder::CreateChildren();
        CreateChildNodes();
    }
    // Reached after success and failure alike, so the splash does not stay up when the log-on
    // fails.
    if (snapin) snapin->ShowSplash(FALSE, FALSE, CString());
}

// The slots only point at nodes of the child list. They are cleared with it, since
// CreateChildNodes skips a filled slot and would otherwise leave that child out the next time.
void CPBXServer::DestroyChildren()
{
    CFolder::DestroyChildren();
    for (CFolder*& slot : m_slots) slot = nullptr;
}

// Creates the registered children the log-on has the right to see. The table below is indexed by
// ChildSlot and must keep its order: entry 6, for example, belongs to SlotRoutingTable and asks
// for RIGHT_TRUNKS. A new slot needs its right at the same position.
void CPBXServer::CreateChildNodes()
{
    // The right each child needs, by slot; the kinds come from the folders' registrations.
    static constexpr int kSlotRight[SlotCount] = {
        RIGHT_USERS,          RIGHT_GROUPS,           RIGHT_LOCATIONS,        RIGHT_TRUNKS,
        RIGHT_TRUNKS,         RIGHT_NUMBER_MAPPINGS,  RIGHT_TRUNKS,           RIGHT_RIGHT_PROFILES,
        RIGHT_FEATURE_PROFILES, RIGHT_ADMIN_PROFILES, RIGHT_FAX,              RIGHT_PHONEBOOK,
        RIGHT_CHANGE_LOG,     RIGHT_ACTIVE_CONNECTIONS, RIGHT_RELATIONS};
    CAccessCDS* a = m_access;
    for (const CNodeKind* kind : CNodeKindRegistry::Instance().ServerChildren()) {
        const int slot = kind->serverSlot;
        // The range test comes first because the slot then indexes both arrays. When two kinds
        // name the same slot, the first child added keeps it.
        if (slot >= SlotCount || m_slots[slot] || !a->HasRight(kSlotRight[slot])) continue;
        // The fax node only where the fax server is set up.
        if (slot == SlotFax && !a->IsFaxSetupDone()) continue;
        CFolder* child = nullptr;
        // A child whose creation throws is left out, and the loop goes on with the remaining
        // kinds.
        try {
            child = kind->createServerChild(m_root, this);
        } catch (...) {
            child = nullptr;
        }
        // The slot is set only once the child list has taken the node. A refused node still
        // belongs to this loop and is deleted; deleting a null pointer does nothing.
        if (child && AddChild(child)) m_slots[slot] = child;
        else delete child;
    }
}

BOOL CPBXServer::GetNextChild(CFolder** child, int* closedImage, int* openImage, BOOL* hasChildren)
{
    CFolder* node = nullptr;
    BOOL result = CFolder::GetNextChild(&node, closedImage, openImage, hasChildren);
    // The smaller view leaves the feature profiles and the change log out of the tree.
    while (result && m_viewVariant == 0 && node &&
           (node == m_slots[SlotFeatureProfiles] || node == m_slots[SlotChangeLog]))
        result = CFolder::GetNextChild(&node, closedImage, openImage, hasChildren);
    // The loop above skips hidden nodes even when they follow each other. Each further call fills
    // the images and hasChildren again, so they describe the node that is finally returned.
    if (result && child) *child = node;
    return result;
}

// Refreshes the settings of a connected node and returns 0, since its children remain. For an
// unconnected node it tries to connect, and on success returns ReloadEnumerate to have the
// children listed.
UINT CPBXServer::ReloadResultData(FolderInsertion*)
{
    if (m_connected) {
        LoadServerSettings();
        // An empty summary says nothing: a store that is gone is named as such.
        if (!m_settingsLoaded) ReportLostConnection();
        return 0;
    }
    CComponentData* snapin = SnapinObject();
    if (snapin) snapin->ShowSplash(TRUE, TRUE, m_serverName);
    BeginWaitCursor();
    UINT result = 0;
    m_lastError = Connect();
    if (m_lastError != 0 || !m_access) {
        // After a failed Connect m_access is null, so this call does no more than clear
        // m_settingsLoaded, which keeps an earlier summary from passing as current.
        LoadServerSettings();
        m_connected = FALSE;
    } else {
        m_connected = TRUE;
        LoadServerSettings();
        result = FolderFlags::ReloadEnumerate;
    }
    EndWaitCursor();
    if (snapin) snapin->ShowSplash(FALSE, FALSE, CString());
    return result;
}

void CPBXServer::LoadServerSettings()
{
    if (!m_access || m_access->GetServerConfiguration(&m_settings, TRUE) != 0) {
        m_settingsLoaded = FALSE;
        return;
    }
    m_settingsLoaded = TRUE;
    PrepareSummary();
    // A server of type one has no standby page; the others have no reporting page. On type one,
    // reporting also needs its right and must not be done by a remote server.
    if (!m_settings.ServerTypeOne) {
        m_pageReporting = FALSE;
    } else {
        m_pageStandby = FALSE;
        m_pageReporting = m_settings.RemoteReportingServer ? FALSE : m_access->HasRight(RIGHT_REPORTING);
    }
}

void CPBXServer::PrepareSummary()
{
    // Works on a copy, so that changes made for display, such as the emptied CDR folder, do not
    // reach callers of GetSettings.
    m_summary = m_settings;
    if (m_summary.LogCDRMode != 1) m_summary.CDRFileFolder = m_emptyText;
    m_productInfo = BuildProductInfoText(m_summary.ProductVersionDisplay);
    // A store without a size limit has as much room left as no limit: its free space is not "0 KB".
    const bool unlimited = m_summary.DatabaseUsage[1] == -1;
    // Entry 1 carries the limit and entry 3 the free space, so both depend on the same -1. With
    // {500, -1, 200, 0}, entries 0 and 2 show sizes while 1 and 3 show the text for unlimited.
    for (int i = 0; i < 4; ++i)
        m_usageText[i] = ((i == 1 || i == 3) && unlimited) ? LoadText(IDS_DB_USAGE_UNLIMITED)
                                                           : UsageText(m_summary.DatabaseUsage[i]);
}

CString CPBXServer::BuildProductInfoText(const CString& storeText)
{
    const QString text = storeText.q();
    const QString marker = QStringLiteral(" <a href=\"");
    const qsizetype at = text.indexOf(marker);
    if (at < 0) return storeText;
    const QString version = text.left(at);
    const qsizetype urlStart = at + marker.size();
    const qsizetype urlEnd = text.indexOf(QLatin1Char('"'), urlStart);
    const qsizetype textStart = urlEnd < 0 ? -1 : text.indexOf(QLatin1Char('>'), urlEnd);
    const qsizetype textEnd = textStart < 0 ? -1 : text.indexOf(QStringLiteral("</a>"), textStart);
    // A search that fails passes -1 on to the later ones, so this single test covers a missing
    // closing quote, tag end or end tag. The version text before the link is kept.
    if (textEnd < 0) return CString(version);
    // Strict mode makes a malformed address invalid instead of repairing it.
    const QUrl url(text.mid(urlStart, urlEnd - urlStart), QUrl::StrictMode);
    if (!IsWebAddress(url)) return CString(version);
    const QString linkText = text.mid(textStart + 1, textEnd - textStart - 1);
    // The three values are passed in one arg call, which replaces the markers in a single pass: a
    // "%2" inside the version text stays text. Each value is escaped because the result is markup.
    return CString(QStringLiteral("%1 <a href=\"%2\">%3</a>")
                       .arg(version.toHtmlEscaped(), url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                            linkText.toHtmlEscaped()));
}

BOOL CPBXServer::IsStoreReachable()
{
    if (!m_access) return FALSE;
    std::vector<int> sites;
    // The list of sites is dropped; only whether the query succeeded matters.
    return m_access->GetLooseConnectedSiteIDs(&sites);
}

BOOL CPBXServer::ReportLostConnection()
{
    // Asks the store last, so a node without a connection costs no query. A TRUE answer leaves
    // m_connected and m_access as they are; the splash merely offers to reconnect.
    if (!m_connected || !m_access || IsStoreReachable()) return FALSE;
    if (CComponentData* snapin = SnapinObject())
        if (CSplashDlg* splash = snapin->GetSplash()) splash->OfferReconnect(this);
    return TRUE;
}

// ---- release, delete, view variant ----

BOOL CPBXServer::CloseUserSheets()
{
    BOOL result = TRUE;
    // In the order of the users' IDs, whatever the cache's order.
    std::vector<std::pair<int, UserCacheEntry*>> open;
    // Collects the open sheets first, so closing them does not walk m_userCache itself.
    for (const auto& [id, entry] : m_userCache)
        if (entry->sheet) open.emplace_back(id, entry);
    // Pairs compare by ID first, and the IDs are unique keys of the map, so the pointers do not
    // affect the order.
    std::sort(open.begin(), open.end());
    for (const auto& [id, entry] : open) {
        CBasePropertyPage* page = entry->sheet->firstPage;
        // A sheet without a living window counts as closed and does not make the result FALSE.
        if (!page || !page->m_hSheetWnd || !IsWindow(page->m_hSheetWnd)) continue;
        // One sheet that stays open does not end the loop: the others are still asked to close,
        // and the result reports the refusal.
        if (!CloseSheetAndWait(page->GetParent() ? page->GetParent()->GetSafeHwnd() : page->m_hSheetWnd))
            result = FALSE;
    }
    return result;
}

// Tears down in order of dependence: user sheets, cached rows, the server sheet and the children
// go while the connection still exists, then the connection itself. A second call finds
// m_connected FALSE and stops early, so both OnDelete and the destructor can call it.
void CPBXServer::ReleaseData()
{
    CloseUserSheets();
    if (!m_connected || !m_access) return;
    for (auto& [id, entry] : m_userCache) {
        // Rows go back through the store object that supplied them, so this has to come before
        // Disconnect and the delete of m_access.
        if (entry->row) m_access->FreeUserRecord(entry->row);
        delete entry->sheet;
        delete entry;
    }
    m_userCache.clear();
    m_sheet->Close();
    CFolder::ReleaseData();
    for (CFolder*& slot : m_slots) slot = nullptr;
    m_access->Disconnect();
    delete m_access;
    m_access = nullptr;
    m_connected = FALSE;
    m_settingsLoaded = FALSE;
}

UINT CPBXServer::OnDelete(int count, LPARAM*)
{
    // The check for an open server sheet and the question are made only when a single node is
    // deleted; with a higher count neither appears. A return of 0 keeps the node.
    if (count == 1) {
        if (m_sheet->IsOpen()) {
            ShowInfo(IDS_REMOVE_SERVER_TITLE, IDS_SERVER_SHEET_OPEN, nullptr);
            m_sheet->Activate();
            return 0;
        }
        if (!AskYesNo(IDS_REMOVE_SERVER_TITLE, IDS_REMOVE_SERVER_TEXT, nullptr, TRUE)) return 0;
    }
    // A user sheet that would not close keeps the node and its connection.
    if (!CloseUserSheets()) {
        ShowInfo(IDS_REMOVE_SERVER_TITLE, IDS_USER_SHEETS_NOT_CLOSED, nullptr);
        return 0;
    }
    BeginWaitCursor();
    // The root drops the server from its list while the node is still whole; the data is released
    // after that.
    if (m_root) m_root->RemoveServer(this);
    ReleaseData();
    EndWaitCursor();
    return FolderFlags::DeleteNodeMayGo;
}

// Switches the two optional children in or out of the visible tree. The nodes themselves stay in
// the child list and in m_slots, and only their scope items come and go, so switching back needs
// no new nodes.
BOOL CPBXServer::ApplyViewMode(int mode)
{
    if (mode == m_viewVariant) return FALSE;
    m_viewVariant = mode;
    // Without children there is nothing to insert or remove; the new mode alone is the change.
    if (!m_childrenCreated) return TRUE;
    CComponentData* snapin = SnapinObject();
    if (!snapin) return FALSE;
    for (ChildSlot slot : {SlotFeatureProfiles, SlotChangeLog}) {
        CFolder* node = m_slots[slot];
        if (!node) continue;
        if (mode != 0) {
            FolderInsertion insertion;
            insertion.object = node;
            CFolder* previous = node->GetPreviousSibling();
            // A hidden previous sibling has no item to stand behind.
            while (previous && !previous->m_scopeItem) previous = previous->GetPreviousSibling();
            // The value 2 goes with a sibling to stand behind, 0 with none. If the siblings before
            // the node are all hidden, the search above ends at null and 0 is used.
            insertion.second = previous ? 2 : 0;
            insertion.sibling = previous;
            snapin->InsertScopeItem(this, insertion);
            // Starts the child enumeration over, so that the reinserted node can list its existing
            // children again.
            if (node->GetFirstChild()) node->ResetChildEnum();
        } else if (node->m_scopeItem) {
            snapin->DeleteScopeItem(node->m_scopeItem);
            // Removing a scope item takes the items below it along, so the children's handles are
            // cleared too. A handle of 0 is what the sibling search above reads as "not in the
            // tree".
            node->m_scopeItem = 0;
            CFolderChildList children = node->GetChildList();
            for (int i = 0; i < children.GetCount(); ++i) children.GetAt(i)->m_scopeItem = 0;
        }
    }
    return TRUE;
}

// ---- user cache ----

UserCacheEntry* CPBXServer::CacheUser(UserListRecord* row)
{
    // Takes over the row and returns the entry for its user. On null the row still belongs to the
    // caller, which is why ReadFirstUser and ReadNextUser free it then.
    if (!row) return nullptr;
    auto it = m_userCache.find(row->UserID);
    if (it != m_userCache.end()) {
        UserCacheEntry* entry = it->second;
        // Reading a user again replaces the row but keeps the entry with its sheet and reference
        // count. If user 7 is read twice, both callers hold the same entry, now with the second
        // row; pointers to the first row are dead. The test keeps a row passed in twice from being
        // freed while in use.
        if (entry->row != row) {
            if (entry->row && m_access) m_access->FreeUserRecord(entry->row);
            entry->row = row;
        }
        return entry;
    }
    auto* entry = new (std::nothrow) UserCacheEntry;
    if (!entry) return nullptr;
    entry->row = row;
    // The map holds pointers, so entries keep their address when it grows and lists may hold on to
    // them.
    m_userCache.emplace(row->UserID, entry);
    return entry;
}

BOOL CPBXServer::ReadFirstUser(UserCacheEntry** out, int filterKind, int filterId)
{
    if (!m_access || !out) return FALSE;
    UserListRecord* row = nullptr;
    if (!m_access->GetFirstUser(&row, filterKind, filterId) || !row) return FALSE;
    UserCacheEntry* entry = CacheUser(row);
    if (!entry) {
        m_access->FreeUserRecord(row);
        return FALSE;
    }
    *out = entry;
    return TRUE;
}

BOOL CPBXServer::ReadNextUser(UserCacheEntry** out)
{
    // Continues the walk that ReadFirstUser began on this connection, which is why no filter is
    // passed here.
    if (!m_access || !out) return FALSE;
    UserListRecord* row = nullptr;
    if (!m_access->GetNextUser(&row) || !row) return FALSE;
    UserCacheEntry* entry = CacheUser(row);
    if (!entry) {
        m_access->FreeUserRecord(row);
        return FALSE;
    }
    *out = entry;
    return TRUE;
}

UserCacheEntry* CPBXServer::FindCachedUser(int userId) const
{
    auto it = m_userCache.find(userId);
    return it == m_userCache.end() ? nullptr : it->second;
}

BOOL CPBXServer::AddUserRef(int userId)
{
    // The conditional has the type UserCacheEntry*, so this picks the overload for entries, which
    // answers FALSE for null.
    return AddUserRef(m_access ? FindCachedUser(userId) : nullptr);
}

BOOL CPBXServer::ReleaseUserRef(int userId)
{
    return ReleaseUserRef(m_access ? FindCachedUser(userId) : nullptr);
}

BOOL CPBXServer::AddUserRef(UserCacheEntry* entry)
{
    if (!m_access || !entry) return FALSE;
    ++entry->refCount;
    return TRUE;
}

BOOL CPBXServer::ReleaseUserRef(UserCacheEntry* entry)
{
    if (!m_access || !entry) return FALSE;
    // Reaching 0 does not remove the entry: it stays cached until ReleaseData or the destructor
    // clears the map.
    --entry->refCount;
    return TRUE;
}

// ---- summary ----

BOOL CPBXServer::GetOcxHeader(int* mode, LPCWSTR* title, int* value)
{
    // Mode 1 requires the same state of m_connected and m_lastError that GetOcxRows demands for
    // the summary; otherwise the mode is 2.
    if (mode) *mode = (m_connected && m_lastError == 0) ? 1 : 2;
    if (title) GetDisplayName(title);
    if (value) *value = 1;
    return TRUE;
}

BOOL CPBXServer::GetOcxMessage(int* number, UINT* firstTextId, UINT* secondTextId)
{
    // These defaults serve codes without a case of their own; several cases replace only the text
    // and keep the general title.
    UINT title = IDS_CONNECT_FAILED_TITLE, text = IDS_CONNECT_OTHER;
    switch (m_lastError) {
    case 5: title = IDS_CONNECT_ACCESS_DENIED_TITLE; text = IDS_CONNECT_ACCESS_DENIED; break;
    case 1157: text = IDS_CONNECT_ERROR_1157; break;
    case ACCESS_CONNECT_CANCELLED: text = IDS_CONNECT_CANCELLED; break;
    case ACCESS_CONNECT_BAD_CONFIGURATION: title = IDS_CONNECT_CONFIGURATION_TITLE; text = IDS_CONNECT_CONFIGURATION; break;
    case ACCESS_CONNECT_BAD_CLIENT_VERSION: text = IDS_CONNECT_CLIENT_VERSION; break;
    default:
        // The constant is an HRESULT with its top bit set, so it is negative as an int; the cast
        // makes both sides of the comparison the same type.
        if (m_lastError == static_cast<int>(kRpcNotRegistered)) text = IDS_CONNECT_NOT_REGISTERED;
        break;
    }
    if (number) *number = kMessageIcon;
    if (firstTextId) *firstTextId = title;
    if (secondTextId) *secondTextId = text;
    return TRUE;
}

BOOL CPBXServer::GetOcxRows(int* count, const FolderSummaryRow** rows)
{
    if (!m_connected || m_lastError != 0 || !m_access) return FALSE;
    // Tries once more when an earlier read failed, so the summary can recover without a new
    // connection.
    if (!m_settingsLoaded) LoadServerSettings();
    if (!m_settingsLoaded) return FALSE;
    const bool typeOne = m_access->IsServerTypeOne();
    // In mode 2 the folder row is left out. In a mode other than 1 or 2 the row appears with an
    // empty text, because PrepareSummary has cleared the folder.
    const bool cdrInDatabase = m_access->GetLogCDRMode() == 2;
    auto text = [](UINT label, int value, const CString& t) {
        FolderSummaryRow r;
        r.labelId = label;
        r.kind = SummaryRowKind::TextPointer;
        r.value = value;
        r.text = t;
        return r;
    };
    auto flag = [](UINT label, long long v, UINT a, UINT b) {
        FolderSummaryRow r;
        r.labelId = label;
        r.kind = SummaryRowKind::Flag;
        r.value = 1;
        r.number = v;
        r.idA = a;
        r.idB = b;
        return r;
    };
    const ServerSettingsRecord& s = m_summary;
    // The caller gets a pointer into m_rows, so the rows hold only until the next call. Their
    // number varies: 11 for type one with CDR mode 2, and up to 14 with the two standby rows and
    // the folder row.
    m_rows.clear();
    m_rows.push_back(text(IDS_SUM_PRODUCT, 0, m_productInfo));
    if (!typeOne) {
        m_rows.push_back(flag(IDS_SUM_STANDBY_ONE, s.StandbyState1, IDS_SUM_STANDBY_ONE_ON, IDS_SUM_STANDBY_ONE_OFF));
        m_rows.push_back(flag(IDS_SUM_STANDBY_TWO, s.StandbyState2, IDS_YES, IDS_NO));
    }
    m_rows.push_back(flag(IDS_SUM_LOGINS_DISABLED, s.LoginsDisabled, IDS_YES, IDS_NO));
    m_rows.push_back(flag(IDS_SUM_CALLS_DISABLED, s.CallsDisabled, IDS_YES, IDS_NO));
    m_rows.push_back(text(IDS_SUM_MAIL_SERVER, 2, s.MailServer));
    m_rows.push_back(text(IDS_SUM_SENDER, 2, s.VoiceMailSenderAddress));
    FolderSummaryRow mode;
    mode.labelId = IDS_SUM_CDR_MODE;
    mode.kind = SummaryRowKind::ThreeWay;
    mode.value = 3;
    mode.number = s.LogCDRMode;
    mode.idA = IDS_CDR_OFF;
    mode.idB = IDS_CDR_FILE;
    mode.idC = IDS_CDR_DATABASE;
    m_rows.push_back(mode);
    if (!cdrInDatabase) m_rows.push_back(text(IDS_SUM_CDR_FOLDER, 3, s.CDRFileFolder));
    const UINT usage[4] = {IDS_SUM_DB_USAGE_1, IDS_SUM_DB_USAGE_2, IDS_SUM_DB_USAGE_3, IDS_SUM_DB_USAGE_4};
    for (int i = 0; i < 4; ++i) m_rows.push_back(text(usage[i], 4, m_usageText[i]));
    m_rows.push_back(text(IDS_SUM_OS, 5, s.OSVersion));
    if (count) *count = static_cast<int>(m_rows.size());
    if (rows) *rows = m_rows.data();
    return TRUE;
}

BOOL CPBXServer::GetOcxLinks(int* count, const UINT** ids)
{
    // Emptied before the state test, so links from an earlier connection do not survive a failure.
    // The pointer handed out below is good until the next call.
    m_links.clear();
    if (!m_connected || m_lastError != 0 || !m_access) {
        if (count) *count = 0;
        return FALSE;
    }
    const std::pair<UINT, int> links[] = {{IDS_LINK_PROPERTIES, RIGHT_SERVER_PROPERTIES},
                                          {IDS_LINK_USERS, RIGHT_USERS},
                                          {IDS_LINK_GROUPS, RIGHT_GROUPS},
                                          {IDS_LINK_TRUNKS, RIGHT_TRUNKS},
                                          {IDS_LINK_ACTIVE_CONNECTIONS, RIGHT_ACTIVE_CONNECTIONS}};
    for (const auto& [id, right] : links)
        if (m_access->HasRight(right)) m_links.push_back(id);
    if (count) *count = static_cast<int>(m_links.size());
    if (ids) *ids = m_links.data();
    return TRUE;
}

// Translates a summary link into the child node to select. The target is null when that child was
// not created, for instance for lack of its right. The properties link selects no node and returns
// what the sheet controller answers.
UINT CPBXServer::OnOcxLink(UINT linkId, CFolder** node)
{
    CFolder* target = nullptr;
    switch (linkId) {
    case IDS_LINK_USERS: target = m_slots[SlotUsers]; break;
    case IDS_LINK_GROUPS: target = m_slots[SlotGroups]; break;
    case IDS_LINK_TRUNKS: target = m_slots[SlotTrunksWithoutGroup]; break;
    case IDS_LINK_ACTIVE_CONNECTIONS: target = m_slots[SlotActiveConnections]; break;
    case IDS_LINK_PROPERTIES:
        if (node) *node = nullptr;
        return m_sheet->OpenFromLink();
    default: return 0;
    }
    if (node) *node = target;
    return FolderFlags::LinkSelectNode;
}

// ---- menu, commands, verbs ----

DWORD CPBXServer::GetScopeVerbs()
{
    using namespace FolderFlags;
    // A node that is not connected offers refresh as its default, the action that tries the
    // connection again through ReloadResultData.
    if (m_lastError != 0 || !m_connected) return VerbDelete | VerbRefresh | DefaultRefresh;
    if (!m_access) return VerbDelete | VerbRefresh;
    if (m_access->HasRight(RIGHT_SERVER_PROPERTIES) || m_access->HasRight(RIGHT_SERVER_PROPERTIES_READ))
        return VerbProperties | VerbDelete | VerbRefresh | DefaultProperties;
    return VerbDelete | VerbRefresh;
}

BOOL CPBXServer::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    int calls = 1, logins = 1;
    if (m_access) m_access->CallsLoginsEnabled(&calls, &logins);
    // Takes requests for the node itself, not for an item, and expects the caller to pass in a
    // command of 0.
    if (!text || !statusText || !command || !flags || item || !m_connected || *command != 0) return FALSE;
    const bool grayed = !m_access || !m_access->HasRight(RIGHT_CALLS_LOGINS);
    // A check mark means switched off: with logins disabled the flags are 8, and without the right
    // to change them 8 | 3 = 11. The log-on entry does not set the flags.
    constexpr long kChecked = 8, kGrayed = 3;
    switch (index) {
    case 0:
        *text = s_menu[0].text.GetString();
        *statusText = s_menu[0].statusText.GetString();
        *command = ID_SERVER_LOGINS;
        *flags = (logins ? 0 : kChecked) | (grayed ? kGrayed : 0);
        return TRUE;
    case 1:
        *text = s_menu[1].text.GetString();
        *statusText = s_menu[1].statusText.GetString();
        *command = ID_SERVER_CALLS;
        *flags = (calls ? 0 : kChecked) | (grayed ? kGrayed : 0);
        return TRUE;
    case 2:
        *text = s_menu[2].text.GetString();
        *statusText = s_menu[2].statusText.GetString();
        *command = ID_SERVER_LOGON_OTHER;
        return TRUE;
    default: return FALSE;
    }
}

UINT CPBXServer::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    const UINT result = CFolder::OnCommand(item, command, out);
    int calls = 1, logins = 1;
    // Logging on as someone else is exempt from the rights test, so a user with few rights can
    // still change to another account.
    if (command != ID_SERVER_LOGON_OTHER && m_access) {
        if (!m_access->HasRight(RIGHT_CALLS_LOGINS)) return result;
        m_access->CallsLoginsEnabled(&calls, &logins);
    }
    if (command == ID_SERVER_LOGON_OTHER) {
        // The blanks replace the remembered name first, so the reconnect finds them when it reads
        // the user. The message is posted, not sent, so the reconnect starts after this command
        // has returned.
        WriteUserName(CString(kPromptUser));
        if (CComponentData* snapin = SnapinObject())
            if (CSplashDlg* splash = snapin->GetSplash())
                splash->PostMessage(WM_RECONNECT_SERVER, reinterpret_cast<WPARAM>(this), 0);
        return result;
    }
    if (!m_access || (command != ID_SERVER_CALLS && command != ID_SERVER_LOGINS)) return result;
    if (command == ID_SERVER_CALLS) {
        // Asks only when calls are on and would be switched off; switching them on needs no
        // confirmation. The logins branch works the same way.
        if (calls && !AskYesNo(IDS_CALLS_OFF_TITLE, IDS_CALLS_OFF_TEXT, nullptr, TRUE)) return result;
        calls = !calls;
    } else {
        if (logins && !AskYesNo(IDS_LOGINS_OFF_TITLE, IDS_LOGINS_OFF_TEXT, nullptr, TRUE)) return result;
        logins = !logins;
    }
    // Only the switch of the command is written: the other stays as stored, whoever set it.
    const std::optional<bool> newCalls = command == ID_SERVER_CALLS ? std::optional<bool>(calls != 0) : std::nullopt;
    const std::optional<bool> newLogins = command == ID_SERVER_LOGINS ? std::optional<bool>(logins != 0) : std::nullopt;
    if (!m_access->EnableCallsLogins(newCalls, newLogins))
        ShowErrorIdText(kAppTitle, LoadText(IDS_SETTINGS_NOT_SAVED) + L"\n\n" + m_access->GetLastErrorText());
    // Reads the settings back even after a failed write, so the summary shows what the store
    // holds, not what was asked for.
    LoadServerSettings();
    return FolderFlags::CmdSelectNode;
}

// ---- server sheet ----
// The sheet is described by the server kind's definition and run by the controller.

BOOL CPBXServer::OffersPage(LaterPage page) const
{
    // Four pages have a flag, set by ReadPageConditions or LoadServerSettings; the rest are always
    // offered.
    switch (page) {
    case PageLCR: return m_pageLCR;
    case PageFirmware: return m_pageFirmware;
    case PageStandby: return m_pageStandby;
    case PageReporting: return m_pageReporting;
    default: return TRUE;
    }
}

int CPBXServer::GetPageIndex(LaterPage page) const
{
    // Goes through the template id instead of adding an offset, because pages that are not offered
    // shift the positions of those behind them.
    return page >= 0 && page < LaterPageCount ? m_sheet->PageIndex(m_laterTemplates[page]) : -1;
}

CBasePropertyPage* CPBXServer::GetGeneralPage() const
{
    return m_sheet->PageAt(0);
}

BOOL CPBXServer::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!m_access) return FALSE;
    // A store that is gone is said once, as the watchdog says it, not as settings that cannot be read.
    if (index == 0 && !m_sheet->IsOpen()) {
        // Done for the first page of a sheet that is not open yet, so the settings are read once
        // per opening and the page flags are up to date before later pages are asked for.
        LoadServerSettings();
        if (!m_settingsLoaded && ReportLostConnection()) return FALSE;
    }
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

UINT CPBXServer::OnPropertyChange(LPARAM param)
{
    // The controller saved on Apply; the console's notification only refreshes the views.
    if (param != reinterpret_cast<LPARAM>(this)) return 0;
    return m_sheet->TakeRefresh();
}
