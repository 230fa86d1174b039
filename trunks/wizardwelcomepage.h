#pragma once
// CWizardWelcomePage: the first page of the trunk and trunk-group wizards: what the wizard does,
// under its title beside a standard icon; no header.
#include "trunks/wizardsteppage.h"

class CWizardWelcomePage : public CWizardStepPage {
public:
    CWizardWelcomePage(UINT templateId, int titleId, int iconId, QStyle::StandardPixmap icon);
    BOOL OnInitDialog() override;
    DWORD Buttons() override { return PSWIZB_NEXT; }

private:
    int m_titleId;
    int m_iconId;
    QStyle::StandardPixmap m_icon;
};
