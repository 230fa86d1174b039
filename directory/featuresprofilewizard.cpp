/*
 * Runs the modal wizard for a new feature profile and turns its pages' values into a record. The
 * general page supplies name, description and default choice, and the features page supplies the
 * checked features. Nothing is written to the store here: the caller receives the record and the
 * default flag.
 */
#include "directory/featuresprofilewizard.h"

#include "console/actctxguard.h"
#include "directory/featuresprofilewizardfeaturespage.h"
#include "directory/directoryids.h"
#include "directory/pagerefusal.h"
#include "directory/profilewizardgeneralpage.h"
#include "directory/phonebookwizardsheet.h"

BOOL RunNewFeaturesProfileWizard(FeatureProfileRecord* record, BOOL* makeDefault, CAccessCDS* access)
{
    if (!record)
        return FALSE;
    CPhonebookWizardSheet sheet(IDS_FEATURE_PROFILE_NEW);
    CProfileWizardGeneralPage general({IDD_FEATURE_WIZARD_GENERAL, IDS_FEATURE_WIZARD_GENERAL_TITLE,
                                       IDS_FEATURE_WIZARD_GENERAL_SUBTITLE, IDC_PROFILE_NAME, IDC_PROFILE_DESCRIPTION,
                                       FeatureProfileNameChars, NameRefusal(access, CAccessCDS::NamedKind::FeatureProfile)});
    CFeaturesProfileWizardFeaturesPage features(access);
    sheet.AddPage(&general);
    sheet.AddPage(&features);
    CActCtxGuard guard(nullptr);
    if (sheet.DoModal() != ID_WIZFINISH)
        return FALSE;
    // The page objects are locals that outlive their windows, so their members can still be read
    // after DoModal returns.
    const CString name = general.Name();
    *record = FeatureProfileRecord();
    record->Name = name;
    record->DisplayName = name;
    record->Description = general.m_description;
    record->AssignedUsers = 0;
    record->Features = features.m_chosen;
    // A caller that does not need the default choice may pass null.
    if (makeDefault)
        *makeDefault = general.m_default;
    return TRUE;
}
