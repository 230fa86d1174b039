/*
 * Adds two decisions to the property sheet: whether a request to make Cancel the default button is
 * dropped, and whether Finish may close the wizard.
 */
#include "console/propertysheetenh.h"

BEGIN_MESSAGE_MAP(CPropertySheetEnh, CPropertySheet)
    ON_MESSAGE(DM_SETDEFID, &CPropertySheetEnh::OnSetDefID)
END_MESSAGE_MAP()

CPropertySheetEnh::CPropertySheetEnh(UINT captionId, CWnd* parent, UINT firstPage, HBITMAP watermark,
                                     HPALETTE palette, HBITMAP header)
    : CPropertySheet(captionId, parent, firstPage, watermark, palette, header)
{
}

CPropertySheetEnh::CPropertySheetEnh(LPCTSTR caption, CWnd* parent, UINT firstPage, HBITMAP watermark,
                                     HPALETTE palette, HBITMAP header)
    : CPropertySheet(caption, parent, firstPage, watermark, palette, header)
{
}

LRESULT CPropertySheetEnh::OnSetDefID(WPARAM wParam, LPARAM lParam)
{
    // TRUE without passing the message on leaves the present default button in place.
    if (m_bKeepCancelFromDefault && wParam == IDCANCEL)
        return TRUE;
    return CPropertySheet::DefWindowProc(DM_SETDEFID, wParam, lParam);
}

BOOL CPropertySheetEnh::OnWizardFinishing()
{
    // Without a write set, Finish closes the wizard at once.
    return !m_finishWrite || m_finishWrite() ? TRUE : FALSE;
}
