#include "directory/featuresprofilepropfeaturespage.h"

#include "directory/directoryids.h"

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
    return m_shown ? m_list.Checked() : m_features;
}

void CFeaturesProfilePropFeaturesPage::OnSelectionChange()
{
    m_list.ShowDescription(this);
}

void CFeaturesProfilePropFeaturesPage::OnCheckChange()
{
    SetModified(TRUE);
}
