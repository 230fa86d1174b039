#pragma once
// CFontDialog: the font dialog over QFontDialog, for a font given as face, size in tenths of a
// point, weight (400 normal, 700 bold), italic and underline.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/uidefs.h"

class CWnd;

struct FontChoice {
    CString face;
    int sizeTenths = 0;
    int weight = 400;
    BOOL italic = FALSE;
    BOOL underline = FALSE;
};

class CFontDialog {
public:
    explicit CFontDialog(const FontChoice& initial, CWnd* parent = nullptr) : m_font(initial), m_parent(parent) {}
    // IDOK with the chosen font, or IDCANCEL.
    INT_PTR DoModal();
    const FontChoice& Chosen() const { return m_font; }

private:
    FontChoice m_font;
    CWnd* m_parent;
};
