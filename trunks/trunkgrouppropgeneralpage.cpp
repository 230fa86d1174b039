/*
 * Shows a trunk group's basic fields for editing and refuses a blank name or a malformed access
 * prefix. The table built in the constructor moves the fields between the controls and m_values.
 * LoadFromRecord supplies the values, the kind's name and the store, and has to run before
 * OnInitDialog uses them.
 */
#include "trunks/trunkgrouppropgeneralpage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupPropGeneralPage::CTrunkGroupPropGeneralPage() : CRecordPage<TrunkGroupRecord>(IDD_TG_GENERAL)
{
    m_table.Text(IDC_TG_NAME, &TrunkGroupRecord::Name, "Name", kTrunkGroupNameMax)
        .Text(IDC_TG_DESCRIPTION, &TrunkGroupRecord::Description, "Description", kTrunkGroupDescriptionMax)
        .Check(IDC_TG_RECORDING, &TrunkGroupRecord::EnableCallRecording, "EnableCallRecording")
        .Text(IDC_TG_ACCESS_PREFIX, &TrunkGroupRecord::AccessPrefix, "AccessPrefix", kAccessPrefixMax);
}

void CTrunkGroupPropGeneralPage::LoadFromRecord(const TrunkGroupRecord& record, const CString& kindName, CAccessCDS* access)
{
    m_kindName = kindName;
    m_access = access;
    Load(record);
}

BOOL CTrunkGroupPropGeneralPage::OnInitDialog()
{
    const BOOL result = CRecordPage<TrunkGroupRecord>::OnInitDialog();
    // The kind is display text without a table entry, so the exchange does not read it back.
    SetDlgItemText(IDC_TG_KIND, m_kindName.GetString());
    DisableOkWithoutChangeRight(this, m_access);
    return result;
}

void CTrunkGroupPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    // The base class fills m_values first; the checks below read the new input from there.
    CRecordPage<TrunkGroupRecord>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The name is stored as typed, but blanks alone name nothing.
    if (m_values.Name.q().trimmed().isEmpty())
        RefuseInput(pDX, IDC_TG_NAME, IDS_NAME_MISSING);
    // An empty prefix passes, whereas "##5" is refused because of the second argument.
    if (!IsDialPrefix(m_values.AccessPrefix, true))
        RefuseInput(pDX, IDC_TG_ACCESS_PREFIX, IDS_ACCESS_PREFIX_INVALID);
}
