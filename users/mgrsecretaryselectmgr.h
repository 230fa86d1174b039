#pragma once
// CMgrSecretarySelectMgr: the pairing wizard's list of the users who may become the other half of
// the pair: users of fax type 0 other than the page's user and those already paired with it.
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/listctrl.h"
#include "platform/mfc/ui/propertypage.h"

#include <vector>

class MgrSecretaryWizard;
struct UserSelectionEntry;

class CMgrSecretarySelectMgr : public CPropertyPage {
public:
    CMgrSecretarySelectMgr(UINT titleId, UINT subtitleId, BOOL mode);
    void SetWizard(MgrSecretaryWizard* wizard) { m_wizard = wizard; }
    void SetEntries(const std::vector<UserSelectionEntry>* entries, int excludedId);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    // The selected row's user ID; 0 when none is selected.
    int SelectedUserId() const;
    // The sheet's buttons: Next while a user is selected.
    void UpdateButtons();
    CListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnItemChanged(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    MgrSecretaryWizard* m_wizard = nullptr;
    const std::vector<UserSelectionEntry>* m_entries = nullptr;
    int m_excludedId = 0;
    BOOL m_mode;
    CImageList m_images;
    CListCtrl m_list;
};
