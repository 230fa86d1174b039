#pragma once
// CExpUserCompletionPage: whether the file was written, with its path or the system's text of the
// failure; Back leads to the file page for another file, Cancel is off.
#include "console/basepropertypage.h"
#include "console/controls/iconlistbox.h"
#include "platform/mfc/ui/imagelist.h"

class CExportUserListWizard;

class CExpUserCompletionPage : public CBasePropertyPage {
public:
    explicit CExpUserCompletionPage(CExportUserListWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;

private:
    CExportUserListWizard* m_wizard;
    CIconListBox m_status;
    CImageList m_icons;
};
