#pragma once
// CUserPropNumbersPage: the internal numbers of a user, or of a group, and the public numbers
// mapped to them, on a working copy: adding runs the number-mapping wizard over it, removing
// marks a record, a cleared check box hides a number, and the copy goes back into the user record
// or the group's numbers on OK.
#include "platform/mfc/ui/listctrl.h"
#include "store/userrecords.h"
#include "users/userpropertypage.h"

#include <vector>

class CUserPropNumbersPage : public CUserPropertyPage {
public:
    explicit CUserPropNumbersPage(UINT templateId = IDD_TEMPLATE, BOOL faxNumbers = FALSE);
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    // Over a user's numbers, or without a user over a group's numbers as the group read them
    // (each internal number with its public numbers); FALSE with neither, and for a group
    // without an access object.
    BOOL LoadData(CUserData* user, CAccessServer* access, const std::vector<_InternalNumberDef>* groupNumbers);
    // The working copy back into the user, or over the group's numbers in list order (removed
    // records too, so that the save deletes them); FALSE with neither.
    BOOL SaveData(CUserData* user, std::vector<_InternalNumberDef>* groupNumbers);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    // After a save the stored numbers are the user's again: new ones have their keys, removed ones are gone.
    void OnSheetSaved() override;

    const std::vector<_InternalNumberDef>& Numbers() const { return m_numbers; }
    static constexpr UINT IDD_TEMPLATE = 9838;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The page's own numbers (fax numbers or the others) that are not removed.
    bool Shown(const _InternalNumberDef& n) const;
    virtual void EnableButtons();
    // Whether numbers may be added: the number-mapping wizard is there (and, on the fax numbers
    // page, the fax server is set up).
    virtual BOOL MayAdd() const;
    // Runs the number-mapping wizard in a mode over the working copy; TRUE after Finish.
    BOOL RunAddWizard(int mode, UINT titleId);
    CListCtrl& InternalList() { return m_ctlInternal; }
    // The fax numbers page: its numbers are the fax numbers, listed without check boxes.
    const BOOL m_bFax;
    void OnAddNumber();
    void OnAddRange();
    void OnAddPublicNumber();
    void OnRemoveNumbers();
    void OnRemovePublicNumbers();
    void OnListChanged(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();
    // Whether the numbers in these rows of the internal list may go: true when the removal clears
    // no setting elsewhere, else the administrator's answer to a question that names it.
    bool MayRemove(const std::vector<int>& rows);
    // Whether a user with conference rooms stays within the server's limit; FALSE after showing why.
    BOOL ConferenceRoomsFit();

    std::vector<_InternalNumberDef> m_numbers;
    // A group's numbers, which a save reads anew: the working copy starts from them again.
    const std::vector<_InternalNumberDef>* m_groupNumbers = nullptr;
    int m_nUserId = 0;
    BOOL m_bConference = FALSE;
    // Set while the lists are filled: their checks are what the page holds, not an edit.
    bool m_bFillingLists = false;
    CListCtrl m_ctlInternal;
    CListCtrl m_ctlPublic;
};
