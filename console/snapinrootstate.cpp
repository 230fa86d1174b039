/*
 * Keeps what the snap-in's root owns for one console: the registry of live nodes, the server list,
 * the named values and the view mode. Load fills the servers and values from the console's stream,
 * and CreateNextServerNode later turns the server entries into nodes one at a time. Commands
 * change the same lists and mark them dirty, and Save writes them back behind a four-byte tag that
 * tells the form. What Load could not read is remembered in m_notRead, so that Save asks before it
 * replaces it. ReleaseAll deletes the nodes through the registry before it clears the lists.
 */
#include "console/snapinrootstate.h"

#include "console/controls/aboutsnapin.h"

#include "console/actctxguard.h"
#include "console/coreids.h"
#include "console/folder.h"
#include "console/pbxserver.h"
#include "console/quadreloptions.h"
#include "console/serverselectionwizard.h"
#include "platform/components/serverlistsource.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/com/stream.h"
#include "platform/mfc/ui/uidefs.h"
#include "platform/mmc/mmcinterfaces.h"

#include <QtEndian>
#include <cstring>

namespace {
// The first four bytes of a stream choose its reader: the current form holds records with named
// values and servers, the old form a server list only.
constexpr char kTagCurrent[4] = {'Z', 'g', 'X', 'W'};
constexpr char kTagOld[4] = {'Z', 'g', 'X', 'V'};
constexpr wchar_t kViewModeValue[] = L"ViewMode";
constexpr HRESULT STG_E_CANTSAVE = static_cast<HRESULT>(0x80030103u);
constexpr UINT kNewServerNode = 0x10;
// The name buffer the server selection wizard fills.
constexpr int kServerNameBuffer = 200;
// A console stream larger than this is not ours to read.
constexpr ULONGLONG kMaxStreamBytes = 64ull * 1024 * 1024;
constexpr UINT kStreamBufferWithoutSize = 10000;

// A fixed byte order keeps the stored number the same on any machine: 1 becomes the bytes 01 00 00
// 00.
void PutLe32(BYTE* p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
}

quint32 GetLe32(const BYTE* p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

SnapinRootState::SnapinRootState() = default;

SnapinRootState::~SnapinRootState()
{
    ReleaseAll();
}

// ---- node registry ----

void SnapinRootState::RegisterFolder(CFolder* folder)
{
    // A second registration must not get through: a folder that is already the tail would be
    // linked to itself and the list would never end.
    if (!folder || m_registered.contains(folder)) return;
    folder->m_registryPrev = m_registryTail;
    folder->m_registryNext = nullptr;
    if (m_registryTail)
        m_registryTail->m_registryNext = folder;
    else
        m_registryHead = folder;
    m_registryTail = folder;
    m_registered.insert(folder);
}

void SnapinRootState::UnregisterFolder(CFolder* folder)
{
    // The set decides whether the folder's links are valid, so a repeated call changes nothing.
    if (!folder || !m_registered.remove(folder)) return;
    if (folder->m_registryPrev)
        folder->m_registryPrev->m_registryNext = folder->m_registryNext;
    else
        m_registryHead = folder->m_registryNext;
    if (folder->m_registryNext)
        folder->m_registryNext->m_registryPrev = folder->m_registryPrev;
    else
        m_registryTail = folder->m_registryPrev;
    folder->m_registryNext = folder->m_registryPrev = nullptr;
}

// Only looks the address up and never follows it, so a pointer whose node has already been
// unregistered may be passed. It must be the CFolder address itself, as that is what
// RegisterFolder stored.
CFolder* SnapinRootState::FindFolder(const void* pointer) const
{
    if (!pointer || !m_registered.contains(pointer)) return nullptr;
    return static_cast<CFolder*>(const_cast<void*>(pointer));
}

// ---- servers ----

void SnapinRootState::RelinkServers()
{
    // The next pointers mirror the order of m_servers and must be rebuilt after each insertion or
    // removal, else the chain could lead to an entry that is gone.
    SnapinServerEntry* previous = nullptr;
    for (SnapinServerEntry& e : m_servers) {
        if (previous) previous->next = &e;
        previous = &e;
    }
    if (previous) previous->next = nullptr;
}

// Neither looks for a duplicate nor marks the console dirty; OnCommand does both around the call.
BOOL SnapinRootState::AddServer(LPCWSTR name, CPBXServer* node)
{
    if (!name) return FALSE;
    const CString text(name);
    if (text.GetLength() > kMaxServerNameLength) return FALSE;
    m_servers.push_back(SnapinServerEntry{nullptr, text, node});
    RelinkServers();
    return TRUE;
}

// Case is ignored, so "PBX1" finds "pbx1". The result points into m_servers.
SnapinServerEntry* SnapinRootState::FindServer(const CString& name)
{
    for (SnapinServerEntry& e : m_servers)
        if (e.name.CompareNoCase(name) == 0) return &e;
    return nullptr;
}

void SnapinRootState::RemoveServer(CPBXServer* node)
{
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it) {
        // Entries read from a stream hold a null node until it is created; without the test for
        // null, a null argument would remove the first of them.
        if (node && it->node == node) {
            m_servers.erase(it);
            RelinkServers();
            m_dirty = TRUE;
            return;
        }
    }
}

// Unlike RemoveServer, this keeps the entry, so the server is still saved with the console after
// its node has gone.
void SnapinRootState::DetachServerNode(CPBXServer* node)
{
    for (SnapinServerEntry& e : m_servers)
        if (node && e.node == node) e.node = nullptr;
}

int SnapinRootState::GetServerCount() const
{
    return static_cast<int>(m_servers.size());
}

// Made to be called until it answers FALSE. With entries A (node present), B and C, the first call
// makes B's node, the second C's, and the third finds none, sets m_serverNodesCreated and answers
// FALSE, as does each call after it.
BOOL SnapinRootState::CreateNextServerNode(CPBXServer** node, int* closedImage, int* openImage, BOOL* hasChildren)
{
    if (m_serverNodesCreated) return FALSE;
    for (SnapinServerEntry& e : m_servers) {
        if (e.node) continue;
        auto* server = new (std::nothrow) CPBXServer(this, e.name.GetString());
        if (!server) break;
        server->BeginWaitCursor();
        e.node = server;
        int closed = 0, open = 0;
        server->GetScopeImages(&closed, &open);
        if (node) *node = server;
        if (closedImage) *closedImage = closed;
        if (openImage) *openImage = open;
        if (hasChildren) *hasChildren = server->HasChildren();
        server->EndWaitCursor();
        return TRUE;
    }
    m_serverNodesCreated = TRUE;
    return FALSE;
}

// ---- named values ----

BOOL SnapinRootState::ReadValue(LPCWSTR name, int, UINT bufferSize, BYTE* buffer, UINT* length) const
{
    if (!name || !length) return FALSE;
    const CString key(name);
    for (const SnapinNamedValue& v : m_values) {
        if (v.name.Compare(key) != 0) continue;
        *length = static_cast<UINT>(v.data.size());
        // The length is set before this point, so a null buffer asks for the size alone, and a
        // buffer that is too small gets FALSE together with the size it needs.
        if (!buffer) return TRUE;
        if (bufferSize < static_cast<UINT>(v.data.size())) return FALSE;
        if (!v.data.isEmpty()) std::memcpy(buffer, v.data.constData(), static_cast<size_t>(v.data.size()));
        return TRUE;
    }
    return FALSE;
}

BOOL SnapinRootState::WriteValue(LPCWSTR name, int type, const BYTE* data, UINT length)
{
    if (!name) return FALSE;
    // Null data with length 0 passes and stores an empty value.
    if (!data && type != kValueDelete && length) return FALSE;
    const CString key(name);
    // The name field of a record holds 199 characters and the terminator.
    if (key.GetLength() >= kNameField) return FALSE;
    // The earlier value of that name is taken out first, so that writing replaces it instead of
    // adding a second one. Names are compared with case here, unlike those of servers.
    bool removed = false;
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (it->name.Compare(key) == 0) {
            m_values.erase(it);
            removed = true;
            break;
        }
    }
    // Deleting a name that is not there answers FALSE and leaves the console as clean as it was.
    if (type == kValueDelete) {
        if (removed) m_dirty = TRUE;
        return removed ? TRUE : FALSE;
    }
    SnapinNamedValue v;
    v.type = type;
    v.name = key;
    v.data = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(data ? length : 0));
    m_values.push_front(std::move(v));
    m_dirty = TRUE;
    return TRUE;
}

