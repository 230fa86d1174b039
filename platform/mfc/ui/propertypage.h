#pragma once
// CPropertyPage: one page of a property sheet or wizard, built from the form of its template id.
// The sheet talks to it with PSN_ notifications, which arrive as the virtual operations below.
#include "platform/mfc/ui/dialog.h"

struct PROPSHEETPAGE;
using LPFNPSPCALLBACK = UINT (*)(HWND hwnd, UINT message, PROPSHEETPAGE* page);

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = nullptr;
    UINT templateId = 0;
    CString strTitle;
    CString strHeaderTitle;
    CString strHeaderSubTitle;
    LPARAM lParam = 0;
    LPFNPSPCALLBACK pfnCallback = nullptr;
};
using LPPROPSHEETPAGE = PROPSHEETPAGE*;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    CPropertyPage();
    explicit CPropertyPage(UINT templateId, UINT captionId = 0, DWORD size = sizeof(PROPSHEETPAGE));
    CPropertyPage(UINT templateId, UINT captionId, UINT headerTitleId, UINT headerSubTitleId,
                  DWORD size = sizeof(PROPSHEETPAGE));
    ~CPropertyPage() override;
    void Construct(UINT templateId, UINT captionId = 0, UINT headerTitleId = 0, UINT headerSubTitleId = 0);

    virtual BOOL OnSetActive();
    // FALSE keeps the page (data exchange failed or the page refuses to be left).
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnQueryCancel();
    // Wizard moves: 0 = the neighbouring page, -1 = stay, else the template id of the page to show.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    void SetModified(BOOL changed = TRUE);
    void CancelToClose();
    CPropertySheet* GetSheet() const { return m_sheet; }

    PROPSHEETPAGE m_psp;
    BOOL m_bFirstSetActive = TRUE;

    // Sheet side. The page loads its form and builds its window itself, through its own class:
    // a page made in a module keeps that module's resource library even in another's sheet.
    virtual QWidget* LoadPageForm(QWidget* parent, QString* error);
    // Builds the page window inside container (first activation).
    virtual bool CreatePageWindow(QWidget* container);
    bool IsPageCreated() const { return GetSafeHwnd() != nullptr; }
    void SetSheet(CPropertySheet* sheet) { m_sheet = sheet; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPropertySheet* m_sheet = nullptr;
};

// Page handles as the console's sheets take them.
struct PropSheetPageHandle {
    PROPSHEETPAGE psp;
    CPropertyPage* page = nullptr;
};
HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* psp, CPropertyPage* page);
// Runs the page's release callback and frees the handle.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE handle);
