#pragma once
// CFeaturesProfilePropFeaturesPage: the features a feature profile enables, checked in the list of
// every feature the server offers.
#include "console/basepropertypage.h"
#include "directory/featurechecklist.h"

class CFeaturesProfilePropFeaturesPage : public CBasePropertyPage {
public:
    CFeaturesProfilePropFeaturesPage(CAccessCDS* access, std::vector<FeatureRecord> features);
    BOOL OnInitDialog() override;
    // The checked features once the page has been shown (with those of the profile the server no
    // longer offers); until then the profile's own.
    std::vector<FeatureRecord> GetFeatures() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelectionChange();
    void OnCheckChange();
    DECLARE_MESSAGE_MAP()

private:
    CAccessCDS* m_access;
    std::vector<FeatureRecord> m_features;
    CFeatureCheckList m_list;
    bool m_shown = false;
};