int SnapinRootState::GetViewMode()
{
    BYTE bytes[4] = {};
    UINT length = 0;
    // The stored value wins only when it is exactly four bytes: ReadValue refuses a longer one for
    // this buffer, and the length test drops a shorter one. Otherwise m_viewMode stays as it is.
    if (ReadValue(kViewModeValue, kValueNumber, sizeof bytes, bytes, &length) && length == sizeof bytes)
        m_viewMode = static_cast<int>(GetLe32(bytes));
    return m_viewMode;
}

// ---- static root ----

LPCWSTR SnapinRootState::GetRootDisplayName()
{
    // The text lives in a member because the caller gets a bare pointer into it, which holds until
    // the next call loads the text again.
    m_rootName.LoadString(IDS_ROOT_NAME);
    return m_rootName.GetString();
}

BOOL SnapinRootState::GetMenuItem(int index, LPCWSTR* text, LPCWSTR* statusText, long* commandId)
{
    static constexpr struct {
        UINT text, status, command;
    } kItems[] = {{IDS_ADD_SERVER, IDS_ADD_SERVER_STATUS, ID_ADD_SERVER}, {IDS_ABOUT, IDS_ABOUT_STATUS, ID_ABOUT}};
    // FALSE at index 2 ends the enumeration; a third item needs this bound and the sizes of
    // m_menuText and m_menuStatus raised with the table.
    if (index < 0 || index >= 2) return FALSE;
    m_menuText[index].LoadString(kItems[index].text);
    m_menuStatus[index].LoadString(kItems[index].status);
    if (text) *text = m_menuText[index].GetString();
    if (statusText) *statusText = m_menuStatus[index].GetString();
    if (commandId) *commandId = static_cast<long>(kItems[index].command);
    return TRUE;
}

