#pragma once
// The process-wide table through which an interface is handed from one thread to another.
#include "platform/com/comobject.h"

struct IGlobalInterfaceTable : IUnknown {
    virtual HRESULT RegisterInterfaceInGlobal(IUnknown* object, REFIID iid, DWORD* cookie) = 0;
    virtual HRESULT RevokeInterfaceFromGlobal(DWORD cookie) = 0;
    virtual HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) = 0;
};
QUADREL_INTERFACE_IID(IGlobalInterfaceTable, "00000146-0000-0000-c000-000000000046")
inline constexpr IID IID_IGlobalInterfaceTable = QUUIDOF(IGlobalInterfaceTable);
inline constexpr CLSID CLSID_StdGlobalInterfaceTable = MakeGuid("00000323-0000-0000-c000-000000000046");

// The process's table, with one reference for the caller.
IGlobalInterfaceTable* GetGlobalInterfaceTable();
