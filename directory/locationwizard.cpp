/*
 * Runs the new-location wizard over one shared LocationValues. The general, numbers and prefixes
 * pages reach it through the wizard pointer; the time page has no such pointer, so SetRecord loads
 * it and Run copies its zone back after Finish. SetRecord belongs before Run, GetRecord after a
 * Run that returned TRUE.
 */
#include "directory/locationwizard.h"

#include "console/actctxguard.h"
#include "directory/directoryids.h"
#include "directory/locationproptimepage.h"
#include "directory/locationwizardgeneralpage.h"
#include "directory/locationwizardnumberspage.h"
#include "directory/locationwizardpbepage.h"
#include "directory/phonebookwizardsheet.h"

CLocationWizard::CLocationWizard(CAccessCDS* access)
    : m_access(access),
      m_general(std::make_unique<CLocationWizardGeneralPage>(this)),
      m_numbers(std::make_unique<CLocationWizardNumbersPage>(this)),
      m_prefixes(std::make_unique<CLocationWizardPBEPage>(this)),
      m_time(std::make_unique<CLocationPropTimePage>(IDD_LOCATION_WIZARD_TIME, IDS_LW_TIME_TITLE, IDS_LW_TIME_SUBTITLE))
{
}

CLocationWizard::~CLocationWizard() = default;

void CLocationWizard::SetRecord(const LocationRecord& record)
{
    // With 0 as the default's key, FromRecord leaves both default flags off whatever the record's
    // own key is.
    m_values = LocationValues::FromRecord(record, 0);
    m_values.IsDefault = FALSE;
    m_values.LocationID = 0;
    m_time->Load(m_values);
}

BOOL CLocationWizard::Run()
{
    // The directory's wizard sheet: wizard-97 with the watermark and header, Cancel never default.
    CPhonebookWizardSheet sheet(IDS_LOCATION_WIZARD);
    // The sheet gets bare pointers: the wizard owns the pages, and they outlive the sheet, which
    // is local to this call.
    sheet.AddPage(m_general.get());
    sheet.AddPage(m_numbers.get());
    sheet.AddPage(m_prefixes.get());
    sheet.AddPage(m_time.get());
    CActCtxGuard guard(nullptr);
    const BOOL finished = sheet.DoModal() == ID_WIZFINISH;
    if (finished)
        m_values.TimeZoneIndex = m_time->Values().TimeZoneIndex;
    return finished;
}

BOOL CLocationWizard::GetRecord(LocationRecord* record) const
{
    if (!record)
        return FALSE;
    // The trimming works on a copy, so this const method leaves the shared values as the pages
    // left them.
    LocationValues v = m_values;
    for (CString* text : {&v.CountryCode, &v.AreaCode, &v.InternationalCallPrefix, &v.LongDistCallPrefix, &v.PublicAccessPrefixes,
                          &v.UndeliverableCallsNumber})
        text->Trim();
    // With the limit off, ToRecord writes -1: a limit of 10 taken over through SetRecord does not
    // reach the new location.
    v.LimitOn = FALSE;
    v.ToRecord(record);
    return TRUE;
}
