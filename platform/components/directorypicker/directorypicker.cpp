/*
 * Runs the picker for a COM caller and keeps its state between the calls. Initialise must succeed
 * before SetUser, Show, export or import do any work; the filter and the user set beforehand shape
 * what Show lists. A pick is copied into the object, where GetName and GetNumber fetch it
 * afterwards. Store exceptions are turned into HRESULTs, and Show also tells the user about a
 * failed read.
 */
#include "platform/components/directorypicker/directorypicker.h"

#include "platform/components/directorypicker/directorylist.h"
#include "platform/components/directorypicker/directorypickerdialog.h"
#include "platform/components/directorypicker/userphonebookfile.h"
#include "platform/mfc/cstring.h"
#include "platform/storeclient/quadrelstore.h"

#include <QApplication>
#include <QMessageBox>

using namespace ZConfigStore;

namespace {
const QString kStoreAccountPrefix = QStringLiteral("quadrel:");

QString Text(UINT id)
{
    return LoadText(id).q();
}
} // namespace

OBJECT_ENTRY_AUTO(CLSID_DirectoryPicker, CDirectoryPicker)

HRESULT CDirectoryPicker::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    // A count of zero tells callers that no type information is offered.
    return S_OK;
}

HRESULT CDirectoryPicker::Initialise(BOOL windowsAccount, BSTR server, BSTR loginUser)
{
    // Cleared first, so a failed second log-on leaves the picker unconnected instead of running on
    // the earlier state.
    m_connected = false;
    const QString login = QStringFromBSTR(loginUser);
    if (!windowsAccount && login.isEmpty())
        return E_INVALIDARG;
    try {
        m_manager.set_WSBaseUrl(QStringFromBSTR(server).toStdWString().c_str());
        // The console's connection is borrowed: the store library hands it over for this log-on.
        m_manager.set_PoolingEnabled(TRUE);
        if (windowsAccount) {
            m_manager.set_AuthenticationMode(CMLibManager::IntegratedAccount);
        } else {
            m_manager.set_AuthenticationMode(CMLibManager::StoreAccount);
            // A login "anna" is passed on as "quadrel:anna".
            m_manager.set_Username((kStoreAccountPrefix + login).toStdWString().c_str());
        }
        // The server and log-on settings must be in place before this call; the picker counts as
        // connected only once it returns without an exception.
        m_manager.Session();
        m_connected = true;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

HRESULT CDirectoryPicker::SetFilter(BSTR pattern, LONG, LONG)
{
    // Kept as typed and turned into an expression in Show, so a new pattern takes effect at the
    // next Show.
    m_pattern = QStringFromBSTR(pattern);
    return S_OK;
}

HRESULT CDirectoryPicker::SetUser(LONG userId)
{
    if (!Connected())
        return E_UNEXPECTED;
    try {
        ZUsers::CMUserEnum users = m_manager.GetUserEnum();
        users.AddUserToEnumByUserID(userId);
        m_userId = userId;
        m_userName = users.GetCurrentObject().Data()->Value(ZUsers::CMUserEntry::Name).toString();
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

HRESULT CDirectoryPicker::Show(LONG mode, LONG* result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    if (mode != kDirectoryPickMode && mode != kDirectoryViewMode)
        return E_INVALIDARG;
    if (!Connected())
        return E_UNEXPECTED;
    QWidget* owner = QApplication::activeWindow();
    // The view flag does double duty: it makes the dialog read-only and makes Read leave out
    // hidden numbers and hidden phonebook entries.
    const bool view = mode == kDirectoryViewMode;
    std::vector<CDirectoryList::Entry> entries;
    try {
        entries = CDirectoryList::Read(m_manager, m_userId, view);
    } catch (const CMException& e) {
        CString text;
        text.FormatMessage(IDS_DIRPICK_NOT_READ, e.Message().toStdWString().c_str());
        QMessageBox::warning(owner, Text(IDS_DIRPICK_CAPTION), text.q());
        return E_FAIL;
    }
    CDirectoryPickerDialog dialog(std::move(entries), CDirectoryList::FilterExpression(m_pattern), view, owner);
    if (view && !m_userName.isEmpty()) {
        CString caption;
        caption.FormatMessage(IDS_DIRPICK_VIEW_CAPTION, m_userName.toStdWString().c_str());
        dialog.setWindowTitle(caption.q());
    }
    // Picked points into the dialog's own list, so name and number are copied before the dialog
    // goes out of scope. After a cancel, the values of an earlier pick remain and result stays 0.
    if (dialog.exec() == QDialog::Accepted && !view && dialog.Picked()) {
        m_name = dialog.Picked()->name;
        m_number = dialog.Picked()->number;
        *result = 1;
    }
    return S_OK;
}

HRESULT CDirectoryPicker::GetName(BSTR* name)
{
    // An empty string is returned before the first pick; by COM convention the caller frees it.
    if (!name)
        return E_POINTER;
    *name = SysAllocQString(m_name);
    return S_OK;
}

HRESULT CDirectoryPicker::GetNumber(BSTR* number)
{
    if (!number)
        return E_POINTER;
    *number = SysAllocQString(m_number);
    return S_OK;
}

HRESULT CDirectoryPicker::ExportUserEntries()
{
    // The user ID starts at 0, so SetUser has to come first.
    if (!Connected() || m_userId <= 0)
        return E_UNEXPECTED;
    // The outcome is not passed on: S_OK also covers a cancelled file dialog or a failure, which
    // the file object reports to the user itself.
    CUserPhonebookFile(m_manager, m_userId, QApplication::activeWindow()).Export();
    return S_OK;
}

HRESULT CDirectoryPicker::ImportUserEntries()
{
    if (!Connected() || m_userId <= 0)
        return E_UNEXPECTED;
    CUserPhonebookFile(m_manager, m_userId, QApplication::activeWindow()).Import();
    return S_OK;
}
