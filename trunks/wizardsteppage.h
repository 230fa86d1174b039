#pragma once
// CWizardStepPage: a page of the trunk and trunk-group wizards: its header texts (none hides the
// header), the wizard buttons it allows, its moves (through the wizard's sequence, or to the
// neighbouring page of the sheet), and its members moved into the controls again on every
// activation after the first.
#include "platform/mfc/ui/propertypage.h"
#include "trunks/wizardsequence.h"

#include <QStyle>

class CWizardStepPage : public CPropertyPage {
public:
    enum Moves { ByNeighbour = 0, NextBySequence = 1, BackBySequence = 2, BothBySequence = 3 };
    CWizardStepPage(UINT templateId, UINT titleId, UINT subtitleId, const CWizardSequence* sequence = nullptr,
                    Moves moves = ByNeighbour);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    // The buttons this page allows now (PSWIZB_...); none: the page leaves them as they are.
    virtual DWORD Buttons() { return PSWIZB_BACK | PSWIZB_NEXT; }
    void UpdateButtons();
    // A move the wizard answered with this page itself keeps the page (-1).
    LRESULT StayOr(UINT target) const;

protected:
    // The title of a welcome or completion page in the wizards' face, and a standard icon.
    void ShowTitle(int id);
    void ShowIcon(int id, QStyle::StandardPixmap icon);
    // The control gets the focus with its whole text selected.
    void FocusSelected(int id);

private:
    const CWizardSequence* m_sequence;
    Moves m_moves;
};
