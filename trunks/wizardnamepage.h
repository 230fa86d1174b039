#pragma once
// CWizardNamePage: the name and description page of the trunk and trunk-group wizards; Next only
// with a name that is not blank.
#include "trunks/wizardsteppage.h"

class CWizardNamePage : public CWizardStepPage {
public:
    CWizardNamePage(UINT templateId, UINT titleId, UINT subtitleId, int nameId, int descriptionId, int nameMax,
                    int descriptionMax, const CWizardSequence* sequence = nullptr, Moves moves = ByNeighbour);
    DWORD Buttons() override;

    CString m_name;
    CString m_description;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_nameId, m_descriptionId, m_nameMax, m_descriptionMax;
};
