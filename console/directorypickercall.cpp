/*
 * Drives the directory picker COM object. Open creates and initialises it and must come first;
 * without a picker the other methods return false or an empty text. Pick runs the whole sequence
 * on an object of its own.
 */
#include "console/directorypickercall.h"

#include "store/accesscds.h"

bool CDirectoryPickerCall::Open(CAccessCDS* access)
{
    // Releasing first means that a failed creation leaves no earlier picker in use.
    m_picker.Release();
    if (!access)
        return false;
    IDirectoryPicker* picker = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectoryPicker, nullptr, CLSCTX_ALL, IID_IDirectoryPicker, reinterpret_cast<void**>(&picker))) ||
        !picker)
        return false;
    // Attach takes over the reference that CoCreateInstance returned, without adding another.
    m_picker.Attach(picker);
    const wchar_t* server = nullptr;
    access->GetServerName(&server);
    const CString login = access->GetLoginUserName();
    CComBSTR serverText(server ? server : L""), loginText(login.GetString());
    // The first argument is TRUE only when the login name is empty.
    return SUCCEEDED(m_picker->Initialise(login.IsEmpty() ? TRUE : FALSE, serverText, loginText));
}

bool CDirectoryPickerCall::Filter()
{
    CComBSTR any(L"%");
    return m_picker && SUCCEEDED(m_picker->SetFilter(any, 0, 1));
}

bool CDirectoryPickerCall::User(int userId)
{
    return m_picker && SUCCEEDED(m_picker->SetUser(userId));
}

bool CDirectoryPickerCall::Show(long mode, bool* picked)
{
    LONG result = 0;
    const bool shown = m_picker && SUCCEEDED(m_picker->Show(mode, &result));
    // Showing and picking are told apart: a dialog closed with a result other than 1 returns true
    // with picked false.
    if (picked)
        *picked = shown && result == 1;
    return shown;
}

CString CDirectoryPickerCall::Name() const
{
    CComBSTR text;
    if (m_picker)
        m_picker->GetName(&text);
    return CString(text.toQString());
}

CString CDirectoryPickerCall::Number() const
{
    CComBSTR text;
    if (m_picker)
        m_picker->GetNumber(&text);
    return CString(text.toQString());
}

bool CDirectoryPickerCall::ImportUserEntries()
{
    return m_picker && SUCCEEDED(m_picker->ImportUserEntries());
}

bool CDirectoryPickerCall::ExportUserEntries()
{
    return m_picker && SUCCEEDED(m_picker->ExportUserEntries());
}

bool CDirectoryPickerCall::Pick(CAccessCDS* access, int userId, bool wide, CString* name, CString* number)
{
    CDirectoryPickerCall call;
    bool picked = false;
    // The steps run in this order and stop at the first failure; name and number are then left
    // untouched, as they are when nothing was picked.
    if (!call.Open(access) || !call.Filter() || !call.User(userId) ||
        !call.Show(wide ? kDirectoryViewMode : kDirectoryPickMode, &picked) || !picked)
        return false;
    if (name)
        *name = call.Name();
    if (number)
        *number = call.Number();
    return true;
}
