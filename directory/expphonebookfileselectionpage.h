#pragma once
// CExpPhonebookFileSelectionPage: the file the entries go to (a dated name in the documents folder
// at first), new or appended, with or without a header line. An existing file is not replaced
// without asking.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "directory/exportphonebookwizard.h"

class CExpPhonebookFileSelectionPage : public CBasePropertyPage {
public:
    explicit CExpPhonebookFileSelectionPage(CExportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    // The first path: documents folder, the export's name, today's date made fit for a file name.
    static CString DefaultPath();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();
    CExportPhonebookWizard* m_wizard;
    CRecordBinding<PhonebookExportChoices> m_table;
};
