#pragma once
// CADObjectPicker: picks user accounts of a server's computer (or this one) and keeps their names:
// a local account of that computer as its bare name (unless the full path is asked for), any
// other as domain, '\' and name.
#include "console/controls/iserveraccounts.h"

#include "platform/mfc/cstringarray.h"
#include "platform/mfc/ui/uidefs.h"

class CADObjectPicker : public CStringArray {
public:
    CADObjectPicker();

    // The picker for the server's computer; E_INVALIDARG for a server name of 128 characters or more.
    HRESULT Initialize(IServerAccounts* server, BOOL multiSelect);
    // Shows the picker; TRUE when at least one name was picked. A cancel keeps the previous names.
    BOOL Pick(HWND parent, IServerAccounts* server, BOOL multiSelect, BOOL keepPath);
    BOOL GetNext(int& pos, CString* out) const;
    BOOL IsUsable() const { return m_bUsable; }
    // Where no picker can be shown, callers fall back to typing the name.
    void SetUsable(BOOL usable) { m_bUsable = usable; }
    int GetPickedCount() const { return m_nCount; }

    static constexpr int kMaxServerName = 128;

private:
    IAccountDirectory* m_pDirectory = nullptr;
    CString m_strTarget;
    BOOL m_bMultiSelect = FALSE;
    BOOL m_bUsable = TRUE;
    int m_nCount = 0;
};
