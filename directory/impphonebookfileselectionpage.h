#pragma once
// CImpPhonebookFileSelectionPage: picks the CSV file and reads it at once; a file is accepted when
// it read cleanly, or when the administrator takes it with cut fields.
#include "console/basepropertypage.h"

class CImportPhonebookWizard;

class CImpPhonebookFileSelectionPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookFileSelectionPage(CImportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Reads the file and decides whether it is taken (the browse button's work after the dialog).
    void TakeFile(const CString& path);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();
    void UpdateButtons();
    CImportPhonebookWizard* m_wizard;
};
