/*
 * Tracks a secret whose stored value is never shown: it knows only whether one is set, what was
 * typed and whether removal was asked for. Load starts the cycle, Save passes on a change, and
 * TakeStored starts again from the saved state.
 */
#include "users/usersecretfield.h"

#include "console/basepropertypage.h"
#include "platform/mfc/ui/edit.h"
#include "store/accesscds.h"
#include "users/userdata.h"

void CUserSecretField::Load(const UserSecret& secret)
{
    m_stored = secret.IsSet;
    m_removed = FALSE;
    Typed.Empty();
    Confirm.Empty();
}

void CUserSecretField::Remove()
{
    // The stored flag stays as it is, since Save needs it to tell whether there is anything to
    // remove.
    m_removed = TRUE;
    Typed.Empty();
    Confirm.Empty();
}

void CUserSecretField::Save(UserSecret& secret) const
{
    // A typed value wins over an earlier removal. With neither, the secret is left untouched.
    if (!Typed.IsEmpty()) {
        secret.NewValue = Typed;
        secret.Remove = FALSE;
    } else if (m_removed && m_stored) {
        secret.NewValue.Empty();
        secret.Remove = TRUE;
    }
}

void CUserSecretField::ShowState(CWnd* page, CAccessCDS* access, int editId, int confirmId) const
{
    const CString state = access ? access->SecretStateText(Stored()) : CString();
    // An ID of 0 stands for an edit the page does not have.
    for (int id : {editId, confirmId})
        if (auto* edit = id ? static_cast<CEdit*>(page->GetDlgItem(id)) : nullptr)
            edit->SetCueBanner(state.GetString());
}

void CUserSecretField::TakeStored(const UserSecret& stored, CBasePropertyPage* page, CAccessCDS* access, int editId, int confirmId)
{
    // The state is renewed before the window check, so a page without a window is up to date as
    // well.
    Load(stored);
    if (!page || !page->GetSafeHwnd())
        return;
    for (int id : {editId, confirmId})
        if (id)
            page->EmptyEdit(id);
    ShowState(page, access, editId, confirmId);
}
