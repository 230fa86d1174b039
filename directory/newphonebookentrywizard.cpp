#include "directory/newphonebookentrywizard.h"

#include "console/actctxguard.h"
#include "console/consoleids.h"
#include "console/controls/newphonebookentrydialog.h"
#include "console/propertysheetenh.h"
#include "directory/directoryids.h"
#include "platform/res/resourcelibrary.h"

#include <QPixmap>

BOOL RunNewPhonebookEntryWizard(PhonebookRecord* record, CAccessCDS* access)
{
    if (!record || !access)
        return FALSE;
    CResourceLibrary* library = CResourceLibrary::Current();
    QPixmap watermark = library ? library->LoadBitmap(IDB_WIZARD_WATERMARK) : QPixmap();
    QPixmap header = library ? library->LoadBitmap(IDB_WIZARD_HEADER) : QPixmap();
    CPropertySheetEnh sheet(IDS_PHONEBOOK_NEW_ENTRY, nullptr, 0, watermark.isNull() ? nullptr : &watermark, nullptr,
                            header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    sheet.m_bKeepCancelFromDefault = TRUE;
    CNewPhonebookEntryDialog page;
    sheet.AddPage(&page);
    CActCtxGuard guard(nullptr);
    if (sheet.DoModal() != ID_WIZFINISH)
        return FALSE;
    page.AllocPhonebookEntryBuffers(record);
    return TRUE;
}
