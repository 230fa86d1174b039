/*
 * Refuses every hand-over of an interface between threads with E_FAIL, after clearing the output
 * pointer or cookie the caller passed, if it passed one.
 */
#include "store/accessserver.h"

CAccessServer::CAccessServer() = default;
CAccessServer::~CAccessServer() = default;

HRESULT CAccessServer::GetGlobalInterface(IUnknown** out, const IID&, DWORD)
{
    if (out)
        *out = nullptr;
    return E_FAIL;
}

HRESULT CAccessServer::RegisterGlobalInterface(IUnknown*, const IID&, DWORD* cookie)
{
    if (cookie)
        *cookie = 0;
    return E_FAIL;
}

HRESULT CAccessServer::RevokeGlobalInterface(DWORD)
{
    return E_FAIL;
}
