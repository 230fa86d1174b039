/*
 * Ties two controls to the wizard's choices and keeps Next in step with them; the wizard is not
 * owned and must outlive the page.
 */
#pragma once
// CImpPhonebookAddAffixPage: a text appended to every imported name (at most 20 characters).
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "directory/importphonebookwizard.h"

class CImpPhonebookAddAffixPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookAddAffixPage(CImportPhonebookWizard* wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateButtons();

private:
    CImportPhonebookWizard* m_wizard;
    // BindFields is given its address, so it must live as long as the page.
    CRecordBinding<PhonebookImportChoices> m_table;
};
