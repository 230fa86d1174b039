/*
 * Runs the wizard that collects the settings for new fax channels and turns them into a record.
 * Run shows six pages, each given this object, and reports whether the user finished. GetNextPage
 * and GetBackPage choose the way around the default number page from NumbersChoice, and
 * ChannelTemplate uses the same choice to decide which number field to fill.
 */
#include "fax/faxchannelwizard.h"

#include "console/actctxguard.h"
#include "console/consoleids.h"
#include "console/propertysheetenh.h"
#include "fax/faxchannelwizardcountpage.h"
#include "fax/faxchannelwizarddefaultnumberpage.h"
#include "fax/faxchannelwizardmodepage.h"
#include "fax/faxchannelwizardnumberspage.h"
#include "fax/faxchannelwizardstationidpage.h"
#include "fax/faxchannelwizardwelcomepage.h"
#include "fax/faxids.h"
#include "platform/res/resourcelibrary.h"

#include <QPixmap>

namespace {
constexpr int kWizardChoiceDefault = 1;
} // namespace

bool CFaxChannelWizard::Run()
{
    // Declared before the sheet, which receives their addresses; they must live until DoModal has
    // returned. A bitmap that could not be loaded is passed as null.
    QPixmap watermark, header;
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
    CPropertySheetEnh sheet(IDS_FAX_WIZARD_CAPTION, nullptr, 0, watermark.isNull() ? nullptr : &watermark, nullptr,
                            header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    CFaxChannelWizardWelcomePage welcome(this);
    CFaxChannelWizardModePage mode(this);
    CFaxChannelWizardStationIdPage station(this);
    CFaxChannelWizardNumbersPage numbers(this);
    CFaxChannelWizardDefaultNumberPage defaultNumber(this);
    CFaxChannelWizardCountPage count(this);
    // The order of adding is the order of the pages in the sheet.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&welcome, &mode, &station, &numbers, &defaultNumber, &count})
        sheet.AddPage(page);
    CActCtxGuard guard(nullptr);
    // Any other way of closing the wizard counts as not finished.
    return sheet.DoModal() == ID_WIZFINISH;
}

FaxChannelRecord CFaxChannelWizard::ChannelTemplate() const
{
    FaxChannelRecord r;
    r.SendMode = m_values.Send ? TRUE : FALSE;
    r.ReceiveMode = m_values.Receive ? TRUE : FALSE;
    r.StationID = m_values.StationID;
    // Only the chosen number field is filled; the other, like the name and the ID, keeps the
    // record's initial value.
    if (m_values.NumbersChoice == kWizardChoiceDefault) {
        r.ReservationMode = 0;
        r.DefaultNumbers = m_values.DefaultNumber;
    } else {
        r.ReservationMode = FAX_RESERVATION_RESERVED;
        r.ReservedNumbers = m_values.ReservedNumbers;
    }
    return r;
}

UINT CFaxChannelWizard::GetNextPage(UINT page) const
{
    // Only the numbers page branches; 0 means no special target. With choice 1 the way is numbers,
    // default, count; with any other it is numbers, count.
    if (page != IDD_FAX_WIZARD_NUMBERS)
        return 0;
    return m_values.NumbersChoice == kWizardChoiceDefault ? IDD_FAX_WIZARD_DEFAULT : IDD_FAX_WIZARD_COUNT;
}

UINT CFaxChannelWizard::GetBackPage(UINT page) const
{
    // Mirrors GetNextPage, so going back from the count page does not land on a default number
    // page that was skipped. Both must change together.
    if (page != IDD_FAX_WIZARD_COUNT)
        return 0;
    return m_values.NumbersChoice == kWizardChoiceDefault ? IDD_FAX_WIZARD_DEFAULT : IDD_FAX_WIZARD_NUMBERS;
}
