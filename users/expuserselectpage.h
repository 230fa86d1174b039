#pragma once
// CExpUserSelectPage: every number of every user and group with a check mark, newest on top; the
// groups and first-number-only options take rows out and put them back with their check marks.
// Next is offered while a row is checked.
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/listctrl.h"
#include "users/userlistexport.h"

class CExportUserListWizard;

class CExpUserSelectPage : public CBasePropertyPage {
public:
    explicit CExpUserSelectPage(CExportUserListWizard* wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    CListCtrl& List() { return m_list; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Shows the export's rows, top first, with their check marks.
    void Fill();
    void SetButtons();
    // The space key sets every selected row to the inverse of the first selected row.
    void ToggleSelected();
    CExportUserListWizard* m_wizard;
    CRecordBinding<UserListExportChoices> m_table;
    CListCtrl m_list;
    CImageList m_images;
    bool m_filling = false;
};
