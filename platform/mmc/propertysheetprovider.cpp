/*
 * Builds property sheets and wizards step by step and tracks the modeless sheets that are open.
 * CreatePropertySheet starts a pending build, AddPrimaryPages has the snap-in fill it through
 * AddPage, and Show turns it into a window or drops it; the later calls return E_UNEXPECTED when
 * no build is pending. AddPrimaryPages also makes a NotifyTarget whose address serves as the
 * pages' notify handle, and Notify accepts that handle only while the target is in m_targets.
 */
#include "platform/mmc/propertysheetprovider.h"

#include "platform/mfc/ui/propertysheet.h"

#include <QTimer>
#include <QWidget>

namespace {
CPropertySheetProvider* g_current = nullptr;
}

CPropertySheetProvider::CPropertySheetProvider(QWidget* owner, Deliver deliver) : m_owner(owner), m_deliver(std::move(deliver))
{
    g_current = this;
}

CPropertySheetProvider::~CPropertySheetProvider()
{
    CloseAll();
    Discard();
    // A provider constructed later has already taken this place and must stay current.
    if (g_current == this) g_current = nullptr;
}

CPropertySheetProvider* CPropertySheetProvider::Current() { return g_current; }

HRESULT CPropertySheetProvider::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    // No reference is counted here: AddRef and Release return fixed numbers, so pointers handed
    // out do not keep the provider alive.
    if (iid == IID_IUnknown || iid == IID_IPropertySheetProvider) *object = static_cast<IPropertySheetProvider*>(this);
    else if (iid == IID_IPropertySheetCallback) *object = static_cast<IPropertySheetCallback*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

CString CPropertySheetProvider::SheetTitle(const CString& name)
{
    // A name of R&D becomes the title text R&&D Properties, which is drawn with a single &.
    return CString(QObject::tr("%1 Properties").arg(QString(name.q()).replace(QLatin1Char('&'), QStringLiteral("&&"))));
}

HRESULT CPropertySheetProvider::CreatePropertySheet(LPCWSTR title, BOOL propertySheet, MMC_COOKIE cookie, LPDATAOBJECT dataObject, DWORD)
{
    // A build that was never shown is dropped with its pages before the new one starts.
    Discard();
    m_building = std::make_unique<Building>();
    m_building->title = title ? title : L"";
    // One title for a property sheet, however it was asked for (verb, menu or a summary link).
    // The object's name is shown as it is: its "&" is no mnemonic.
    if (propertySheet) m_building->title = SheetTitle(m_building->title);
    m_building->wizard = !propertySheet;
    m_building->cookie = cookie;
    m_building->object = dataObject;
    return S_OK;
}

CPropertySheet* CPropertySheetProvider::FindSheet(MMC_COOKIE cookie, bool) const
{
    for (const Open& o : m_sheets)
        if (o.cookie == cookie) return o.sheet;
    return nullptr;
}

HRESULT CPropertySheetProvider::FindPropertySheet(MMC_COOKIE cookie, LPCOMPONENT component, LPDATAOBJECT)
{
    CPropertySheet* sheet = FindSheet(cookie, component == nullptr);
    if (!sheet) return S_FALSE;
    if (auto* w = static_cast<QWidget*>(sheet->GetSafeHwnd())) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return S_OK;
}

HRESULT CPropertySheetProvider::AddPrimaryPages(LPUNKNOWN snapin, BOOL, HWND, BOOL scopePane)
{
    if (!m_building || !snapin) return E_UNEXPECTED;
    CComQIPtr<IExtendPropertySheet> extension(snapin);
    if (!extension) return E_NOINTERFACE;
    m_building->scope = scopePane;
    // The target must exist before CreatePropertyPages, which receives its address as the handle.
    // Holding it by unique_ptr keeps that address fixed while the list changes.
    m_targets.push_back(std::make_unique<NotifyTarget>());
    m_building->target = m_targets.back().get();
    m_building->target->scope = scopePane;
    return extension->CreatePropertyPages(this, reinterpret_cast<LONG_PTR>(m_building->target), m_building->object);
}

HRESULT CPropertySheetProvider::AddPage(HPROPSHEETPAGE page)
{
    if (!m_building || !page) return E_UNEXPECTED;
    m_building->pages.push_back(page);
    return S_OK;
}

