/*
 * Runs the two pages and hands their result to the caller's record only on Finish. The rules page
 * writes straight into the working copy, while name, description and default flag stay in the
 * general page until the sheet closes.
 */
#include "directory/addrightsprofilewizard.h"

#include "console/actctxguard.h"
#include "directory/addrightsprofilewizardrightspage.h"
#include "directory/directoryids.h"
#include "directory/pagerefusal.h"
#include "directory/phonebookwizardsheet.h"
#include "directory/profilewizardgeneralpage.h"

// Both pointers are kept and not owned; Bind must come before Run, which returns FALSE without a
// record.
void CAddRightsProfileWizard::Bind(CAccessCDS* access, AccessProfileRecord* record)
{
    m_access = access;
    m_record = record;
}

BOOL CAddRightsProfileWizard::Run()
{
    if (!m_record)
        return FALSE;
    // The pages work on a copy, so that a cancelled wizard leaves the record alone.
    AccessProfileRecord gathered = *m_record;
    CPhonebookWizardSheet sheet(IDS_RIGHTS_WIZARD_CAPTION);
    CProfileWizardGeneralPage general({IDD_RIGHTS_WIZARD_GENERAL, IDS_RIGHTS_WIZARD_GENERAL_TITLE, IDS_RIGHTS_WIZARD_GENERAL_SUBTITLE,
                                       IDC_RIGHTS_PROFILE_NAME, IDC_RIGHTS_PROFILE_DESCRIPTION, RightsProfileNameChars,
                                       NameRefusal(m_access, CAccessCDS::NamedKind::RightsProfile)});
    CAddRightsProfileWizardRightsPage rules(&gathered, m_access);
    sheet.AddPage(&general);
    sheet.AddPage(&rules);
    CActCtxGuard guard(nullptr);
    if (sheet.DoModal() != ID_WIZFINISH)
        return FALSE;
    // The rules are already in the copy; only the general page's fields are still to be added.
    gathered.Name = general.Name();
    gathered.Description = general.m_description;
    *m_record = std::move(gathered);
    m_default = general.m_default;
    return TRUE;
}
