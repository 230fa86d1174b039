#pragma once
// SnapinRootState: what the snap-in keeps for one console: the registry of every live node (by
// which each cookie the console hands back is validated), the administered servers, the named
// values of the console file, the dirty flag, the console used for message boxes and the static
// root's texts and menus. Persisted in the console file as "ZgXW" and named records; the old
// "ZgXV" form (a bare server list) is still read and converted on request.
#include "console/snapinstreamcodec.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <QByteArray>
#include <list>
#include <QSet>

class CFolder;
class CPBXServer;
class CComponentData;
struct IConsole2;
struct IStream;

using HSCOPEITEM_VALUE = LONG_PTR; // the console's scope item handle

// One administered server, in list order.
struct SnapinServerEntry {
    SnapinServerEntry* next = nullptr;
    CString name;               // at most kMaxServerNameLength characters
    CPBXServer* node = nullptr; // null until the static root is expanded
};

class SnapinRootState {
public:
    // Types of named values; kValueDelete only removes.
    static constexpr int kValueNumber = 1;
    static constexpr int kValueText = 2;
    static constexpr int kValueServerList = 3;
    static constexpr int kValueDelete = 16;
    // Record layout of the console file: size, type, name field of 200 UTF-16 units, data, 2 zeros.
    static constexpr UINT kRecordHeader = CSnapinStreamCodec::kRecordHeader;
    static constexpr int kNameField = CSnapinStreamCodec::kNameField;

    SnapinRootState();
    ~SnapinRootState();
    SnapinRootState(const SnapinRootState&) = delete;
    SnapinRootState& operator=(const SnapinRootState&) = delete;

    // Node registry
    void RegisterFolder(CFolder* folder);
    void UnregisterFolder(CFolder* folder);
    CFolder* FindFolder(const void* pointer) const;
    CFolder* GetFirstFolder() const { return m_registryHead; }

    // Servers
    BOOL AddServer(LPCWSTR name, CPBXServer* node);
    void RemoveServer(CPBXServer* node);
    // The entry of that name (compared without regard to case), or null.
    SnapinServerEntry* FindServer(const CString& name);
    // A server node going away forgets its entry's pointer (the entry stays).
    void DetachServerNode(CPBXServer* node);
    SnapinServerEntry* GetFirstServer() { return m_servers.empty() ? nullptr : &m_servers.front(); }
    int GetServerCount() const;
    BOOL CreateNextServerNode(CPBXServer** node, int* closedImage, int* openImage, BOOL* hasChildren);

    // Named values
    BOOL ReadValue(LPCWSTR name, int type, UINT bufferSize, BYTE* buffer, UINT* length) const;
    BOOL WriteValue(LPCWSTR name, int type, const BYTE* data, UINT length);
    const std::list<SnapinNamedValue>& NamedValues() const { return m_values; }
    int GetViewMode();

    // Static root
    LPCWSTR GetRootDisplayName();
    BOOL GetMenuItem(int index, LPCWSTR* text, LPCWSTR* statusText, long* commandId);
    BOOL GetViewMenuItem(int index, LPCWSTR* text, LPCWSTR* statusText, long* commandId, long* flags);
    // The root's command handler; 0x10 hands out a new server node.
    UINT OnCommand(UINT commandId, CFolder** newNode);

    void ReleaseAll();

    // The stream codec. Capacities and results are in bytes; a null buffer only counts.
    UINT WriteServerList(BYTE* buffer, UINT capacity) const;
    UINT WriteRecords(BYTE* buffer, UINT capacity) const;
    void ReadServerList(const BYTE* data, UINT bytes);
    // Returns the bytes taken by the records read; a damaged rest is left.
    UINT ReadRecords(const BYTE* data, UINT bytes);

    // IPersistStream of the snap-in object.
    HRESULT Load(IStream* stream);
    HRESULT Save(IStream* stream);
    BOOL IsDirty() const { return m_dirty; }
    void SetDirty(BOOL dirty) { m_dirty = dirty; }
    BOOL IsOldForm() const { return m_oldForm; }
    // What the last Load could not read, for the question before it is saved over; empty when
    // everything was read.
    const CString& NotRead() const { return m_notRead; }

    // Set by the snap-in object.
    CComponentData* m_owner = nullptr;
    IConsole2* m_console = nullptr;
    HSCOPEITEM_VALUE m_rootScopeItem = 0;
    BOOL m_serverNodesCreated = FALSE;
    int m_rootViewMode = 0;
    CString m_newServerName;

private:
    bool AskConvertOldForm();
    bool AskReplaceNotRead();
    void RelinkServers();
    QStringList ServerNames() const;

    CFolder* m_registryHead = nullptr;
    CFolder* m_registryTail = nullptr;
    QSet<const void*> m_registered;
    std::list<SnapinServerEntry> m_servers;
    std::list<SnapinNamedValue> m_values; // newest first
    BOOL m_dirty = FALSE;
    BOOL m_oldForm = FALSE;
    CString m_notRead;
    int m_viewMode = 0;
    CString m_rootName;
    CString m_menuText[2];
    CString m_menuStatus[2];
};
