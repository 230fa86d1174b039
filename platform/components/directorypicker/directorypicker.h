#pragma once
// CDirectoryPicker: the directory picker component. It works on the console's own store
// connection, which the store library shares with an in-process component that opens the same
// server with the same log-on; no password is asked or kept.
#include "platform/com/atlmodule.h"
#include "platform/components/directorypicker/directorypickerids.h"
#include "platform/components/idirectorypicker.h"
#include "platform/storeclient/cmlibmanager.h"

#include <QString>

class CDirectoryPicker : public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CDirectoryPicker, &CLSID_DirectoryPicker>,
                         public IDirectoryPicker {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_DIRECTORY_PICKER)
    BEGIN_COM_MAP(CDirectoryPicker)
    COM_INTERFACE_ENTRY(IDirectoryPicker)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    // IDispatch: the component is used through its interface only.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT Initialise(BOOL windowsAccount, BSTR server, BSTR loginUser) override;
    HRESULT SetFilter(BSTR pattern, LONG kind, LONG scope) override;
    HRESULT SetUser(LONG userId) override;
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Show(LONG mode, LONG* result) override;
    HRESULT GetName(BSTR* name) override;
    HRESULT GetNumber(BSTR* number) override;
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT ExportUserEntries() override;
    HRESULT ImportUserEntries() override;

private:
    bool Connected() const { return m_connected; }

    ZConfigStore::CMLibManager m_manager;
    bool m_connected = false;
    QString m_pattern;
    int m_userId = 0;
    QString m_userName;
    QString m_name, m_number;
};
