#pragma once
// CImpPhonebookUpdateModePage: what happens to a row whose name exists: update it, add it under a numbered name, or skip it.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "directory/importphonebookwizard.h"

class CImpPhonebookUpdateModePage : public CBasePropertyPage {
public:
    explicit CImpPhonebookUpdateModePage(CImportPhonebookWizard* wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

private:
    CImportPhonebookWizard* m_wizard;
    CRecordBinding<PhonebookImportChoices> m_table;
};
