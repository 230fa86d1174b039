#pragma once
// CPBXServerPhoneController: the phone controller page of the server sheet: the address ranges in
// which the server looks for desk phones, the host serving each, the period between searches, and
// a search started or stopped at once.
#include "console/controls/sortlistctrl.h"
#include "console/recordpage.h"
#include "store/serverrecords.h"

#include <cstdint>
#include <functional>

class CAccessCDS;

// What the page's fields show: the hours and minutes between two searches.
struct PhoneControllerValues {
    int Hours = 1;
    int Minutes = 0;
};

class CPBXServerPhoneController : public CRecordPage<PhoneControllerValues> {
public:
    CPBXServerPhoneController();
    // The page works on the sheet's record: Start and Stop write its start at once and keep what
    // they wrote in it.
    void LoadControllerSettings(PBXPhoneCtrlConfig* config, CAccessCDS* access);
    void SaveControllerSettings(PBXPhoneCtrlConfig* config);
    void OnSheetSaved() override
    {
        CRecordPage<PhoneControllerValues>::OnSheetSaved();
        m_bChanged = FALSE;
    }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    // The start the store keeps is shown by the Start button, the ranges by their list.
    int ControlOfList(const QString& field) const override;

    // FALSE, with the reason shown, when the range is reversed or overlaps a listed one (the row
    // with the old texts is the one being edited).
    BOOL ValidateRange(const CString& begin, const CString& end, const CString& oldBegin, const CString& oldEnd);

    // Seconds since the epoch; tests set their own clock.
    static std::function<std::int64_t()> s_now;
    // The local time 1970-01-10 12:00:00: no search is scheduled.
    static std::int64_t NoStartMarker();

    // Set when the administrator changed something on the page; read by the save.
    BOOL m_bChanged = FALSE;
    BOOL m_bRunning = FALSE;

protected:
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnStart();
    void OnStop();
    void OnListChanged(NMHDR* header, LRESULT* result);
    // The units after the period's edits read as their numbers ask: 1 hour, 2 hours.
    void OnPeriodChanged();
    DECLARE_MESSAGE_MAP()

private:
    void AppendRow(const PBXPhoneCtrlIpAddressRange& range);
    void FitColumns();
    void SetRow(int row, const PBXPhoneCtrlIpAddressRange& range);
    PBXPhoneCtrlIpAddressRange RowRange(int row) const;
    void TakeRows();
    // The period to store: the one read while the hours and minutes it shows as are not edited.
    int PeriodToStore() const;
    bool PeriodEdited() const;
    void UpdateStates();
    int ChosenRow() const;
    bool DiffersFromLoaded() const;
    // Stores that start (the marker: stopped); false after a refusal, which is shown with the
    // failure text and the store's reason.
    bool StoreRun(std::int64_t startTime, UINT failureId);

    CSortListCtrl m_ctlList;
    int m_nControllerId = 0;
    BOOL m_bConfigured = FALSE;
    std::list<PBXPhoneCtrlIpAddressRange> m_ranges;
    PBXPhoneCtrlConfig m_loadedConfig;
    BOOL m_bStandby = FALSE;
    CAccessCDS* m_access = nullptr;
    PBXPhoneCtrlConfig* m_record = nullptr;   // the sheet's, with what it read
};
