#pragma once
// CPropertySheet: pages under tabs with OK, Cancel, Apply and Help, or a wizard in the wizard-97
// style (watermark on welcome and completion pages, header bitmap with per-page title and subtitle
// on the others, Back, Next, Finish and Cancel whose states the pages set). Modal or modeless.
#include "platform/mfc/ui/propertypage.h"

#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QmfcDialogWindow;

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = 0;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    UINT nStartPage = 0;
    HBITMAP hbmWatermark = nullptr;
    HPALETTE hplWatermark = nullptr;
    HBITMAP hbmHeader = nullptr;
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet();
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    // Wizard-97 sheets: watermark and header bitmaps (owned by the caller, as QPixmap handles).
    CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage, HBITMAP watermark, HPALETTE palette = nullptr,
                   HBITMAP header = nullptr);
    CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage, HBITMAP watermark, HPALETTE palette = nullptr,
                   HBITMAP header = nullptr);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    // A console page handle: its release callback runs when the sheet goes away.
    void AddPage(HPROPSHEETPAGE handle);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    int GetPageIndex(const CPropertyPage* page) const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    void SetTitle(LPCWSTR title, UINT style = 0);
    CString GetTitle() const { return m_caption; }
    void SetWizardMode();
    BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
    void SetWizardButtons(DWORD flags);
    void SetFinishText(LPCWSTR text);
    BOOL PressButton(int button);

    virtual INT_PTR DoModal();
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = 0, DWORD exStyle = 0);
    void EndDialog(int result);
    // A modeless sheet goes at once: its window is destroyed and its pages are released before
    // this returns.
    BOOL DestroyWindow() override;
    virtual BOOL OnInitDialog();

    // What the window shows, for callers and tests.
    QAbstractButton* GetButton(int psbtn) const;
    DWORD GetWizardButtons() const { return m_wizButtons; }
    bool IsHeaderShown() const;
    bool IsWatermarkShown() const;
    QString GetHeaderTitle() const;
    QString GetHeaderSubTitle() const;
    int GetDefaultButtonId() const { return m_defId; }

    PROPSHEETHEADER m_psh;

    // Called by a page that is going away.
    void ForgetPage(CPropertyPage* page);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Runs once the active page accepted Finish, before the wizard closes; FALSE keeps it open on
    // that page.
    virtual BOOL OnWizardFinishing() { return TRUE; }
    void OnWidgetDestroyed() override;

private:
    struct Entry {
        CPropertyPage* page = nullptr;
        QWidget* slot = nullptr;
        HPROPSHEETPAGE handle = nullptr;
    };
    void Init(CWnd* parent, UINT selectPage);
    bool BuildWindow(bool modal);
    QWidget* MakeSlot(Entry& entry);
    void AddTab(int index);
    LRESULT NotifyPage(int index, UINT code);
    bool ActivatePage(int index, int direction);
    bool LeaveActivePage();
    bool ApplyAll();
    void DoCancel();
    void DoWizardMove(bool next);
    void DoFinish();
    void UpdateWizardChrome();
    void FitWindow();
    void UpdateButtons();
    void ReleaseHandles();
    void TearDown();

    std::vector<Entry> m_pages;
    CString m_caption;
    CWnd* m_pParentWnd = nullptr;
    int m_active = -1;
    bool m_modal = false;
    int m_result = -1;
    DWORD m_wizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    CString m_finishText;
    bool m_cancelToClose = false;
    bool m_switching = false;
    int m_defId = 0;

    QmfcDialogWindow* m_window = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_headerTitle = nullptr;
    QLabel* m_headerSubTitle = nullptr;
    QLabel* m_headerBitmap = nullptr;
    QWidget* m_headerLine = nullptr;
    QLabel* m_watermark = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
};
