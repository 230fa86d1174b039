/*
 * Puts an image or a text on the window's label and keeps m_image in step, null while a text is
 * shown.
 */
#include "clientcfg/pages/previewwnd.h"

#include <QLabel>
#include <QPixmap>

void CPreviewWnd::SetImage(const QImage& image)
{
    m_image = image;
    if (auto* label = qobject_cast<QLabel*>(GetWidget())) label->setPixmap(QPixmap::fromImage(image));
}

void CPreviewWnd::SetText(const CString& text)
{
    m_image = QImage();
    if (auto* label = qobject_cast<QLabel*>(GetWidget())) label->setText(text.q());
}

void CPreviewWnd::Clear()
{
    SetText(CString());
}
