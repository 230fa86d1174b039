/*
 * Edits a trunk's basic fields and opens the group it belongs to. The page keeps its own copy of
 * the group, which is filled on the first opening and reused afterwards. Accepting the group sheet
 * updates the trunk's record at once but only marks the group as changed; the owner fetches it
 * with GetGroupRecord and reports back through GroupSaved.
 */
#include "trunks/trunkpropgeneralpage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkgrouppropsheet.h"
#include "trunks/trunkids.h"

CTrunkPropGeneralPage::CTrunkPropGeneralPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_GENERAL)
{
    m_table.Text(IDC_TRUNK_NAME, &TrunkRecord::Name, "Name", kTrunkNameMax)
        .Text(IDC_TRUNK_DESCRIPTION, &TrunkRecord::Description, "Description", kTrunkDescriptionMax)
        .Text(IDC_TRUNK_HOST, &TrunkRecord::Host, "Host", kTrunkHostMax)
        .Check(IDC_TRUNK_ENABLED, &TrunkRecord::Enabled, "Enabled");
    DeclareDialogButtons({IDC_TRUNK_GROUP_OPEN});
}

void CTrunkPropGeneralPage::LoadFromRecord(TrunkRecord* record, const CString& kindName, const CString& groupName,
                                           CAccessCDS* access, BOOL locationFixed)
{
    // The pointer is kept and OpenGroup writes through it, so the record must outlive its use
    // here.
    m_record = record;
    m_kindName = kindName;
    m_groupName = groupName;
    m_access = access;
    m_locationFixed = locationFixed;
    if (record)
        Load(*record);
}

BOOL CTrunkPropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<TrunkRecord>::OnInitDialog();
    SetDlgItemText(IDC_TRUNK_KIND, m_kindName.GetString());
    SetDlgItemText(IDC_TRUNK_GROUP_NAME, m_groupName.GetString());
    DisableOkWithoutChangeRight(this, m_access);
    return result;
}

void CTrunkPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    // The exchange comes first because the check for blanks reads the name from m_values.
    CRecordPage<TrunkRecord>::DoDataExchange(pDX);
    // The name is stored as typed, but blanks alone name nothing.
    if (pDX->m_bSaveAndValidate && m_values.Name.q().trimmed().isEmpty())
        RefuseInput(pDX, IDC_TRUNK_NAME, IDS_TRUNK_NAME_MISSING);
}

BOOL CTrunkPropGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<TrunkRecord>::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_TRUNK_GROUP_OPEN)
        OpenGroup();
    return handled;
}

void CTrunkPropGeneralPage::GroupSaved(const TrunkGroupRecord* stored)
{
    m_groupChanged = FALSE;
    if (stored)
        m_group = *stored;
    else
        m_groupLoaded = FALSE;
}

void CTrunkPropGeneralPage::OpenGroup()
{
    if (!m_record)
        return;
    // Typed input is taken over before the group opens; if it is refused, the group stays closed.
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return;
    // Only the key, type and name are known from the trunk; the sheet gets m_groupLoaded as false
    // and reads the rest.
    if (!m_groupLoaded) {
        m_group.PortBundleID = m_record->PortBundleID;
        m_group.PortBundleType = m_record->PortBundleType;
        m_group.Name = m_record->PortBundleName;
    }
    CTrunkGroupPropSheet sheet(IDS_TRUNK_GROUP_SHEET, GetSheet(), &m_group, m_access, m_groupLoaded, m_locationFixed);
    // A group the store cannot read shows why and stays as it was: it is not saved with the trunk.
    if (sheet.ReadFailed()) {
        sheet.DoModal();
        return;
    }
    // Set before the sheet runs, so that a cancelled sheet does not cause another read next time.
    m_groupLoaded = TRUE;
    if (sheet.DoModal() != IDOK)
        return;
    m_groupName = m_group.Name;
    m_record->PortBundleName = m_groupName;
    m_record->ProviderSettingsName = m_group.ProviderSettingsName;
    m_groupChanged = TRUE;
    if (GetSafeHwnd())
        SetDlgItemText(IDC_TRUNK_GROUP_NAME, m_groupName.GetString());
    SetModified(TRUE);
}
