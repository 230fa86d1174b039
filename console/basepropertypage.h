#pragma once
// CBasePropertyPage: the base of every property page and wizard page of the console. A page
// prepared for a console sheet carries the console's notification handle and the node's parameter,
// turns Apply into a property-change notification (the node saves on the console's thread), shows
// its help topic on F1 and on the sheet's Help, and deletes itself when the sheet releases it.
// A page run by a sheet controller hands its Apply to the controller, which saves at once. A page
// that declares its fields in a binding table gets their data exchange from the base (before its
// own DoDataExchange) and offers Apply on a change the administrator makes, never on filling; a
// page without a table does so when its sheet asks for it (OfferApplyOnChange). A click on a
// button that only opens something (DeclareDialogButtons) is no change by itself.
#include "platform/mfc/ui/propertypage.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class CBasePropertyPage;
class CBindingTable;
class CSheetController;
using PageReleaseHook = void (*)(CBasePropertyPage* page);

class CBasePropertyPage : public CPropertyPage {
public:
    explicit CBasePropertyPage(UINT templateId);
    ~CBasePropertyPage() override;
    static CBasePropertyPage* CreateObject() { return new CBasePropertyPage(0); }
    static const char* GetRuntimeClassName() { return "CBasePropertyPage"; }

    // For a heap page going into a console sheet: the sheet's release deletes it (after the hook).
    void SetupForConsole(LPARAM param, LONG_PTR notifyHandle, PageReleaseHook releaseHook);
    // Null unless prepared.
    HPROPSHEETPAGE CreatePageHandle();
    static UINT PropSheetPageCallback(HWND hwnd, UINT message, PROPSHEETPAGE* psp);

    BOOL OnApply() override;
    BOOL OnInitDialog() override;
    // The page's whole start, its own OnInitDialog included, fills its controls: no Apply from it.
    bool CreatePageWindow(QWidget* container) override;
    // Shows the page's values again without offering Apply.
    void Refill();
    // Empties an edit without offering Apply (a secret a stored Apply handed over).
    void EmptyEdit(int id);
    // The sheet saved what the page holds: what it holds now counts as unchanged.
    virtual void OnSheetSaved() {}
    // Apply is offered on every change the administrator makes in the page's controls.
    void OfferApplyOnChange() { m_applyOnChange = true; }
    // The fields' table; null for a page without one.
    const CBindingTable* Bindings() const { return m_fields; }
    // The controls of the fields the administrator changed that `fresh` (a page of the same kind
    // loaded anew) shows changed meanwhile to something else; none for a page without a table.
    // The control that shows the list the store names `field` (a list of rows, which no row of
    // the table holds), 0 when the page shows none; a refusal names the list by its label.
    virtual int ControlOfList(const QString& field) const
    {
        (void)field;
        return 0;
    }
    virtual std::vector<int> ControlsChangedMeanwhile(const CBasePropertyPage& fresh) const
    {
        (void)fresh;
        return {};
    }

    // Help look-ups wired by the module's start-up: the topic of a template id (null when none),
    // the console's page help, and whether the help file was found.
    static std::function<LPOLESTR(UINT templateId)> s_getHelpTopicPath;
    static std::function<HRESULT(LPOLESTR topic)> s_propertyHelp;
    static BOOL s_helpFilePresent;

    LPFNPSPCALLBACK m_pfnPrevCallback = nullptr;
    LPARAM m_lParam = 0;
    PageReleaseHook m_pfnReleaseHook = nullptr;
    HWND m_hSheetWnd = nullptr;
    LONG_PTR m_lNotifyHandle = 0;
    BOOL m_bPrepared = FALSE;
    UINT m_nTemplateId = 0;
    // Full editing is offered only when set (console pages and the user sheets set it).
    int m_nEdit = 0;
    // Set for console pages: Apply notifies the console only then.
    int m_nConsole = 0;
    // The controller running the page's sheet; null for pages that run otherwise.
    CSheetController* m_controller = nullptr;

protected:
    // The page's fields: a table over `values` (a record of the page, kept by the page).
    void BindFields(const CBindingTable* table, void* values);
    // Buttons that open a dialog, a wizard, a test or a question: their click offers no Apply, so
    // Cancel leaves the page unchanged; their handler offers it once the answer changed something.
    void DeclareDialogButtons(std::initializer_list<int> ids);
    // Combo boxes that choose which item of a list the page shows (a key), not a value: picking
    // one offers no Apply, and what the page shows then is filled, not edited.
    void DeclareItemPickers(std::initializer_list<int> ids);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void ShowPageHelp();
    DECLARE_MESSAGE_MAP()

private:
    const CBindingTable* m_fields = nullptr;
    void* m_fieldValues = nullptr;
    bool m_filling = false;
    bool m_applyOnChange = false;
    std::vector<int> m_dialogButtons;
    std::vector<int> m_itemPickers;
};

// Sends the topic to this process's console main window (message 2166); E_UNEXPECTED without one.
HRESULT ShowHelpTopicInConsole(LPOLESTR topic);