HRESULT CPropertySheetProvider::RemovePage(HPROPSHEETPAGE page)
{
    if (!m_building) return E_UNEXPECTED;
    auto& pages = m_building->pages;
    const auto it = std::find(pages.begin(), pages.end(), page);
    if (it == pages.end()) return E_INVALIDARG;
    pages.erase(it);
    // The page has left the list first, so Discard cannot destroy it a second time; the caller's
    // handle is dead from here on.
    DestroyPropertySheetPage(page);
    return S_OK;
}

void CPropertySheetProvider::Discard()
{
    if (!m_building) return;
    // Pages not yet handed to a sheet still belong to the build.
    for (HPROPSHEETPAGE p : m_building->pages) DestroyPropertySheetPage(p);
    if (NotifyTarget* t = m_building->target)
        m_targets.remove_if([t](const std::unique_ptr<NotifyTarget>& p) { return p.get() == t; });
    m_building.reset();
}

HRESULT CPropertySheetProvider::Show(LONG_PTR window, int page)
{
    if (!m_building) return E_UNEXPECTED;
    if (window == -1 || m_building->pages.empty()) {
        // Worked out before Discard resets m_building. A window of -1 cancels the build and gives
        // S_OK, with or without pages; otherwise a build without pages gives E_FAIL.
        const bool empty = m_building->pages.empty() && window != -1;
        Discard();
        return empty ? E_FAIL : S_OK;
    }
    // Moving the build out puts the pages beyond Discard's reach once the sheet has them, and lets
    // another build start while DoModal runs.
    std::unique_ptr<Building> b = std::move(m_building);
    auto* sheet = new CPropertySheet(b->title, nullptr, static_cast<UINT>(std::max(page, 0)));
    for (HPROPSHEETPAGE p : b->pages) sheet->AddPage(p);
    if (b->wizard) {
        sheet->SetWizardMode();
        const INT_PTR result = sheet->DoModal();
        delete sheet;
        NotifyTarget* t = b->target;
        // The target is kept until DoModal has returned, so that Notify accepts the handle for as
        // long as the wizard runs.
        m_targets.remove_if([t](const std::unique_ptr<NotifyTarget>& p) { return p.get() == t; });
        return result == ID_WIZFINISH || result == IDOK ? S_OK : S_FALSE;
    }
    if (!sheet->Create(nullptr)) {
        delete sheet;
        return E_FAIL;
    }
    auto* w = static_cast<QWidget*>(sheet->GetSafeHwnd());
    m_sheets.push_back(Open{sheet, b->cookie, b->scope, b->target});
    // The sheet's window goes when it is closed; the sheet object follows once its own clean-up ran.
    QObject::connect(w, &QObject::destroyed, m_owner.data(), [this, sheet] {
        QTimer::singleShot(0, m_owner.data(), [this, sheet] { Forget(sheet); });
    });
    return S_OK;
}

void CPropertySheetProvider::Forget(CPropertySheet* sheet)
{
    for (auto it = m_sheets.begin(); it != m_sheets.end(); ++it) {
        if (it->sheet != sheet) continue;
        NotifyTarget* t = it->target;
        m_targets.remove_if([t](const std::unique_ptr<NotifyTarget>& p) { return p.get() == t; });
        m_sheets.erase(it);
        delete sheet;
        return;
    }
}

void CPropertySheetProvider::CloseAll()
{
    while (!m_sheets.empty()) {
        Open o = m_sheets.front();
        m_sheets.pop_front();
        // Otherwise deleting the sheet could queue a Forget for an entry that has already left the
        // list.
        if (auto* w = static_cast<QWidget*>(o.sheet->GetSafeHwnd())) QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
        delete o.sheet;
        NotifyTarget* t = o.target;
        m_targets.remove_if([t](const std::unique_ptr<NotifyTarget>& p) { return p.get() == t; });
    }
}

HRESULT CPropertySheetProvider::Notify(LONG_PTR handle, LPARAM param)
{
    // Only handles this console gave out are used.
    NotifyTarget* target = nullptr;
    // The handle is compared as a number and not dereferenced, so a stale one is refused with
    // E_INVALIDARG instead of being read.
    for (const auto& t : m_targets)
        if (reinterpret_cast<LONG_PTR>(t.get()) == handle) target = t.get();
    if (!target) return E_INVALIDARG;
    // Copied because the sheet and its target may be gone when the timer fires. S_OK therefore
    // means queued, not delivered.
    const bool scope = target->scope;
    QTimer::singleShot(0, m_owner.data(), [this, scope, param] {
        if (m_deliver) m_deliver(scope, param);
    });
    return S_OK;
}
