#pragma once
// The internal number of a new mapping: typed (digits only) or proposed as the next free one, and
// checked against the number range, the store and the caller's pending numbers.
#include "platform/mfc/ui/propertypage.h"
#include "store/userrecords.h"

#include <vector>

class CAddNumberMappingWizard;

class CAddNumberMappingWizardInternalNumberPage : public CPropertyPage {
public:
    explicit CAddNumberMappingWizardInternalNumberPage(CAddNumberMappingWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // TRUE when the number may be taken; every refusal is shown and puts the focus on the number.
    BOOL Validate(BOOL askedByButton);
    void ProposeNextNumber();
    // Added on the calling page and not deleted there again; deleted there and not added.
    static BOOL IsPendingNew(const std::vector<_InternalNumberDef>* numbers, const CString& number);
    static BOOL IsPendingDeleted(const std::vector<_InternalNumberDef>* numbers, const CString& number);

    CString m_number;
    int m_visible = 1;
    // A successful check lets Next go on without checking again, until the number changes.
    BOOL m_checked = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnNumberChanged();
    void UpdateButtons();
    void Refuse(UINT textId);
    CAddNumberMappingWizard* m_wizard;
    bool m_activated = false;
    bool m_filtering = false;
};
