/*
 * Edits a record's trunk group, description and enabled state. Initialise loads the values,
 * OnInitDialog fetches the trunk groups into m_groups and fills the combo box, and Store looks up
 * the chosen group's name in that same list. The group's ID travels as the combo box's item data,
 * and DoDataExchange refuses to save without one unless the group is locked.
 */
#include "trunks/routingrecordpropgeneralpage.h"

#include "console/controls/listhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "trunks/trunkids.h"

CRoutingRecordPropGeneralPage::CRoutingRecordPropGeneralPage() : CRecordPage<RoutingGeneralValues>(IDD_ROUTING_GENERAL)
{
    m_table.Field<int>(IDC_ROUTING_TRUNK_GROUP, &RoutingGeneralValues::PortBundleID, "PortBundleID", &DDX_CBItemData)
        .Text(IDC_ROUTING_DESCRIPTION, &RoutingGeneralValues::Description, "Description", kRoutingDescriptionMax)
        .Check(IDC_ROUTING_ENABLED, &RoutingGeneralValues::Enabled, "Enabled");
}

void CRoutingRecordPropGeneralPage::Initialise(const RoutingRecord* record, CAccessCDS* access, BOOL lock)
{
    m_access = access;
    m_lock = lock;
    RoutingGeneralValues values;
    if (record) {
        values.PortBundleID = record->PortBundleID;
        values.Description = record->Description;
        values.Enabled = record->Enabled ? 1 : 0;
    }
    Load(values);
}

void CRoutingRecordPropGeneralPage::Store(RoutingRecord* record) const
{
    if (!record)
        return;
    const RoutingGeneralValues& v = Values();
    record->PortBundleID = v.PortBundleID;
    // Cleared first, so an ID that is not in m_groups leaves no name of an earlier group behind.
    record->PortBundleName.Empty();
    for (const TrunkGroupListItem& g : m_groups)
        if (g.PortBundleID == v.PortBundleID) {
            record->PortBundleName = g.Name;
            break;
        }
    record->Description = v.Description;
    record->Enabled = v.Enabled ? TRUE : FALSE;
}

BOOL CRoutingRecordPropGeneralPage::OnInitDialog()
{
    if (m_access) {
        // Without the routing right the sheet's OK button is disabled, while the page can still be
        // read.
        if (!m_access->HasRight(kRoutingRight))
            if (CPropertySheet* sheet = GetSheet())
                if (CWnd* ok = sheet->GetDlgItem(IDOK))
                    ok->EnableWindow(FALSE);
        m_access->GetTrunkGroupList(&m_groups);
    }
    CComboBox combo;
    if (combo.Attach(GetDlgItemWidget(IDC_ROUTING_TRUNK_GROUP))) {
        // Filled before the base call, so the record's ID can be found among the items. The ID is
        // attached at the index AddString returns, which stays right if the box sorts its entries.
        for (const TrunkGroupListItem& g : m_groups)
            combo.SetItemData(combo.AddString(g.Name), static_cast<DWORD_PTR>(g.PortBundleID));
        combo.Detach();
    }
    const BOOL result = CRecordPage<RoutingGeneralValues>::OnInitDialog();
    // A new record starts in the first trunk group; a record whose group is not listed shows none.
    if (Values().PortBundleID < 1 && combo.Attach(GetDlgItemWidget(IDC_ROUTING_TRUNK_GROUP))) {
        // With no groups there is nothing to select, and DoDataExchange then refuses the save of
        // an unlocked record.
        if (combo.GetCount() > 0)
            combo.SetCurSel(0);
        combo.Detach();
    }
    if (CWnd* groups = GetDlgItem(IDC_ROUTING_TRUNK_GROUP))
        groups->EnableWindow(!m_lock);
    return result;
}

void CRoutingRecordPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    // Runs first so that the test below sees the group just read from the control.
    CRecordPage<RoutingGeneralValues>::DoDataExchange(pDX);
    // A record always belongs to a trunk group.
    if (pDX->m_bSaveAndValidate && !m_lock && Values().PortBundleID < 1) {
        // A locked group cannot be changed on the page, so asking for another would leave the user
        // stuck; the test is skipped for it.
        pDX->PrepareCtrl(IDC_ROUTING_TRUNK_GROUP);
        AfxMessageBox(IDS_ROUTING_CHOOSE_TRUNK_GROUP, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
