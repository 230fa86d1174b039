#pragma once
// CExpPhonebookListSelectionPage: the phonebook's entries with check marks, read once, and whether
// the descriptions are exported.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "directory/exportphonebookwizard.h"
#include "directory/phonebookentrylist.h"

class CExpPhonebookListSelectionPage : public CBasePropertyPage {
public:
    explicit CExpPhonebookListSelectionPage(CExportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    CListCtrl& List() { return m_list; }

private:
    CExportPhonebookWizard* m_wizard;
    CRecordBinding<PhonebookExportChoices> m_table;
    CPhonebookEntryList m_list;
};
