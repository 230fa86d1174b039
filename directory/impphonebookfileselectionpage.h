#pragma once
// CImpPhonebookFileSelectionPage: picks the CSV file (browsed for, or its path typed) and reads it;
// a file is accepted when it read cleanly, or when the administrator takes it with cut fields.
#include "console/basepropertypage.h"

class CImportPhonebookWizard;

class CImpPhonebookFileSelectionPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookFileSelectionPage(CImportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // A typed path is read here; the page stays while it is not accepted.
    LRESULT OnWizardNext() override;
    // Reads the file and decides whether it is taken (the browse button's work after the dialog).
    void TakeFile(const CString& path);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();
    // Shows the file a typed path names, or nothing while it names none.
    void ShowPreview();
    // The path in the box: blanks trimmed, "~" the home folder, a relative path in the documents folder.
    CString TypedPath() const;
    void UpdateButtons();
    CImportPhonebookWizard* m_wizard;
};
