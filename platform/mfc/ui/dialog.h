#pragma once
// CDialog: a dialog built from the form of its template id; modal (through the modal hook) or
// modeless; OnInitDialog, OnOK, OnCancel and data exchange.
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"

class QmfcDialogWindow;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless: builds and shows the window; FALSE (error logged, naming the id) when the form is missing.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    bool IsModal() const { return m_modal; }
    QmfcDialogWindow* GetDialogWindow() const;
    // Why the last DoModal/Create failed (names the template id).
    const QString& GetLastError() const { return m_lastError; }

    UINT m_nIDTemplate = 0;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Builds the window with the form inside; the caller then runs OnInitDialog.
    bool BuildWindow(bool modal);
    // Maps a form's standard button box onto IDOK, IDCANCEL, IDHELP and ID_APPLY_NOW.
    static void AssignButtonBoxIds(QWidget* form);

    int m_nModalResult = -1;
    bool m_modal = false;
    QString m_lastError;
};
