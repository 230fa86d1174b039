#pragma once
// CUserPropSheet: the base of the modal sheets over one user record (administration, numbers,
// keys, skins and tones, fax client, manager/secretary, rights, devices). The sheet's pages come
// from its definition and run under a sheet controller: OK and every Apply hand the pages' values
// into the record in the sheet's write-back order, run the sheet's own rule and then the opener's
// save (a sheet from the context menu saves the user; one from the main page saves the console
// sheet's record through the console sheet). The pages edit a copy of the opener's record: OK and
// Apply hand it back for the save, and a save that fails takes it back again, so the opener holds
// only what was saved or was there before. A failed save keeps the sheet open with the input;
// Cancel hands nothing back. Without right 1 the sheet shows the values but OK is off.
#include "console/sheetdef.h"
#include "platform/mfc/ui/propertysheet.h"
#include "users/usersheetdata.h"

#include <functional>
#include <memory>
#include <vector>

class CSheetController;

class CUserPropSheet : public CPropertySheet {
public:
    ~CUserPropSheet() override;
    // What OK and Apply do after the write-back; false keeps the sheet open, and what the save
    // puts in failure is shown over the sheet with a refused field named by its label. Null:
    // nothing more.
    using Save = std::function<bool(UserSheetData&, SheetMessage* failure)>;
    void SetSave(Save save) { m_save = std::move(save); }
    // The user as a refusal names it (the console's words for the item), e.g. "user Anna Berger".
    void SetItemName(std::function<CString()> itemName) { m_itemName = std::move(itemName); }
    // What follows a save once the Apply around it is stored (not when its commit is refused).
    void SetStored(std::function<void()> stored) { m_stored = std::move(stored); }
    // The console sheet's controller this sheet saves through (null: none): while this sheet
    // runs, that controller names this sheet's fields in a refusal and shows it over this sheet.
    void SetOpener(CSheetController* opener) { m_opener = opener; }
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // The page of a template id while the sheet runs, else null.
    CBasePropertyPage* Page(UINT templateId) const;

    CUserData* m_pUser = nullptr;
    CAccessCDS* m_pAccess = nullptr;
    CUserFolder* m_pFolder = nullptr;
    CWnd* m_pOwner = nullptr;

protected:
    // The title is the caption string with the user's name for %1.
    CUserPropSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access, CUserFolder* folder);
    // The title given whole (the relations sheet names its caption text).
    CUserPropSheet(const CString& title, CWnd* parent, CUserData* user, CAccessCDS* access, CUserFolder* folder);
    // The pages in tab order.
    virtual std::vector<SheetPageDef> Pages() = 0;
    // The template ids in write-back order; empty: tab order.
    virtual std::vector<UINT> WriteBackOrder() { return {}; }
    // The sheet's own rule once the pages have handed over their values.
    virtual void AfterWriteBack(UserSheetData&) {}

private:
    // Hands the copy the pages edited back into the opener's record and runs the save; a failed
    // save leaves the record as it was. False when the save failed.
    bool HandBack(UserSheetData& d, SheetMessage* failure);

    Save m_save;
    std::function<CString()> m_itemName;
    std::function<void()> m_stored;
    CSheetController* m_opener = nullptr;
    std::unique_ptr<CSheetController> m_controller;
};

// A page of a user sheet made by `make` from the sheet's data, handing its values back with
// `collect` (null: the page hands nothing back).
template <typename Page>
SheetPageDef UserSheetPage(UINT templateId, std::function<Page*(UserSheetData&)> make,
                           std::function<bool(Page&, UserSheetData&)> collect = {})
{
    return MakeSheetPage<Page, UserSheetData>(templateId, {}, std::move(make), std::move(collect));
}
