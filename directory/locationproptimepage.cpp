/*
 * Lets the user pick a location's time zone from a combo box, on a property sheet or as a wizard
 * page. Each entry carries its zone index as item data, and the page itself translates between the
 * selected entry and the index in the record.
 */
#include "directory/locationproptimepage.h"

#include "console/util/timezonelist.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

CLocationPropTimePage::CLocationPropTimePage() : CRecordPage<LocationValues>(IDD_LOCATION_TIME)
{
    // The combo is exchanged by the page itself; the table carries the index it sets.
    m_table.Carried(&LocationValues::TimeZoneIndex, "TimeZoneIndex");
}

// The wizard form: it shares the field setup with the sheet form, then sets the page up again with
// its own template and header texts.
CLocationPropTimePage::CLocationPropTimePage(UINT templateId, UINT headerTitleId, UINT headerSubTitleId)
    : CLocationPropTimePage()
{
    Construct(templateId, 0, headerTitleId, headerSubTitleId);
    m_nTemplateId = templateId;
}

BOOL CLocationPropTimePage::OnInitDialog()
{
    // The combo must be filled before the base class call at the end, whose first exchange selects
    // an entry in it.
    m_zones.SubclassDlgItem(IDC_LOCATION_TIME_ZONE, this);
    // A location may have no zone: the first entry says so.
    m_zones.SetItemData(m_zones.AddString(LoadText(IDS_LOCATION_NO_TIME_ZONE).GetString()), static_cast<DWORD_PTR>(-1));
    const CTimeZoneList& zones = CTimeZoneList::Global();
    for (int i = 0; i < zones.GetCount(); ++i)
        m_zones.SetItemData(m_zones.AddString(zones[i].DisplayName.GetString()), static_cast<DWORD_PTR>(i));
    return CRecordPage<LocationValues>::OnInitDialog();
}

void CLocationPropTimePage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<LocationValues>::DoDataExchange(pDX);
    // An exchange before the combo is attached leaves the index as it is.
    if (!m_zones.GetSafeHwnd())
        return;
    if (pDX->m_bSaveAndValidate) {
        const int selected = m_zones.GetCurSel();
        if (selected >= 0)
            m_values.TimeZoneIndex = static_cast<int>(m_zones.GetItemData(selected));
        return;
    }
    // An index that no entry carries falls back to the first row. The value -1 finds the entry
    // without a zone, as the cast to int restores it from the item data.
    int match = 0;
    for (int i = 0; i < m_zones.GetCount(); ++i)
        if (static_cast<int>(m_zones.GetItemData(i)) == m_values.TimeZoneIndex)
            match = i;
    m_zones.SetCurSel(match);
}

BOOL CLocationPropTimePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_LOCATION_TIME_ZONE && HIWORD(wParam) == CBN_SELCHANGE) {
        const int selected = m_zones.GetCurSel();
        // With nothing selected GetCurSel gives -1, and the stored index stays.
        if (selected >= 0)
            m_values.TimeZoneIndex = static_cast<int>(m_zones.GetItemData(selected));
        SetModified(TRUE);
    }
    return CRecordPage<LocationValues>::OnCommand(wParam, lParam);
}

BOOL CLocationPropTimePage::OnSetActive()
{
    const BOOL result = CRecordPage<LocationValues>::OnSetActive();
    CPropertySheet* sheet = GetSheet();
    // Wizard buttons are set only in a wizard, where this page offers Finish.
    if (sheet && sheet->IsWizard())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}
