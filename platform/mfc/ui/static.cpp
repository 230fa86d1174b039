/*
 * Shows an icon or bitmap in a QLabel, treating the handles as QIcon and QPixmap pointers. Handles
 * are remembered but never deleted here, and the setters return the previous one. Both share the
 * label's single pixmap, so the latest call decides what is seen.
 */
#include "platform/mfc/ui/static.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStyle>

QLabel* CStatic::Label() const
{
    return qobject_cast<QLabel*>(GetWidget());
}

HICON CStatic::SetIcon(HICON icon)
{
    HICON previous = m_icon;
    m_icon = icon;
    if (QLabel* l = Label()) {
        const int size = l->style()->pixelMetric(QStyle::PM_LargeIconSize);
        l->setPixmap(icon ? static_cast<QIcon*>(icon)->pixmap(size, size) : QPixmap());
    }
    return previous;
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    HBITMAP previous = m_bitmap;
    m_bitmap = bitmap;
    if (QLabel* l = Label())
        l->setPixmap(bitmap ? *static_cast<QPixmap*>(bitmap) : QPixmap());
    return previous;
}
