#include "directory/phonebookwizardsheet.h"

#include "console/consoleids.h"
#include "platform/res/resourcelibrary.h"

CPhonebookWizardSheet::Bitmaps::Bitmaps()
{
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
}

CPhonebookWizardSheet::Bitmaps& CPhonebookWizardSheet::Current()
{
    static Bitmaps bitmaps;
    return bitmaps;
}

CPhonebookWizardSheet::CPhonebookWizardSheet(UINT captionId)
    : CPropertySheetEnh(captionId, nullptr, 0, Current().watermark.isNull() ? nullptr : &Current().watermark, nullptr,
                        Current().header.isNull() ? nullptr : &Current().header)
{
    m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    m_bKeepCancelFromDefault = TRUE;
}
