/*
 * Runs a wizard of one page that is given the caller's buffer. Success takes both the Finish
 * button and a buffer that is no longer empty.
 */
#include "console/serverselectionwizard.h"

#include "console/actctxguard.h"
#include "console/consoleids.h"
#include "console/coreids.h"
#include "console/getserverpage.h"
#include "console/propertysheetenh.h"
#include "platform/res/resourcelibrary.h"

#include <QPixmap>

BOOL RunServerSelectionWizard(wchar_t* nameBuffer, int capacity)
{
    if (!nameBuffer || capacity <= 0) return FALSE;
    // Emptied first, so that old content cannot pass for a chosen name in the final test.
    nameBuffer[0] = L'\0';
    CResourceLibrary* library = CResourceLibrary::Current();
    QPixmap watermark = library ? library->LoadBitmap(IDB_WIZARD_WATERMARK) : QPixmap();
    QPixmap header = library ? library->LoadBitmap(IDB_WIZARD_HEADER) : QPixmap();
    // The menu text opens a dialog and ends in "..."; the wizard's own title does not.
    CString caption;
    caption.LoadString(IDS_ADD_SERVER);
    caption.TrimRight(L'.');
    // The second trim takes the blank that may have stood before the dots: "Add ..." becomes "Add
    // " and then "Add".
    caption.TrimRight();
    // The sheet gets pointers to the local bitmaps, which are declared before it and so outlive
    // it. A bitmap that could not be loaded is passed as null.
    CPropertySheetEnh sheet(caption.GetString(), nullptr, 0, watermark.isNull() ? nullptr : &watermark, nullptr,
                            header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    sheet.m_bKeepCancelFromDefault = TRUE;
    CGetServerPage page(nameBuffer, capacity);
    sheet.AddPage(&page);
    CActCtxGuard guard(nullptr);
    return sheet.DoModal() == ID_WIZFINISH && nameBuffer[0] != L'\0' ? TRUE : FALSE;
}
