/*
 * Passes the calls of an address control on to its QmfcIPAddress widget, which holds the four
 * fields and their ranges. Without that widget, setters do nothing, the address reads as 0 with 0
 * filled fields, and the control counts as blank.
 */
#include "platform/mfc/ui/ipaddressctrl.h"

#include "platform/mfc/ui/ipaddresswidget.h"

QmfcIPAddress* CIPAddressCtrl::Field() const
{
    return qobject_cast<QmfcIPAddress*>(GetWidget());
}

int CIPAddressCtrl::GetAddress(DWORD& address) const
{
    QmfcIPAddress* f = Field();
    // Starts at 0 so the caller's address is always set, even without a widget.
    std::uint32_t v = 0;
    const int n = f ? f->address(&v) : 0;
    address = v;
    return n;
}

int CIPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const
{
    DWORD v = 0;
    const int n = GetAddress(v);
    // The casts keep the low byte of each shift: 0xC0A80001 gives 192, 168, 0 and 1.
    f0 = static_cast<BYTE>(v >> 24);
    f1 = static_cast<BYTE>(v >> 16);
    f2 = static_cast<BYTE>(v >> 8);
    f3 = static_cast<BYTE>(v);
    return n;
}

void CIPAddressCtrl::SetAddress(DWORD address)
{
    if (QmfcIPAddress* f = Field())
        f->setAddress(address);
}

void CIPAddressCtrl::SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3)
{
    if (QmfcIPAddress* f = Field())
        f->setFields(f0, f1, f2, f3);
}

void CIPAddressCtrl::ClearAddress()
{
    if (QmfcIPAddress* f = Field())
        f->clear();
}

BOOL CIPAddressCtrl::IsBlank() const
{
    QmfcIPAddress* f = Field();
    return !f || f->isBlank() ? TRUE : FALSE;
}

void CIPAddressCtrl::SetFieldRange(int field, BYTE low, BYTE high)
{
    if (QmfcIPAddress* f = Field())
        f->setFieldRange(field, low, high);
}

void CIPAddressCtrl::SetFieldFocus(WORD field)
{
    if (QmfcIPAddress* f = Field())
        f->setFieldFocus(field);
}
