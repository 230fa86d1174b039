/*
 * Edits a trunk's SIP addresses as ranges, with the user part in HeadNumber and the domain in
 * Realm. The base class runs the list and calls the overrides here for row texts, titles and the
 * dialog.
 */
#include "trunks/trunkpropurispage.h"

#include "trunks/addsipuridlg.h"
#include "trunks/trunkids.h"

CTrunkPropURIsPage::CTrunkPropURIsPage()
    : CTrunkRangesPage(IDD_TRUNK_URIS, NUMBER_RANGE_SIP, {IDC_TRUNK_URIS, IDC_TRUNK_URI_ADD, IDC_TRUNK_URI_EDIT, IDC_TRUNK_URI_DELETE})
{
}

bool CTrunkPropURIsPage::SaveToRecord(TrunkRecord& record)
{
    if (!Save(record))
        return false;
    // Saving twice into one record would double these ranges, unless the numbers page replaces the
    // list in between.
    record.NumberRanges.insert(record.NumberRanges.end(), m_ranges.begin(), m_ranges.end());
    return true;
}

std::vector<CString> CTrunkPropURIsPage::RowTexts(const NumberRangeRecord& range) const
{
    // Same order as ColumnTitles.
    return {range.HeadNumber, range.Realm};
}

std::vector<UINT> CTrunkPropURIsPage::ColumnTitles() const
{
    return {IDS_COLUMN_URI_USER, IDS_COLUMN_URI_DOMAIN};
}

bool CTrunkPropURIsPage::AskRange(const NumberRangeRecord* preset, NumberRangeRecord* out, bool* unchanged)
{
    CAddSipUriDlg dialog(this);
    if (preset) {
        dialog.m_user = preset->HeadNumber;
        dialog.m_domain = preset->Realm;
    }
    // Holds the values before the dialog, to detect an OK without a change.
    const CString was[] = {dialog.m_user, dialog.m_domain};
    if (dialog.DoModal() != IDOK)
        return false;
    *unchanged = was[0] == dialog.m_user && was[1] == dialog.m_domain;
    out->HeadNumber = dialog.m_user;
    out->Realm = dialog.m_domain;
    return true;
}
