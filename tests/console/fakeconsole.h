#pragma once
// A scripted console for the snap-in's unit tests: it records every call as a line of text and
// answers message boxes from a queue. Lives on the stack; reference counting is a no-op.
#include "platform/mmc/mmcinterfaces.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class FakeConsole : public IConsole2, public IConsoleNameSpace2, public IPropertySheetProvider {
public:
    QStringList calls;
    QList<int> answers; // message box answers, in order; IDOK when empty
    struct Box {
        QString text, title;
        UINT style;
    };
    QList<Box> boxes;
    std::function<void(const QString& text)> onBox; // told each box's text as it is shown
    HSCOPEITEM nextItem = 100;
    std::map<HSCOPEITEM, SCOPEDATAITEM> items; // inserted scope items
    std::map<HSCOPEITEM, HSCOPEITEM> parentOf;
    HWND mainWindow = nullptr; // none: no console window

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IConsole || iid == IID_IConsole2) {
            *object = static_cast<IConsole2*>(this);
            return S_OK;
        }
        if (iid == IID_IConsoleNameSpace || iid == IID_IConsoleNameSpace2) {
            *object = static_cast<IConsoleNameSpace2*>(this);
            return S_OK;
        }
        if (iid == IID_IPropertySheetProvider) {
            *object = static_cast<IPropertySheetProvider*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // IConsole2
    HRESULT SetHeader(IHeaderCtrl*) override { return S_OK; }
    HRESULT SetToolbar(IToolbar*) override { return S_OK; }
    HRESULT QueryResultView(LPUNKNOWN*) override { return E_NOTIMPL; }
    HRESULT QueryScopeImageList(IImageList**) override { return E_NOTIMPL; }
    HRESULT QueryResultImageList(IImageList**) override { return E_NOTIMPL; }
    HRESULT UpdateAllViews(LPDATAOBJECT, LPARAM data, LONG_PTR hint) override
    {
        calls << QStringLiteral("UpdateAllViews %1 %2").arg(data).arg(hint != 0 ? 1 : 0);
        return S_OK;
    }
    HRESULT MessageBox(LPCWSTR text, LPCWSTR title, UINT style, int* result) override
    {
        boxes.append({QString::fromWCharArray(text), QString::fromWCharArray(title), style});
        if (onBox) onBox(boxes.last().text);
        calls << QStringLiteral("MessageBox %1").arg(style);
        if (result) *result = answers.isEmpty() ? 1 : answers.takeFirst();
        return S_OK;
    }
    HRESULT QueryConsoleVerb(IConsoleVerb**) override { return E_NOTIMPL; }
    HRESULT SelectScopeItem(HSCOPEITEM item) override
    {
        calls << QStringLiteral("SelectScopeItem %1").arg(item);
        return S_OK;
    }
    HRESULT GetMainWindow(HWND* window) override
    {
        if (window) *window = mainWindow;
        return S_OK;
    }
    HRESULT NewWindow(HSCOPEITEM, DWORD) override { return E_NOTIMPL; }
    HRESULT Expand(HSCOPEITEM item, BOOL) override
    {
        calls << QStringLiteral("Console::Expand %1").arg(item);
        return S_OK;
    }
    HRESULT IsTaskpadViewPreferred() override { return S_FALSE; }
    HRESULT SetStatusText(LPOLESTR text) override
    {
        calls << QStringLiteral("SetStatusText %1").arg(QString::fromWCharArray(text ? text : L""));
        return S_OK;
    }

    // IConsoleNameSpace2
    HRESULT InsertItem(LPSCOPEDATAITEM item) override
    {
        item->ID = nextItem++;
        items[item->ID] = *item;
        const bool relativeIsSibling = item->mask & (SDI_NEXT | SDI_PREVIOUS);
        parentOf[item->ID] = relativeIsSibling ? parentOf[item->relativeID] : item->relativeID;
        calls << QStringLiteral("InsertItem %1 under %2 mask %3")
                     .arg(item->ID)
                     .arg(item->relativeID)
                     .arg(item->mask, 0, 16);
        return S_OK;
    }
    HRESULT DeleteItem(HSCOPEITEM item, long deleteThis) override
    {
        calls << QStringLiteral("DeleteItem %1 %2").arg(item).arg(deleteThis);
        items.erase(item);
        return S_OK;
    }
    HRESULT SetItem(LPSCOPEDATAITEM item) override
    {
        calls << QStringLiteral("SetItem %1 mask %2").arg(item->ID).arg(item->mask, 0, 16);
        return S_OK;
    }
    HRESULT GetItem(LPSCOPEDATAITEM) override { return E_NOTIMPL; }
    HRESULT GetChildItem(HSCOPEITEM item, HSCOPEITEM* child, MMC_COOKIE* cookie) override
    {
        return NextUnder(item, 0, child, cookie);
    }
    HRESULT GetNextItem(HSCOPEITEM item, HSCOPEITEM* next, MMC_COOKIE* cookie) override
    {
        auto it = parentOf.find(item);
        return NextUnder(it == parentOf.end() ? -1 : it->second, item, next, cookie);
    }
    HRESULT GetParentItem(HSCOPEITEM item, HSCOPEITEM* parent, MMC_COOKIE* cookie) override
    {
        *parent = parentOf[item];
        if (cookie) *cookie = items.count(*parent) ? items[*parent].lParam : 0;
        return S_OK;
    }
    HRESULT Expand(HSCOPEITEM item) override
    {
        calls << QStringLiteral("Expand %1").arg(item);
        return S_OK;
    }
    HRESULT AddExtension(HSCOPEITEM, const CLSID*) override { return E_NOTIMPL; }

    // IPropertySheetProvider
    HRESULT CreatePropertySheet(LPCWSTR title, BOOL, MMC_COOKIE, LPDATAOBJECT, DWORD) override
    {
        calls << QStringLiteral("CreatePropertySheet %1").arg(QString::fromWCharArray(title));
        return S_OK;
    }
    HRESULT FindPropertySheet(MMC_COOKIE, LPCOMPONENT, LPDATAOBJECT) override { return S_FALSE; }
    HRESULT AddPrimaryPages(LPUNKNOWN, BOOL, HWND, BOOL) override { return S_OK; }
    HRESULT AddExtensionPages() override { return S_OK; }
    HRESULT Show(LONG_PTR window, int) override
    {
        calls << QStringLiteral("Show %1").arg(window);
        return S_OK;
    }

private:
    HRESULT NextUnder(HSCOPEITEM parent, HSCOPEITEM after, HSCOPEITEM* out, MMC_COOKIE* cookie)
    {
        *out = 0;
        for (auto& [id, data] : items) {
            if (id <= after || parentOf[id] != parent) continue;
            *out = id;
            if (cookie) *cookie = data.lParam;
            return S_OK;
        }
        return S_OK;
    }
};

// Every string id loads as "S<id>" (formatted texts keep their inserts).
void InstallTestStrings(const QHash<UINT, QString>& overrides = {});

// The application object for tests that show windows; made once.
void EnsureTestApplication();

// The bytes of a file under tests/fixtures/console.
QByteArray Fixture(const char* name);

// The store's own words that no box may show: its tables and the columns whose names are not words
// ("LocalUserId", "PortBundleID"), as a store made now holds them; its record classes
// ("CMPortBundleEntry", "Port Bundle"); and what the database says of itself.
QStringList StoreWordsIn(const QString& text);
// A failure of the running test for each text that holds them: every box and question a test
// reads goes through it.
void ExpectConsoleWords(const QString& text);
