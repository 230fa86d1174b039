#include "directory/featuresprofilewizard.h"

#include "console/actctxguard.h"
#include "directory/featuresprofilewizardfeaturespage.h"
#include "directory/directoryids.h"
#include "directory/featuresprofilewizardgeneralpage.h"
#include "directory/phonebookwizardsheet.h"

BOOL RunNewFeaturesProfileWizard(FeatureProfileRecord* record, BOOL* makeDefault, CAccessCDS* access)
{
    if (!record)
        return FALSE;
    CPhonebookWizardSheet sheet(IDS_FEATURE_PROFILE_NEW);
    CFeaturesProfileWizardGeneralPage general;
    CFeaturesProfileWizardFeaturesPage features(access);
    sheet.AddPage(&general);
    sheet.AddPage(&features);
    CActCtxGuard guard(nullptr);
    if (sheet.DoModal() != ID_WIZFINISH)
        return FALSE;
    CString name = general.m_name;
    name.Trim();
    *record = FeatureProfileRecord();
    record->Name = name;
    record->DisplayName = name;
    record->Description = general.m_description;
    record->AssignedUsers = 0;
    record->Features = features.m_chosen;
    if (makeDefault)
        *makeDefault = general.m_default;
    return TRUE;
}