BOOL SnapinRootState::GetViewMenuItem(int index, LPCWSTR* text, LPCWSTR* statusText, long* commandId, long* flags)
{
    static CString s_text[2], s_status[2];
    static constexpr UINT kText[2] = {IDS_VIEW_SMALL, IDS_VIEW_FULL};
    static constexpr UINT kStatus[2] = {IDS_VIEW_SMALL_STATUS, IDS_VIEW_FULL_STATUS};
    if (index < 0 || index >= 2) return FALSE;
    s_text[index].LoadString(kText[index]);
    s_status[index].LoadString(kStatus[index]);
    if (text) *text = s_text[index].GetString();
    if (statusText) *statusText = s_status[index].GetString();
    if (commandId) *commandId = static_cast<long>(kText[index]);
    // Called for its effect: it brings m_viewMode up to the stored value before the check mark is
    // chosen.
    GetViewMode();
    // Any mode other than 0 counts as full, so one of the two items is checked, whatever number
    // was stored.
    const bool checked = index == 0 ? m_viewMode == 0 : m_viewMode != 0;
    if (flags) *flags = checked ? (MF_CHECKED | MF_RADIOCHECK) : 0;
    return TRUE;
}

// Answers kNewServerNode only when *newNode holds a node to select, whether new or already known;
// in all other cases 0.
UINT SnapinRootState::OnCommand(UINT commandId, CFolder** newNode)
{
    if (newNode) *newNode = nullptr;
    switch (commandId) {
    case ID_ADD_SERVER: {
        wchar_t buffer[kServerNameBuffer] = {};
        if (!RunServerSelectionWizard(buffer, kServerNameBuffer)) return 0;
        m_newServerName = CString(buffer);
        // The wizard's page refuses a name longer than a server entry holds.
        if (m_newServerName.GetLength() > kMaxServerNameLength) return 0;
        // A server already in the list is not added twice: its node is handed out to be selected.
        if (SnapinServerEntry* known = FindServer(m_newServerName)) {
            // A known server may have no node yet, as after Load; then nothing can be selected and
            // the answer is 0.
            if (newNode) *newNode = known->node;
            return known->node ? kNewServerNode : 0;
        }
        auto* server = new (std::nothrow) CPBXServer(this, m_newServerName.GetString());
        if (!server) return 0;
        if (!AddServer(m_newServerName.GetString(), server)) {
            // No entry refers to the node at this point, so it is deleted here.
            delete server;
            return 0;
        }
        // Only a name that became a server node is offered again next time.
        CServerListSource::AddRecent(m_newServerName.q());
        if (newNode) *newNode = server;
        m_dirty = TRUE;
        return kNewServerNode;
    }
    case ID_VIEW_SMALL:
    case ID_VIEW_FULL: {
        const int mode = commandId == ID_VIEW_SMALL ? 0 : 1;
        // Choosing the current mode again ends here, so it does not make the console dirty.
        if (GetViewMode() == mode) return 0;
        m_viewMode = mode;
        BYTE bytes[4];
        PutLe32(bytes, static_cast<quint32>(mode));
        // Stores the mode as a named value, which also sets m_dirty; GetViewMode would otherwise
        // go back to the old stored value.
        WriteValue(kViewModeValue, kValueNumber, bytes, sizeof bytes);
        for (SnapinServerEntry& e : m_servers)
            if (e.node) e.node->ApplyViewMode(mode);
        return 0;
    }
    case ID_ABOUT: {
        CActCtxGuard guard(nullptr);
        RunAboutDialog();
        return 0;
    }
    default: return 0;
    }
}

