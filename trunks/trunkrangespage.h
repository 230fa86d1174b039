#pragma once
// CTrunkRangesPage: what the numbers page and the SIP-address page of a trunk share: a list of the
// trunk's ranges of one number type, added and edited in a dialog, with temporary IDs below 0 for
// new ranges and Deleted marks for removed stored ones. After a save the page takes the ranges as
// the store holds them, so a second save sends nothing twice.
#include "console/recordpage.h"
#include "platform/mfc/ui/listctrl.h"
#include "store/trunkrecords.h"

#include <vector>

class CAccessCDS;

class CTrunkRangesPage : public CRecordPage<TrunkRecord> {
public:
    BOOL OnInitDialog() override;

    void AddRange();
    void EditRange();
    void DeleteRanges();
    // The stored ranges after a save (their keys, no Deleted ones); the list shows them.
    void ReplaceRanges(const std::vector<NumberRangeRecord>& stored);
    // The page's ranges of its type, Deleted ones included, in list order.
    const std::vector<NumberRangeRecord>& Ranges() const { return m_ranges; }
    CListCtrl& List() { return m_list; }

protected:
    struct Controls {
        int list;
        int add;
        int edit;
        int del;
    };
    CTrunkRangesPage(UINT templateId, int numberType, Controls controls);
    void LoadRanges(const TrunkRecord& record, CAccessCDS* access);
    // The texts of a range's row, one per column.
    virtual std::vector<CString> RowTexts(const NumberRangeRecord& range) const = 0;
    virtual std::vector<UINT> ColumnTitles() const = 0;
    // Runs the dialog of the page (preset from `preset` when editing); on OK the new range's texts
    // in *out and whether the dialog's values equal the preset ones in *unchanged.
    virtual bool AskRange(const NumberRangeRecord* preset, NumberRangeRecord* out, bool* unchanged) = 0;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CAccessCDS* m_access = nullptr;
    std::vector<NumberRangeRecord> m_ranges;

private:
    void WriteRow(int row, const NumberRangeRecord& range);
    void FillRows();
    // Out of the page: a new range goes, a stored one is marked Deleted.
    void Drop(int id);
    NumberRangeRecord* RangeOf(int id);
    NumberRangeRecord NewRange(const NumberRangeRecord& texts);

    int m_numberType;
    Controls m_controls;
    CListCtrl m_list;
    int m_nextTempId = 0;
};
