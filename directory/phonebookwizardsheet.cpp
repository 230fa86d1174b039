/*
 * Sets the sheet's flag for Cancel as it is constructed.
 */
#include "directory/phonebookwizardsheet.h"

CPhonebookWizardSheet::CPhonebookWizardSheet(UINT captionId) : CWizardSheet(captionId)
{
    m_bKeepCancelFromDefault = TRUE;
}
