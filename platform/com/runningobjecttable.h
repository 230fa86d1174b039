#pragma once
// Item monikers and the running object table. An object registered here that answers IDispatch is
// also reachable from other processes of the same user on the D-Bus session bus: the service
// RotServiceName() (it holds the process id), the object path RotObjectPath(item name), and each
// automation method as a D-Bus method of the object's interface.
#include "platform/com/oleauto.h"

#include <QString>

struct IBindCtx;
struct IMoniker : IUnknown {
    virtual HRESULT GetDisplayName(IBindCtx* ctx, IMoniker* left, LPOLESTR* name) = 0;
    virtual HRESULT IsEqual(IMoniker* other) = 0;
};
QUADREL_INTERFACE_IID(IMoniker, "0000000f-0000-0000-c000-000000000046")

// The item moniker's display name is the delimiter followed by the item.
HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** moniker);

constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 1;
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = 0x000401E7;

struct IRunningObjectTable : IUnknown {
    virtual HRESULT Register(DWORD flags, IUnknown* object, IMoniker* name, DWORD* cookie) = 0;
    virtual HRESULT Revoke(DWORD cookie) = 0;
    virtual HRESULT IsRunning(IMoniker* name) = 0;
    virtual HRESULT GetObject(IMoniker* name, IUnknown** object) = 0;
};
QUADREL_INTERFACE_IID(IRunningObjectTable, "00000010-0000-0000-c000-000000000046")

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table);

// What an object tells the bus about itself: its D-Bus interface name and the introspection
// XML of that interface (the <interface> element). Optional; without it the object's methods
// are still callable under the interface "org.quadrel.Automation".
struct IDBusDescription : IUnknown {
    virtual QString DBusInterfaceName() = 0;
    virtual QString DBusIntrospection() = 0;
};
QUADREL_INTERFACE_IID(IDBusDescription, "6b1f0a52-8d3e-4c57-9a0e-3f1b7d2c9e41")

QString RotServiceName();
QString RotObjectPath(const QString& itemName);
