#pragma once
// CProfileWizardGeneralPage: the first page of the new-profile wizards (feature and rights
// profiles): the name (Next only with a name other than blanks), the description and whether the
// profile becomes the server's default. Each wizard names its form and the controls' ids.
#include "platform/mfc/ui/propertypage.h"

#include <functional>

struct ProfileWizardGeneralForm {
    UINT templateId;
    UINT titleId;
    UINT subtitleId;
    int nameId;
    int descriptionId;
    int nameChars;
    // The refusal of a name another profile has (empty: free); Next stays on the page with it.
    std::function<CString(const CString& name)> refusal;
};

class CProfileWizardGeneralPage : public CPropertyPage {
public:
    static constexpr int DescriptionChars = 256;
    static constexpr int DefaultId = 1010;
    explicit CProfileWizardGeneralPage(const ProfileWizardGeneralForm& form);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    // The name as typed, without surrounding blanks.
    CString Name() const;
    CString m_name;
    CString m_description;
    BOOL m_default = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    ProfileWizardGeneralForm m_form;
};
