#pragma once
// CFaxSrvPropGeneralPage: the first page of the fax server sheet: how often the fax service scans
// its queue (1 to 100), and the host it runs on.
#include "fax/faxsettingspage.h"

class CFaxSrvPropGeneralPage : public CFaxSettingsPage {
public:
    CFaxSrvPropGeneralPage();
    // host: the fax server's host, empty when the summary could not be read.
    void LoadFromSettings(const FaxServerSettingsRecord& settings, const CString& host, CAccessCDS* access);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The interval as typed: a held value shown as it is stays; another must lie in the range.
    static void DDX_Interval(CDataExchange* pDX, int id, int& value);

    CString m_host;
};
