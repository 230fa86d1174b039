#pragma once
// QUADRELExternalAccess: the automation interface by which another program of the same user asks
// a running console whether it administers a server and has a user's properties shown. Reached on
// the user's session bus through the running object table.
#include "platform/com/oleauto.h"

struct QUADRELExternalAccess : IDispatch {
    virtual HRESULT HasServer(BSTR bstrServer) = 0;
    virtual HRESULT OpenUserProperties(BSTR bstrServer, BSTR bstrUser) = 0;
    virtual HRESULT IsAlive() = 0;
};
QUADREL_INTERFACE_IID(QUADRELExternalAccess, "f8e555a4-4c00-11d3-80bc-00105a653379")

constexpr DISPID DISPID_HasServer = 1;
constexpr DISPID DISPID_OpenUserProperties = 2;
constexpr DISPID DISPID_IsAlive = 3;
