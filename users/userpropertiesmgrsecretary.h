#pragma once
// CUserPropertiesMgrSecretary: the user's managers and secretaries, from the user's special
// relations, and the buttons that pair and unpair them.
#include "platform/mfc/ui/imagelist.h"
#include "console/sheetdef.h"
#include "platform/mfc/ui/listctrl.h"
#include "users/userpropertypage.h"

#include <functional>
#include <vector>

class CUserFolder;
struct UserSelectionEntry;

class CUserPropertiesMgrSecretary : public CUserPropertyPage {
public:
    static constexpr int ManagerKind = 1;
    static constexpr int SecretaryKind = 2;
    // The users of the server as the users node lists them.
    using SelectionSource = std::function<void(std::vector<UserSelectionEntry>* out)>;

    CUserPropertiesMgrSecretary();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    // The page edits nothing itself.
    BOOL SaveToUserData(CUserData*) override { return TRUE; }
    void SetSelectionSource(SelectionSource source) { m_selection = std::move(source); }
    // The page in a user sheet: the users it lists come from the sheet's users node.
    static SheetPageDef PageDef();
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPairButton();
    void OnManagersChanged(NMHDR*, LRESULT* result);
    void OnSecretariesChanged(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Fill(CListCtrl& list, int kind);
    void SetButtonStates();
    // While the sheet holds changes not yet applied, pairing would lose or save them: asks to apply first.
    BOOL SheetHasUnappliedChanges() const;

    SelectionSource m_selection;
    CImageList m_images;
    CListCtrl m_ctlManagers;
    CListCtrl m_ctlSecretaries;
};
