/*
 * Shows a profile's features as a checklist and hands back the edited set. OnInitDialog fills the
 * list from the features given at construction, and GetFeatures later combines the checks with
 * that starting set. Checking an item marks the page modified, while selecting one just updates
 * the description.
 */
#include "directory/featuresprofilepropfeaturespage.h"

#include "directory/directoryids.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CFeaturesProfilePropFeaturesPage, CBasePropertyPage)
ON_LBN_SELCHANGE(IDC_FEATURE_LIST, &CFeaturesProfilePropFeaturesPage::OnSelectionChange)
ON_CLBN_CHKCHANGE(IDC_FEATURE_LIST, &CFeaturesProfilePropFeaturesPage::OnCheckChange)
END_MESSAGE_MAP()

CFeaturesProfilePropFeaturesPage::CFeaturesProfilePropFeaturesPage(CAccessCDS* access, std::vector<FeatureRecord> features)
    : CBasePropertyPage(IDD_FEATURE_PROFILE_FEATURES), m_access(access), m_features(std::move(features))
{
}

void CFeaturesProfilePropFeaturesPage::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    m_list.Bind(pDX);
}

BOOL CFeaturesProfilePropFeaturesPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_list.Fill(this, m_access, m_features);
    m_shown = true;
    return result;
}

std::vector<FeatureRecord> CFeaturesProfilePropFeaturesPage::GetFeatures() const
{
    if (!m_shown)
        return m_features;
    // With 1, 2 and 9 in the profile and 1, 2 and 3 offered, unchecking 2 and checking 3 gives 1
    // and 3 here; the loop then adds 9.
    std::vector<FeatureRecord> features = m_list.Checked();
    // A feature the server no longer offers is not listed: the profile keeps it as it holds it.
    for (const FeatureRecord& f : m_features)
        if (std::ranges::none_of(m_list.Offered(), [&](const FeatureRecord& o) { return o.FeatureID == f.FeatureID; }))
            features.push_back(f);
    return features;
}

void CFeaturesProfilePropFeaturesPage::OnSelectionChange()
{
    m_list.ShowDescription(this);
}

void CFeaturesProfilePropFeaturesPage::OnCheckChange()
{
    SetModified(TRUE);
}