void SnapinRootState::ReleaseAll()
{
    // Starts from the head each time instead of following next pointers, because deleting a node
    // may also remove children that stood next in the list. The loop ends only because each
    // destructor unregisters its node.
    while (CFolder* node = m_registryHead) {
        node->ReleaseData();
        delete node; // unregisters itself and every child it deletes
    }
    m_registryTail = nullptr;
    m_registered.clear();
    m_servers.clear();
    m_values.clear();
}

// ---- stream codec ----

QStringList SnapinRootState::ServerNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_servers.size()));
    for (const SnapinServerEntry& e : m_servers) names.append(e.name.q());
    return names;
}

UINT SnapinRootState::WriteServerList(BYTE* buffer, UINT capacity) const
{
    return CSnapinStreamCodec::WriteServerList(ServerNames(), buffer, capacity);
}

UINT SnapinRootState::WriteRecords(BYTE* buffer, UINT capacity) const
{
    return CSnapinStreamCodec::WriteRecords(m_values, ServerNames(), buffer, capacity);
}

void SnapinRootState::ReadServerList(const BYTE* data, UINT bytes)
{
    if (!data) return;
    // Content in the old form leaves the console dirty, so that a save, and with it the offer to
    // convert, comes up.
    if (bytes) m_dirty = TRUE;
    for (const QString& name : CSnapinStreamCodec::ReadServerList(data, bytes, kMaxServerNameLength))
        m_servers.push_back(SnapinServerEntry{nullptr, CString(name), nullptr});
    RelinkServers();
}

// Adds to the lists and answers how many bytes were understood, from which Load tells whether a
// tail was left over. The state now equals the stream, hence not dirty.
UINT SnapinRootState::ReadRecords(const BYTE* data, UINT bytes)
{
    QStringList servers;
    const UINT used = CSnapinStreamCodec::ReadRecords(data, bytes, kMaxServerNameLength, &m_values, &servers);
    for (const QString& name : servers) m_servers.push_back(SnapinServerEntry{nullptr, CString(name), nullptr});
    RelinkServers();
    m_dirty = FALSE;
    return used;
}

