#pragma once
// CPropertySheetEnh: the sheet of every wizard (wizard-97 style); it can keep Cancel from becoming
// the default button, and a wizard's Finish can write while it is open.
#include "platform/mfc/ui/propertysheet.h"

#include <functional>

class CPropertySheetEnh : public CPropertySheet {
public:
    CPropertySheetEnh() = default;
    CPropertySheetEnh(UINT captionId, CWnd* parent, UINT firstPage, HBITMAP watermark, HPALETTE palette,
                      HBITMAP header);
    CPropertySheetEnh(LPCTSTR caption, CWnd* parent, UINT firstPage, HBITMAP watermark, HPALETTE palette,
                      HBITMAP header);
    static const char* GetRuntimeClassName() { return "CPropertySheetEnh"; }

    BOOL m_bKeepCancelFromDefault = FALSE;

    // The wizard's one write, run by Finish once the page accepted it: true closes the wizard;
    // false (the write refused and has said why) keeps it open on its page with the input, so
    // that nothing typed is lost and Finish can be pressed again.
    void SetFinishWrite(std::function<bool()> write) { m_finishWrite = std::move(write); }

protected:
    BOOL OnWizardFinishing() override;
    LRESULT OnSetDefID(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::function<bool()> m_finishWrite;
};
