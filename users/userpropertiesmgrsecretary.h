#pragma once
// CUserPropertiesMgrSecretary: the user's managers and secretaries, from the user's special
// relations, and the buttons that pair and unpair them.
#include "platform/mfc/ui/imagelist.h"
#include "console/sheetdef.h"
#include "platform/mfc/ui/listctrl.h"
#include "users/userpropertypage.h"
#include "users/usersheetdata.h"

#include <functional>
#include <unordered_set>
#include <vector>

class CRelationData;
class CUserFolder;
struct UserSelectionEntry;

class CUserPropertiesMgrSecretary : public CUserPropertyPage {
public:
    static constexpr int ManagerKind = 1;
    static constexpr int SecretaryKind = 2;
    // The users of the server as the users node lists them.
    using SelectionSource = std::function<void(std::vector<UserSelectionEntry>* out)>;
    // Marks the console busy while a wizard runs (the reconnect watchdog waits).
    using BusyMark = std::function<void(bool busy)>;

    CUserPropertiesMgrSecretary();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    // The page edits nothing itself.
    BOOL SaveToUserData(CUserData*) override { return TRUE; }
    void SetSelectionSource(SelectionSource source) { m_selection = std::move(source); }
    void SetBusyMark(BusyMark mark) { m_busy = std::move(mark); }
    // The user's relation data in the console sheet (the wizards keep it up to date); none in the
    // manager/secretary sheet.
    void SetRelations(CRelationData* relations) { m_relations = relations; }
    // The page in a user sheet: the users it lists come from the sheet's users node, the relation
    // data (if any) from relationsOf.
    static SheetPageDef PageDef(std::function<CRelationData*(UserSheetData&)> relationsOf = {});
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAddManager();
    void OnAddSecretary();
    void OnRemoveManager();
    void OnRemoveSecretary();
    void OnManagersChanged(NMHDR*, LRESULT* result);
    void OnSecretariesChanged(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The user's relations of that kind to the users the node lists (and, when given, the store holds).
    void Fill(CListCtrl& list, int kind, const std::unordered_set<int>* existing = nullptr);
    void SetButtonStates();
    // While the sheet holds changes not yet applied, pairing would lose or save them: asks to apply first.
    BOOL SheetHasUnappliedChanges() const;
    // Whether a wizard may start now; asks to apply first when not.
    BOOL MayStartWizard();
    void RunSetup(BOOL chooseManager);
    void RunRemoval(BOOL pageUserIsSecretary);
    // After a wizard: the page's user as the store holds it, and both lists.
    void Refresh();
    // Both lists from the record as it is, without the users the store no longer holds: after a
    // refused wizard, whose records were put back as they were read, the other pages' edits stay.
    void ShowStoredRelations();

    SelectionSource m_selection;
    BusyMark m_busy;
    CRelationData* m_relations = nullptr;
    CImageList m_images;
    CListCtrl m_ctlManagers;
    CListCtrl m_ctlSecretaries;
};
