/*
 * Gives a wizard-97 property sheet its watermark and header bitmaps, loaded once and shared by all
 * sheets.
 */
#include "console/wizardsheet.h"

#include "console/consoleids.h"
#include "platform/res/resourcelibrary.h"

CWizardSheet::Bitmaps::Bitmaps()
{
    // Without a resource library both bitmaps stay null, and the constructor then passes null
    // pointers to the base.
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
}

CWizardSheet::Bitmaps& CWizardSheet::Current()
{
    // Static, so the pointers handed to a sheet outlive it.
    static Bitmaps bitmaps;
    return bitmaps;
}

CWizardSheet::CWizardSheet(UINT captionId)
    : CPropertySheetEnh(captionId, nullptr, 0, Current().watermark.isNull() ? nullptr : &Current().watermark, nullptr,
                        Current().header.isNull() ? nullptr : &Current().header)
{
    m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
}
