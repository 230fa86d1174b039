#pragma once
// CNewGroupWizardNumberPage: the new group's internal number (digits only), whether it is visible,
// a check of the number and a proposal of the next free one.
#include "platform/mfc/ui/propertypage.h"

class CAccessCDS;

class CNewGroupWizardNumberPage : public CPropertyPage {
public:
    explicit CNewGroupWizardNumberPage(CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The text's digits only.
    static CString DigitsOnly(const CString& text);
    // The checks in their order: too long (8870), outside the range (8601), already used (8198);
    // 0 when the number passes them. Without an access object every number passes.
    static UINT CheckNumber(CAccessCDS* access, const CString& number);
    // The check with its messages; report: a passing full number is reported too.
    bool RunCheck(bool report);

    CString m_number;
    BOOL m_visible = TRUE;
    bool m_checked = false;

protected:
    void OnNumberChange();
    void OnCheck();
    void OnNextFree();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateCheckButton();
    void FocusNumber();
    CAccessCDS* m_access;
    bool m_filtering = false;
};
