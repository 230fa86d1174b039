/*
 * Builds a frameless popup beside a field and keeps it and its field in two process-wide guarded
 * pointers. Show starts by calling Hide, which gives the single-popup rule, and then arranges for
 * Hide to run on timeout or when the field is destroyed. Current and Anchor read the same
 * pointers.
 */
#include "console/controls/hintballoon.h"

#include "console/controls/invalidcolor.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The QPointer becomes null by itself if the popup is deleted elsewhere, so readers never get a
// dangling pointer.
QPointer<QFrame>& popupSlot()
{
    static QPointer<QFrame> popup;
    return popup;
}
QPointer<QWidget>& anchorSlot()
{
    static QPointer<QWidget> anchor;
    return anchor;
}
} // namespace

void CHintBalloon::Show(QWidget* anchor, const QString& title, const QString& text)
{
    // Comes before the null check, so a null anchor still removes the popup now shown.
    Hide();
    if (!anchor)
        return;
    auto* popup = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("hintBalloon"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the activation where it is, so showing the hint does not take the focus from the
    // field.
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setFrameShape(QFrame::Box);
    QPalette pal = popup->palette();
    pal.setColor(QPalette::Window, InvalidFieldColor());
    pal.setColor(QPalette::WindowText, Qt::black);
    popup->setPalette(pal);
    popup->setAutoFillBackground(true);

    auto* row = new QHBoxLayout(popup);
    row->setContentsMargins(8, 6, 10, 6);
    row->setSpacing(8);
    auto* icon = new QLabel(popup);
    const int size = popup->style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(popup->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, popup);
    titleLabel->setObjectName(QStringLiteral("hintTitle"));
    // Characters such as < in the text are shown as they are and not read as markup.
    titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto* textLabel = new QLabel(text, popup);
    textLabel->setObjectName(QStringLiteral("hintText"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setMaximumWidth(360);
    // A wrapping label might settle for a narrow width. A 200-pixel text gets at least 202, while
    // a 500-pixel one gets 360, equal to the maximum, and wraps.
    textLabel->setMinimumWidth(std::min(360, textLabel->fontMetrics().horizontalAdvance(text) + 2));
    if (!title.isEmpty())
        texts->addWidget(titleLabel);
    else
        titleLabel->hide();
    texts->addWidget(textLabel);
    row->addLayout(texts);
    // The size must be settled here because the centring below uses the popup's width.
    popup->adjustSize();

    // Centred on the field, 8 pixels below its lower edge.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() + 8));
    popup->move(below.x() - popup->width() / 2, below.y());
    popup->show();

    popupSlot() = popup;
    anchorSlot() = anchor;
    // With the popup as context, this connection and the timer end when it is deleted, so they
    // can't close a later hint.
    QObject::connect(anchor, &QObject::destroyed, popup, [] { Hide(); });
    QTimer::singleShot(kTimeoutMs, popup, [] { Hide(); });
}

void CHintBalloon::Hide()
{
    if (QFrame* popup = popupSlot().data()) {
        // Cleared first, so a nested Hide finds nothing to do. Deletion is deferred because Hide
        // may run from a callback tied to this popup.
        popupSlot() = nullptr;
        popup->hide();
        popup->deleteLater();
    }
    anchorSlot() = nullptr;
}

QWidget* CHintBalloon::Current()
{
    return popupSlot().data();
}

QWidget* CHintBalloon::Anchor()
{
    return anchorSlot().data();
}
