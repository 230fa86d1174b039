#pragma once
// CPropertySheetEnh: the sheet of every wizard (wizard-97 style); it can keep Cancel from becoming
// the default button.
#include "platform/mfc/ui/propertysheet.h"

class CPropertySheetEnh : public CPropertySheet {
public:
    CPropertySheetEnh() = default;
    CPropertySheetEnh(UINT captionId, CWnd* parent, UINT firstPage, HBITMAP watermark, HPALETTE palette,
                      HBITMAP header);
    CPropertySheetEnh(LPCTSTR caption, CWnd* parent, UINT firstPage, HBITMAP watermark, HPALETTE palette,
                      HBITMAP header);
    static const char* GetRuntimeClassName() { return "CPropertySheetEnh"; }

    BOOL m_bKeepCancelFromDefault = FALSE;

protected:
    LRESULT OnSetDefID(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
