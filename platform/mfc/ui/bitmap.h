#pragma once
// CBitmap: a bitmap of the resource library (or any pixmap); HBITMAP is the address of its QPixmap.
#include "platform/mfc/ui/uidefs.h"

#include <QPixmap>

class CBitmap {
public:
    BOOL LoadBitmap(UINT id);
    BOOL Attach(const QPixmap& pixmap);
    BOOL DeleteObject();
    HBITMAP GetSafeHandle() const { return m_pixmap.isNull() ? nullptr : const_cast<QPixmap*>(&m_pixmap); }
    operator HBITMAP() const { return GetSafeHandle(); }
    SIZE GetSize() const { return SIZE{m_pixmap.width(), m_pixmap.height()}; }
    const QPixmap& Pixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

// An icon of the resource library; HICON is the address of a QIcon owned by the process-wide cache.
HICON LoadResourceIcon(UINT id);
