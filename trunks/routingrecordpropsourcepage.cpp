/*
 * Edits which callers a record is limited to: a source number, a user, a group and a location,
 * each with a check box of its own. Initialise derives the boxes from the record, and Store lets
 * the boxes decide which values are written. OnInitDialog fills the three combo boxes by ID before
 * values are shown in them. OnCommand keeps the user box apart from the group and location boxes,
 * then ApplyEnableRule brings the controls in line.
 */
#include "trunks/routingrecordpropsourcepage.h"

#include "console/controls/listhelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "store/accesscds.h"
#include "trunks/trunkids.h"

CRoutingRecordPropSourcePage::CRoutingRecordPropSourcePage() : CRecordPage<RoutingSourceValues>(IDD_ROUTING_SOURCE)
{
    // The three parties are exchanged as item data, so the values hold IDs and not the texts
    // shown.
    m_table.Check(IDC_ROUTING_SOURCE_CHECK, &RoutingSourceValues::SourceCheck, "SourceCheck")
        .Text(IDC_ROUTING_SOURCE_TEXT, &RoutingSourceValues::SourceText, "SourceText", kRoutingSourceMax)
        .Check(IDC_ROUTING_USER_CHECK, &RoutingSourceValues::UserCheck, "UserCheck")
        .Field<int>(IDC_ROUTING_USER, &RoutingSourceValues::UserID, "UserID", &DDX_CBItemData)
        .Check(IDC_ROUTING_GROUP_CHECK, &RoutingSourceValues::GroupCheck, "GroupCheck")
        .Field<int>(IDC_ROUTING_GROUP, &RoutingSourceValues::GroupID, "GroupID", &DDX_CBItemData)
        .Check(IDC_ROUTING_LOCATION_CHECK, &RoutingSourceValues::LocationCheck, "LocationCheck")
        .Field<int>(IDC_ROUTING_LOCATION, &RoutingSourceValues::LocationID, "LocationID", &DDX_CBItemData);
}

void CRoutingRecordPropSourcePage::Initialise(const RoutingRecord* record, CAccessCDS* access)
{
    m_access = access;
    RoutingSourceValues v;
    if (record) {
        v.SourceCheck = record->SourceNumberRestriction.IsEmpty() ? 0 : 1;
        v.SourceText = record->SourceNumberRestriction;
        // An ID above 0 means a restriction. A user ID of 7 ticks the box and selects entry 7; 0
        // leaves the box clear.
        v.UserCheck = record->UserRestriction > 0 ? 1 : 0;
        v.UserID = record->UserRestriction;
        v.GroupCheck = record->GroupRestriction > 0 ? 1 : 0;
        v.GroupID = record->GroupRestriction;
        v.LocationCheck = record->LocationRestriction > 0 ? 1 : 0;
        v.LocationID = record->LocationRestriction;
    }
    Load(v);
}

void CRoutingRecordPropSourcePage::Store(RoutingRecord* record) const
{
    if (!record)
        return;
    const RoutingSourceValues& v = Values();
    record->SourceNumberRestriction = v.SourceCheck ? v.SourceText : CString();
    // The box wins over the selection: user 12 with the box clear is stored as 0, no restriction.
    // The source number works the same way with an empty text.
    record->UserRestriction = v.UserCheck ? v.UserID : 0;
    record->GroupRestriction = v.GroupCheck ? v.GroupID : 0;
    record->LocationRestriction = v.LocationCheck ? v.LocationID : 0;
}

BOOL CRoutingRecordPropSourcePage::OnInitDialog()
{
    if (m_access) {
        // Pairs each value list with the combo box it fills. Without access the boxes stay empty.
        for (const auto& [list, id] : {std::pair{kUserList, IDC_ROUTING_USER}, std::pair{kGroupList, IDC_ROUTING_GROUP},
                                       std::pair{kLocationList, IDC_ROUTING_LOCATION}}) {
            ValueListMap items;
            m_access->GetValueListMap(&items, list);
            CComboBox combo;
            // A control that is not there is skipped, and the other lists are still filled.
            if (!combo.Attach(GetDlgItemWidget(id)))
                continue;
            // The map's key becomes the item data that the exchange later reads back as the ID.
            for (const auto& [key, item] : items)
                combo.SetItemData(combo.AddString(item.Text), static_cast<DWORD_PTR>(key));
            combo.Detach();
        }
    }
    const BOOL result = CRecordPage<RoutingSourceValues>::OnInitDialog();
    // A party without a selection shows the first entry, ready to be chosen.
    for (int id : {IDC_ROUTING_USER, IDC_ROUTING_GROUP, IDC_ROUTING_LOCATION}) {
        CComboBox combo;
        if (combo.Attach(GetDlgItemWidget(id))) {
            // Only a box with no selection is touched, so an entry selected from the record stays.
            // While the party's check box is clear, Store writes 0 whatever is selected here.
            if (combo.GetCurSel() < 0 && combo.GetCount() > 0)
                combo.SetCurSel(0);
            combo.Detach();
        }
    }
    ApplyEnableRule();
    return result;
}

BOOL CRoutingRecordPropSourcePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<RoutingSourceValues>::OnCommand(wParam, lParam);
    // Other notifications, such as typing or a change of selection, do not affect the boxes.
    if (HIWORD(wParam) != BN_CLICKED)
        return handled;
    const int id = LOWORD(wParam);
    // A user restriction excludes group and location; those two may go together.
    if (id == IDC_ROUTING_USER_CHECK && IsDlgButtonChecked(id)) {
        // Only ticking clears the opposite boxes; clearing a box leaves the others as they are.
        // Ticking the user box with group and location set leaves the user alone.
        CheckDlgButton(IDC_ROUTING_GROUP_CHECK, 0);
        CheckDlgButton(IDC_ROUTING_LOCATION_CHECK, 0);
    } else if ((id == IDC_ROUTING_GROUP_CHECK || id == IDC_ROUTING_LOCATION_CHECK) && IsDlgButtonChecked(id)) {
        // Group and location do not clear each other here, so both may stay ticked.
        CheckDlgButton(IDC_ROUTING_USER_CHECK, 0);
    }
    if (id == IDC_ROUTING_SOURCE_CHECK || id == IDC_ROUTING_USER_CHECK || id == IDC_ROUTING_GROUP_CHECK ||
        id == IDC_ROUTING_LOCATION_CHECK)
        ApplyEnableRule();
    return handled;
}

void CRoutingRecordPropSourcePage::ApplyEnableRule()
{
    // Each value control follows its own box. After a change by OnCommand this has to run last,
    // since it reads the boxes as they then stand.
    for (auto [check, control] : {std::pair{IDC_ROUTING_SOURCE_CHECK, IDC_ROUTING_SOURCE_TEXT},
                                  std::pair{IDC_ROUTING_USER_CHECK, IDC_ROUTING_USER},
                                  std::pair{IDC_ROUTING_GROUP_CHECK, IDC_ROUTING_GROUP},
                                  std::pair{IDC_ROUTING_LOCATION_CHECK, IDC_ROUTING_LOCATION}})
        if (CWnd* w = GetDlgItem(control))
            w->EnableWindow(IsDlgButtonChecked(check) != 0);
}
