#pragma once
// CTrunkGroupPropRoutingRecordsPage: the routing records of a trunk group as a sortable list.
// Records are added and edited in the routing-record sheet (a record equal to another of the list
// is refused) and marked deleted; new ones carry temporary IDs below 0 until the group is saved.
#include "console/controls/sortlistctrl.h"
#include "console/recordpage.h"
#include "store/trunkrecords.h"
#include "trunks/routingtabletexts.h"

class CAccessCDS;

class CTrunkGroupPropRoutingRecordsPage : public CRecordPage<TrunkGroupRecord> {
public:
    CTrunkGroupPropRoutingRecordsPage();
    void LoadFromRecord(const TrunkGroupRecord& record, CAccessCDS* access);
    bool SaveToRecord(TrunkGroupRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;

    // What the buttons do (also for tests, which run the routing-record sheet through the modal hook).
    void AddRecord();
    void EditRecord();
    void DeleteRecords();
    // Sorts by the column: a new column ascending, the same one again the other way.
    void SortByColumn(int column);
    const std::vector<RoutingRecord>& Records() const { return m_values.RoutedNumbers; }
    CSortListCtrl& List() { return m_list; }
    // The records as stored after a save: the list shows them, nothing counts as changed.
    void ReplaceRecords(const std::vector<RoutingRecord>& records);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    RoutingRecord* RecordOf(int id);
    void WriteRow(int row, const RoutingRecord& record);
    void Sort();
    void FillRows();
    void UpdateButtons();
    int FirstSelectedRow() const;

    CSortListCtrl m_list;
    CAccessCDS* m_access = nullptr;
    CRoutingTableTexts m_texts;
    int m_nextTemporaryId = 0;
    int m_sortColumn = 0;
    BOOL m_ascending = TRUE;
};
