/*
 * Carries values between the sheet's shared settings record and a page's own m_values, and holds
 * helpers for refusing input and handling secrets. LoadConfig fills the values, lets the page
 * derive its extras and then refills the controls; SaveConfig takes the opposite way and ends by
 * copying into the record. A secret leaves the typed text and the edit after it was stored, and
 * only a placeholder tells that one exists.
 */
#include "server/serversettingspage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/edit.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/static.h"
#include "server/serverids.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

CServerSettingsPage::CServerSettingsPage(UINT templateId) : CRecordPage<ServerSettingsRecord>(templateId) {}

void CServerSettingsPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access)
{
    m_access = access;
    if (record) Load(*record);
    LoadMembers();
    Refill();
}

bool CServerSettingsPage::SaveConfig(ServerSettingsRecord* record)
{
    if (!record) return false;
    // The controls go into m_values first, then StoreMembers adds the derived values, and the copy
    // comes last; another order would write old values. Without a window the exchange is skipped
    // and the values held so far are written.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
    StoreMembers();
    m_table.Copy(m_values, *record);
    return true;
}

// With 0 held and 30 shown, 30 is saved if another field was edited, otherwise 0. If the value is
// 45, the administrator's own choice, the function leaves it alone.
void CServerSettingsPage::SaveShownOnEdit(int ServerSettingsRecord::*member, int shown, bool otherEdit,
                                          std::initializer_list<std::string_view> notEdits)
{
    int& value = m_values.*member;
    const int held = m_loaded.*member;
    // Nothing to do when the page shows what is held or the administrator chose another value.
    if (held == shown || (value != held && value != shown)) return;
    // The held value goes back before the changed members are listed, so that the shown value does
    // not count as an edit itself.
    value = held;
    bool edited = otherEdit;
    for (const std::string& changed : ChangedMembers())
        edited = edited || std::find(notEdits.begin(), notEdits.end(), changed) == notEdits.end();
    if (edited) value = shown;
}

void CServerSettingsPage::Refuse(CDataExchange* pDX, int controlId, UINT captionId, const CString& text, bool information)
{
    Refuse(pDX, controlId, LoadText(captionId), text, information);
}

void CServerSettingsPage::Refuse(CDataExchange* pDX, int controlId, const CString& caption, const CString& text, bool information)
{
    const CMsgBox box(pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetSafeHwnd() : nullptr);
    if (information) box.ShowInfoStr(caption, text);
    else box.ShowErrorStr(caption, text);
    pDX->PrepareEditCtrl(controlId);
    // Fail does not return, so the box and the choice of the control have to come before it.
    pDX->Fail();
}

void CServerSettingsPage::ShowSecretPlaceholder(CWnd* page, int editId, bool stored)
{
    auto* edit = static_cast<CEdit*>(page ? page->GetDlgItem(editId) : nullptr);
    if (!edit) return;
    edit->SetPasswordChar(L'*');
    edit->SetCueBanner(stored ? LoadText(IDS_SECRET_SET).GetString() : L"");
}

void CServerSettingsPage::TakeSecretStored(CBasePropertyPage* page, int editId, CString* typed, bool* stored)
{
    // The flag is only ever raised here, and before the text is emptied, because the typed text is
    // what tells that a secret was handed over.
    if (!typed->IsEmpty()) *stored = true;
    typed->Empty();
    if (!page || !page->GetSafeHwnd()) return;
    page->EmptyEdit(editId);
    ShowSecretPlaceholder(page, editId, *stored);
}

void CServerSettingsPage::TakeSecretStored(CString ServerSettingsRecord::*member, int editId, CString* typed, bool* stored)
{
    // What the page handed over is in its values (the store never reads a secret back).
    if (ForgetHandedSecret(member, editId)) *stored = true;
    TakeSecretStored(this, editId, typed, stored);
}

bool CServerSettingsPage::AskSecret(CWnd* page, UINT captionId, UINT promptId, CString* secret)
{
    QInputDialog dialog(page ? page->GetWidget() : nullptr);
    dialog.setWindowTitle(LoadText(captionId).q());
    dialog.setLabelText(LoadText(promptId).q());
    dialog.setTextEchoMode(QLineEdit::Password);
    // On cancel *secret keeps its old content; an accepted empty input still returns true.
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::Dialog) != QDialog::Accepted) return false;
    if (secret) *secret = CString(dialog.textValue());
    return true;
}

void CServerSettingsPage::ShowInformationIcon(CWnd* page, int staticId)
{
    // Static, so that the pointer given to the label stays valid after this call.
    static QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    if (auto* label = static_cast<CStatic*>(page ? page->GetDlgItem(staticId) : nullptr)) {
        label->SetIcon(&icon);
        label->ShowWindow(SW_SHOW);
    }
}


void CServerSettingsPage::EnableControl(int id, bool enabled)
{
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enabled ? TRUE : FALSE);
}
