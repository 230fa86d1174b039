#pragma once
// CUserPropertiesInfo: the devices a user is logged on with, one row per device with up to eight
// details read from the device's version text by its kind. It edits nothing; a click on a column
// header sorts by that column, flipping its direction.
#include "console/basepropertypage.h"
#include "console/controls/sortlistctrl.h"
#include "platform/mfc/carray.h"
#include "store/userrecords.h"

#include <array>

class CAccessCDS;
class CUserData;
class CUserFolder;

class CUserPropertiesInfo : public CBasePropertyPage {
public:
    static constexpr int ColumnCount = 8;
    // The texts of one row, by column.
    struct CUserPropInfoItemData {
        std::array<CString, ColumnCount> texts;
    };

    CUserPropertiesInfo();
    // FALSE without a user record or access object.
    BOOL Load(CUserData* user, CAccessCDS* access, CUserFolder* folder);
    BOOL OnInitDialog() override;

    // The row of a device: its version text read by the device's kind.
    static CUserPropInfoItemData DeviceRow(const UserDeviceRecord& device);
    // Sorts by a column as a header click does.
    void SortBy(int column);
    CSortListCtrl& List() { return m_ctlList; }
    BOOL IsAscending(int column) const { return m_bAscending[column]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHeaderClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void SortRows(int column);

    CSortListCtrl m_ctlList;
    CAccessCDS* m_pAccess = nullptr;
    CUserData* m_pUser = nullptr;
    BOOL m_bAscending[ColumnCount] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
    CArray<CUserPropInfoItemData> m_items;
};
