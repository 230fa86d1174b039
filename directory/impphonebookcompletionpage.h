#pragma once
// CImpPhonebookCompletionPage: how the import went: the counts in the title (or that it failed),
// and one line per action, refused row and failure.
#include "console/basepropertypage.h"
#include "console/controls/iconlistbox.h"
#include "platform/mfc/ui/imagelist.h"

class CImportPhonebookWizard;

class CImpPhonebookCompletionPage : public CBasePropertyPage {
public:
    explicit CImpPhonebookCompletionPage(CImportPhonebookWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    CIconListBox& StatusList() { return m_status; }

private:
    CImportPhonebookWizard* m_wizard;
    CIconListBox m_status;
    CImageList m_icons;
};
