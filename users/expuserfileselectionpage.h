#pragma once
// CExpUserFileSelectionPage: the file the numbers go to (a dated name in the documents folder at
// first), overwritten or appended to, with or without a header line.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "users/userlistexport.h"

class CExportUserListWizard;

class CExpUserFileSelectionPage : public CBasePropertyPage {
public:
    explicit CExpUserFileSelectionPage(CExportUserListWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // The first path: documents folder, the export's name, today's date made fit for a file name.
    static CString DefaultPath();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();
    CExportUserListWizard* m_wizard;
    CRecordBinding<UserListExportChoices> m_table;
};
