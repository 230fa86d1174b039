#pragma once
// CFeaturesProfileWizardGeneralPage: the first page of the new-feature-profile wizard: the name
// (Next only with a name), the description and whether the profile becomes the default.
#include "platform/mfc/ui/propertypage.h"

class CFeaturesProfileWizardGeneralPage : public CPropertyPage {
public:
    static constexpr int NameChars = 50;
    static constexpr int DescriptionChars = 256;
    CFeaturesProfileWizardGeneralPage();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    CString m_name;
    CString m_description;
    BOOL m_default = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNameChange();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateButtons();
};
