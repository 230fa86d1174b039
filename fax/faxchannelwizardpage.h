#pragma once
// CFaxChannelWizardPage: a page of the fax channel wizard over the wizard's values, with the
// header texts of its step and the wizard buttons it allows.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "fax/faxchannelwizard.h"

class CFaxChannelWizardPage : public CBasePropertyPage {
public:
    CFaxChannelWizardPage(CFaxChannelWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId);
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    // The wizard buttons this page allows now (PSWIZB_...).
    virtual DWORD Buttons() { return PSWIZB_BACK | PSWIZB_NEXT; }
    void UpdateButtons();

protected:
    // A text of the page changed (after the exchange).
    virtual void OnTextChanged(int) {}
    CFaxChannelWizard* m_wizard;
    CRecordBinding<FaxChannelWizardValues> m_table;
};
