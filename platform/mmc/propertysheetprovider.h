#pragma once
// CPropertySheetProvider: the console's property sheets and wizards. A property sheet is titled
// with its item's name and " Properties", whoever asked for it. One sheet per cookie: a
// second request finds the open one and brings it to the front. Sheets are modeless on the GUI
// thread; a page's Apply reaches the snap-in as MMCN_PROPERTY_CHANGE once the page's own handler
// has returned. Wizards run modally through the modal hook.
#include "platform/com/comptr.h"
#include "platform/mmc/mmcinterfaces.h"

#include <QPointer>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class CPropertySheet;
class QWidget;

class CPropertySheetProvider : public IPropertySheetProvider, public IPropertySheetCallback {
public:
    // deliver(scope item?, param) hands a property change to the snap-in.
    using Deliver = std::function<void(bool scope, LPARAM param)>;
    CPropertySheetProvider(QWidget* owner, Deliver deliver);
    virtual ~CPropertySheetProvider();

    // An object's property sheet's title: "<name> Properties", the name's "&" no mnemonic.
    static CString SheetTitle(const CString& name);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreatePropertySheet(LPCWSTR title, BOOL propertySheet, MMC_COOKIE cookie, LPDATAOBJECT dataObject, DWORD options) override;
    HRESULT FindPropertySheet(MMC_COOKIE cookie, LPCOMPONENT component, LPDATAOBJECT dataObject) override;
    HRESULT AddPrimaryPages(LPUNKNOWN snapin, BOOL createHandle, HWND notifyWindow, BOOL scopePane) override;
    HRESULT AddExtensionPages() override { return S_OK; }
    HRESULT Show(LONG_PTR window, int page) override;

    HRESULT AddPage(HPROPSHEETPAGE page) override;
    HRESULT RemovePage(HPROPSHEETPAGE page) override;

    // The property-change notification of a page (MMCPropertyChangeNotify): queued, then delivered.
    HRESULT Notify(LONG_PTR handle, LPARAM param);
    // The provider of the running console, for the notification hook.
    static CPropertySheetProvider* Current();

    // For the console and tests: open sheets and their cookies.
    int SheetCount() const { return static_cast<int>(m_sheets.size()); }
    CPropertySheet* FindSheet(MMC_COOKIE cookie, bool scope) const;
    void CloseAll();

private:
    struct NotifyTarget {
        bool scope = false;
    };
    struct Building {
        CString title;
        bool wizard = false;
        MMC_COOKIE cookie = 0;
        bool scope = false;
        CComPtr<IDataObject> object;
        std::vector<HPROPSHEETPAGE> pages;
        NotifyTarget* target = nullptr;
    };
    struct Open {
        CPropertySheet* sheet = nullptr;
        MMC_COOKIE cookie = 0;
        bool scope = false;
        NotifyTarget* target = nullptr;
    };
    void Discard();
    void Forget(CPropertySheet* sheet);

    QPointer<QWidget> m_owner;
    Deliver m_deliver;
    std::unique_ptr<Building> m_building;
    std::list<Open> m_sheets;
    std::list<std::unique_ptr<NotifyTarget>> m_targets;
};
