#pragma once
// CUserPropertyPage: the base of the pages that edit a user in the user sheets. A page takes its
// values from the user record when the sheet is built (SetData), edits only its own members while
// it is shown, checks them when it is left and writes them into the record on OK (SaveToUserData).
#include "console/basepropertypage.h"
#include "console/msgbox.h"
#include "store/valuelistrecords.h"

class CAccessCDS;
class CAccessServer;
class CUserData;

class CUserPropertyPage : public CBasePropertyPage {
public:
    explicit CUserPropertyPage(UINT templateId);

    // FALSE when the page cannot edit this user (a null record or access object).
    virtual BOOL SetData(CUserData* user, CAccessServer* access) = 0;
    // Writes the page's members into the record; a page without edits writes nothing.
    virtual BOOL SaveToUserData(CUserData* user) = 0;
    // The sheet's sibling query: a page that knows the answer fills text and answers TRUE.
    virtual BOOL AnswerSibling(int /*code*/, CString* /*text*/) { return FALSE; }
    // Asks the other pages of the sheet in order; TRUE with the first answer.
    BOOL QuerySiblings(int code, CString* text);

protected:
    // Message boxes of the page's checks belong to the sheet (the page itself when it has none).
    CMsgBox SheetBox() const;
    // The focus on a control, its whole text selected when it is an edit.
    void FocusControl(int id);
    void EnableControl(int id, BOOL enable);
    CAccessCDS* Cds() const;
    // Adds every item of a value list (text, and its ID as item data) and selects the one whose
    // ID is selectedId, if any.
    static void FillCombo(class CComboBox& combo, const ValueListMap& map, int selectedId);
    // A user without one (ID 0) reads "(none)" in the list, not a blank choice; the item keeps 0.
    static void ShowNone(class CComboBox& combo, int id);
    // A control object bound to the page's form; null before the page has its window.
    template <typename Control>
    static Control* Bound(Control& control)
    {
        return control.GetSafeHwnd() ? &control : nullptr;
    }

    CUserData* m_pUser = nullptr;
    CAccessServer* m_pAccess = nullptr;
};
