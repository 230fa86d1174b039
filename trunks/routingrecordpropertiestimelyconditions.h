#pragma once
// CRoutingRecordPropertiesTimelyConditions: the days and the time window a routing record applies
// at. Slices the page cannot show (several windows, a day twice) are said to be so and stay as
// they are unless the administrator changes the page's settings.
#include "console/recordpage.h"
#include "store/routingrecords.h"
#include "trunks/routingpagevalues.h"

#include <list>

class CAccessCDS;

class CRoutingRecordPropertiesTimelyConditions : public CRecordPage<RoutingTimeValues> {
public:
    CRoutingRecordPropertiesTimelyConditions();
    void Initialise(const RoutingRecord* record, CAccessCDS* access);
    // Nothing when the page was never shown, or when it could not show the record's slices and
    // nothing was changed on it; else the slices the page shows.
    void Store(RoutingRecord* record) const;
    BOOL OnInitDialog() override;
    // The record's time slices are what the days and the window show; a refusal names them by the days' label.
    int ControlOfList(const QString& field) const override;
    // Whether the slices can be shown as days with one window.
    static bool CanShow(const std::list<TimeSliceRecord>& slices);
    // The page's values for slices it can show.
    static RoutingTimeValues ValuesOf(const std::list<TimeSliceRecord>& slices);
    // The slices of the page's values (every day: days 0 to 6).
    static std::list<TimeSliceRecord> SlicesOf(const RoutingTimeValues& values, int routedNumberId);

protected:
    // An empty or inverted window is refused (00:00 as the end ends the day).
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyEnableRule();
    CAccessCDS* m_access = nullptr;
    bool m_shown = true;
    bool m_initialised = false;
};
