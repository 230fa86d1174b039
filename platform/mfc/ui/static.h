#pragma once
// CStatic: a label (QLabel) showing text, an icon or a bitmap.
#include "platform/mfc/ui/wnd.h"

class QLabel;

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return m_icon; }
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }
    QLabel* Label() const;

private:
    HICON m_icon = nullptr;
    HBITMAP m_bitmap = nullptr;
};
