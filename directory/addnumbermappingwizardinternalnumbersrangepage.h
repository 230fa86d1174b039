#pragma once
// The first and last internal number of a range and whether the new numbers are visible. A range is
// digits of one width, ascending, and bounded; a large one is made only after a question.
#include "platform/mfc/ui/propertypage.h"

class CAddNumberMappingWizard;

class CAddNumberMappingWizardInternalNumbersRangePage : public CPropertyPage {
public:
    explicit CAddNumberMappingWizardInternalNumbersRangePage(CAddNumberMappingWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The most numbers one range may make: the server's internal number range, at most the store's
    // limit.
    int RangeLimit() const;

    CString m_first;
    CString m_last;
    int m_visible = 1;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    void Refuse(UINT textId, int control, int insert = 0);
    CAddNumberMappingWizard* m_wizard;
    bool m_activated = false;
    bool m_showingTrimmed = false;
};
