#pragma once
// CFaxSrvPropJournalPage: the journals of received and sent faxes, when they are printed (daily
// at a time, weekly on a day at a time, or after a number of faxes) and on which printer.
#include "fax/faxprintercombo.h"
#include "fax/faxsettingspage.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/datetimectrl.h"

#include <QTime>

class CFaxSrvPropJournalPage : public CFaxSettingsPage {
public:
    CFaxSrvPropJournalPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // A schedule as it is stored: "HH:MM" (daily), "Day HH:MM" (weekly), a number (type 2).
    struct Schedule {
        QTime time{8, 0};
        int weekday = 0;
        CString number = L"1";
    };
    static Schedule ParseSchedule(int type, const CString& data);
    static CString ScheduleData(int type, const Schedule& schedule, const CString& previous);
    // The time pickers' format: 12 or 24 hours as the locale shows times.
    static CString TimeFormat();

protected:
    void OnLoaded() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ApplyEnabling();

    Schedule m_schedule;
    CFaxPrinterCombo m_printer;
    CDateTimeCtrl m_dailyTime;
    CDateTimeCtrl m_weeklyTime;
    CComboBox m_weekday;
};
