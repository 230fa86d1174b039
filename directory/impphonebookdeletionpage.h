#pragma once
// CImpPhonebookDeletionPage: whether every existing entry is deleted first (in the import's transaction).
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "directory/importphonebookwizard.h"

class CImpPhonebookDeletionPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookDeletionPage(CImportPhonebookWizard* wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The text under the box says what the box does as it is ticked now.
    void ShowWhatHappens();
    CImportPhonebookWizard* m_wizard;
    CRecordBinding<PhonebookImportChoices> m_table;
};
