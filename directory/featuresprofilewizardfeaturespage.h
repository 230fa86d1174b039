#pragma once
// CFeaturesProfileWizardFeaturesPage: the last page of the new-feature-profile wizard: the
// features the new profile enables (none checked at first).
#include "directory/featurechecklist.h"
#include "platform/mfc/ui/propertypage.h"

class CFeaturesProfileWizardFeaturesPage : public CPropertyPage {
public:
    explicit CFeaturesProfileWizardFeaturesPage(CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    std::vector<FeatureRecord> m_chosen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelectionChange();
    DECLARE_MESSAGE_MAP()

private:
    CAccessCDS* m_access;
    CFeatureCheckList m_list;
};
