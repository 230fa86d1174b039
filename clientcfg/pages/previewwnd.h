#pragma once
// CPreviewWnd: shows a skin's preview image, or a short text in its place.
#include "platform/mfc/ui/wnd.h"

#include <QImage>

class CPreviewWnd : public CWnd {
public:
    void SetImage(const QImage& image);
    void SetText(const CString& text);
    void Clear();
    // What is shown: the image (null when a text is shown).
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
