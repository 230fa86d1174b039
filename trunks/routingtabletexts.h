#pragma once
// CRoutingTableTexts: the cell texts of the routing table's rows, with the display texts (states,
// day names, the locale's time format) loaded once.
#include "store/routingrecords.h"

#include <QString>

class CRoutingTableTexts {
public:
    CRoutingTableTexts();
    // The text of a column of the row (14 columns; any other column is empty).
    CString Cell(int column, const RoutingTableRow& row) const;
    // "Route" or "Block".
    const CString& AccessText(const RoutingTableRow& row) const { return m_accessText[row.GrantAccess ? 1 : 0]; }

    enum Column {
        ColPriority, ColAccess, ColFilter, ColTrunkGroup, ColEnabled, ColSource, ColUser, ColGroup, ColLocation, ColDays,
        ColWindow, ColPrefix, ColRetries, ColDescription, ColumnCount
    };

private:
    CString m_enabledText[2];
    CString m_accessText[2];
    CString m_dayNames[kRoutingDaysPerWeek];
    QString m_timeFormat;
};
