#pragma once
// CImpPhonebookListSelectionPage: the rows of the file with check marks; the checked ones are
// imported, from the top of the list down.
#include "console/basepropertypage.h"
#include "directory/phonebookentrylist.h"

class CImportPhonebookWizard;

class CImpPhonebookListSelectionPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookListSelectionPage(CImportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    CListCtrl& List() { return m_list; }

private:
    void Fill();
    CImportPhonebookWizard* m_wizard;
    CPhonebookEntryList m_list;
};
