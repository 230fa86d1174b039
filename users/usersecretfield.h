#pragma once
// CUserSecretField: a write-only secret on a user page. The edits start empty and show whether the
// store holds a value; only what the administrator types (or a removal) is written back.
#include "platform/mfc/cstring.h"

class CAccessCDS;
class CBasePropertyPage;
class CWnd;
struct UserSecret;

class CUserSecretField {
public:
    void Load(const UserSecret& secret);
    // A value counts as present when one was typed or the store keeps one.
    BOOL Present() const { return !Typed.IsEmpty() || (m_stored && !m_removed); }
    BOOL Stored() const { return m_stored && !m_removed; }
    void Remove();
    void Save(UserSecret& secret) const;
    // The state as the edits' cue text ("set" / "not set").
    void ShowState(CWnd* page, CAccessCDS* access, int editId, int confirmId) const;
    // After a stored Apply: the secret as the store now holds it. What was typed was handed over
    // once; the edits empty and show the state, and the next Apply hands nothing until typed anew.
    // A rolled-back Apply does not come here, so what was typed is handed again.
    void TakeStored(const UserSecret& stored, CBasePropertyPage* page, CAccessCDS* access, int editId, int confirmId);

    CString Typed;
    CString Confirm;

private:
    BOOL m_stored = FALSE;
    BOOL m_removed = FALSE;
};