HRESULT SnapinRootState::Load(IStream* stream)
{
    if (!stream) return S_FALSE;
    m_notRead.Empty();
    STATSTG stat{};
    ULONGLONG size = kStreamBufferWithoutSize;
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) size = stat.cbSize.QuadPart + 4;
    // The limit is tested before the buffer is allocated and the size narrowed to ULONG. The four
    // extra bytes count too: 64 MiB are 67108864 bytes, so the largest stream accepted has
    // 67108860.
    if (size > kMaxStreamBytes) {
        m_notRead.FormatMessage(IDS_CONSOLE_TOO_LARGE, static_cast<int>(kMaxStreamBytes / (1024 * 1024)));
        return S_FALSE;
    }
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    ULONG read = 0;
    const HRESULT hr = stream->Read(buffer.data(), static_cast<ULONG>(size), &read);
    if (FAILED(hr)) {
        m_notRead.FormatMessage(IDS_CONSOLE_READ_FAILED,
                                CString(QString::number(static_cast<quint32>(hr), 16).rightJustified(8, u'0')));
        return hr;
    }
    // Fewer than four bytes hold no tag; such a stream counts as empty, with nothing noted as
    // unread.
    if (read > 3) {
        const BYTE* body = reinterpret_cast<const BYTE*>(buffer.constData()) + 4;
        if (std::memcmp(buffer.constData(), kTagOld, 4) == 0) {
            ReadServerList(body, read - 4);
            m_oldForm = TRUE;
        } else if (std::memcmp(buffer.constData(), kTagCurrent, 4) == 0) {
            const UINT used = ReadRecords(body, read - 4);
            m_oldForm = FALSE;
            // With 104 bytes read, the body has 100; if 90 were used, the message names 10, and
            // Save will ask before it drops them.
            if (used < read - 4) m_notRead.FormatMessage(IDS_CONSOLE_TAIL_NOT_READ, static_cast<int>(read - 4 - used));
        } else {
            // The load still succeeds with empty lists, but the note keeps Save from overwriting
            // the foreign content unasked.
            m_notRead.LoadString(IDS_CONSOLE_UNKNOWN_FORM);
        }
    }
    return S_OK;
}

bool SnapinRootState::AskReplaceNotRead()
{
    // With no console to ask through, the answer is no, and Save then refuses to write.
    if (!m_console) return false;
    CString title, text;
    title.LoadString(IDS_CONSOLE_NOT_READ_TITLE);
    text.FormatMessage(IDS_CONSOLE_NOT_READ_TEXT, m_notRead);
    CActCtxGuard guard(nullptr);
    int answer = 0;
    const HRESULT hr = m_console->MessageBox(text.GetString(), title.GetString(), MB_ICONWARNING | MB_YESNO, &answer);
    return SUCCEEDED(hr) && answer == IDYES;
}

bool SnapinRootState::AskConvertOldForm()
{
    if (!m_console) return false;
    CString title, text;
    title.LoadString(IDS_CONVERT_CONSOLE_TITLE);
    text.LoadString(IDS_CONVERT_CONSOLE_TEXT);
    CActCtxGuard guard(nullptr);
    int answer = 0;
    const HRESULT hr = m_console->MessageBox(text.GetString(), title.GetString(), MB_ICONWARNING | MB_YESNO, &answer);
    return SUCCEEDED(hr) && answer == IDYES;
}

HRESULT SnapinRootState::Save(IStream* stream)
{
    if (!stream) return STG_E_CANTSAVE;
    // Settings that were not read are only replaced when the administrator agrees.
    if (!m_notRead.IsEmpty()) {
        if (!AskReplaceNotRead()) return STG_E_CANTSAVE;
        m_notRead.Empty();
    }
    // Declining is no failure: the old form is written again, which carries the servers but not
    // the named values, and the question returns at the next save.
    if (m_oldForm && AskConvertOldForm()) m_oldForm = FALSE;

    const bool oldForm = m_oldForm;
    // The first pass, with a null buffer, only measures; the second fills the body. Both must see
    // the same lists, as count is the capacity of the second.
    const UINT count = oldForm ? WriteServerList(nullptr, 0) : WriteRecords(nullptr, 0);
    QByteArray buffer(static_cast<qsizetype>(4 + count + 2), '\0');
    std::memcpy(buffer.data(), oldForm ? kTagOld : kTagCurrent, 4);
    BYTE* body = reinterpret_cast<BYTE*>(buffer.data()) + 4;
    if (oldForm)
        WriteServerList(body, count);
    else
        WriteRecords(body, count);
    ULONG written = 0;
    // Only the tag and the body go out: for a count of 100 the buffer has 106 bytes and 104 are
    // written.
    const HRESULT hr = stream->Write(buffer.constData(), count + 4, &written);
    // A short write counts as a failure too, and m_dirty is left as it was so that the changes are
    // not taken for saved.
    if (FAILED(hr) || written != count + 4) return STG_E_CANTSAVE;
    // Only a console written in full is clean; the old form stays dirty until it is converted.
    if (!oldForm) m_dirty = FALSE;
    return S_OK;
}
