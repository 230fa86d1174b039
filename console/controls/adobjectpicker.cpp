/*
 * Runs the account picker against a server's directory, or the process-wide one, and keeps the
 * chosen names in the inherited string array. Pick calls Initialize itself, replaces the array
 * only after the dialog was confirmed, and leaves the names to be read through GetNext.
 */
#include "console/controls/adobjectpicker.h"

#include "console/controls/accountnames.h"
#include "console/util/trace.h"

#include "platform/picker/accountpickerdialog.h"

#include <QApplication>

CADObjectPicker::CADObjectPicker() = default;

HRESULT CADObjectPicker::Initialize(IServerAccounts* server, BOOL multiSelect)
{
    m_strTarget.Empty();
    m_pDirectory = nullptr;
    const wchar_t* name = nullptr;
    // A server without a name is accepted and leaves the target empty. A name of 127 characters
    // passes, one of 128 is refused, with no directory set.
    if (server && server->GetServerName(&name) && name) {
        // The target computer's name is bounded; a longer one is refused, never cut.
        if (std::wcslen(name) >= static_cast<std::size_t>(kMaxServerName)) {
            TraceMessage(TRACE_ACCOUNT_PICKER, L"IDsObjectPicker::Initialize, hr =0x%.8x\r\n",
                         static_cast<unsigned int>(E_INVALIDARG));
            return E_INVALIDARG;
        }
        m_strTarget = name;
    }
    if (server)
        m_pDirectory = server->GetAccountDirectory();
    if (!m_pDirectory)
        m_pDirectory = GetAccountDirectory();
    m_bMultiSelect = multiSelect;
    return S_OK;
}

BOOL CADObjectPicker::Pick(HWND parent, IServerAccounts* server, BOOL multiSelect, BOOL keepPath)
{
    if (!m_bUsable || FAILED(Initialize(server, multiSelect)))
        return FALSE;
    QWidget* owner = parent ? static_cast<QWidget*>(parent) : QApplication::activeWindow();
    CAccountPickerDialog dialog(m_pDirectory, multiSelect, owner);
    std::vector<AccountEntry> picked;
    if (!dialog.Run(&picked))
        return FALSE;
    // From here the old names are gone, even if each picked entry turns out to be nameless and the
    // result is FALSE.
    RemoveAll();
    m_nCount = 0;
    for (const AccountEntry& e : picked) {
        if (e.name.IsEmpty())
            continue;
        // A local account "ann" of PC1 is kept as "ann", or as "PC1\ann" with keepPath.
        CString name = keepPath || !e.local ? e.domain + L"\\" + e.name : e.name;
        name.Replace(L'/', L'\\');
        Add(name);
        ++m_nCount;
    }
    return m_nCount != 0 ? TRUE : FALSE;
}

// pos is the caller's cursor and starts at 0; it moves only on success. A null out skips a name.
// GetSize is checked too because the public array can be changed apart from m_nCount.
BOOL CADObjectPicker::GetNext(int& pos, CString* out) const
{
    if (pos < 0 || pos >= m_nCount || pos >= GetSize())
        return FALSE;
    if (out)
        *out = GetAt(pos);
    ++pos;
    return TRUE;
}
