/*
 * Runs a one-page wizard modally and fills the caller's record from the page on Finish.
 */
#include "directory/newphonebookentrywizard.h"

#include "console/actctxguard.h"
#include "console/controls/newphonebookentrydialog.h"
#include "directory/phonebookwizardsheet.h"
#include "directory/directoryids.h"


BOOL RunNewPhonebookEntryWizard(PhonebookRecord* record, CAccessCDS* access)
{
    if (!record || !access)
        return FALSE;
    CPhonebookWizardSheet sheet(IDS_PHONEBOOK_NEW_ENTRY);
    CNewPhonebookEntryDialog page;
    sheet.AddPage(&page);
    CActCtxGuard guard(nullptr);
    if (sheet.DoModal() != ID_WIZFINISH)
        return FALSE;
    // The page object outlives its window, so it can be asked after DoModal has returned.
    page.AllocPhonebookEntryBuffers(record);
    return TRUE;
}
