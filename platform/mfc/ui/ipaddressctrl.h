#pragma once
// CIPAddressCtrl: four number fields of an IPv4 address (QmfcIPAddress), each with its range.
#include "platform/mfc/ui/wnd.h"

class QmfcIPAddress;

class CIPAddressCtrl : public CWnd {
public:
    // Number of non-blank fields; the address in host order (first field highest).
    int GetAddress(DWORD& address) const;
    int GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const;
    void SetAddress(DWORD address);
    void SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3);
    void ClearAddress();
    BOOL IsBlank() const;
    void SetFieldRange(int field, BYTE low, BYTE high);
    void SetFieldFocus(WORD field);
    QmfcIPAddress* Field() const;
};
