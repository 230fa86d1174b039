#include "platform/mmc/consolestyle.h"

#include "platform/mmc/deferrediconengine.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QStyleOption>
#include <algorithm>
#include <optional>

CConsoleStyle::CConsoleStyle(QStyle* base) : QProxyStyle(base) {}

void CConsoleStyle::Install()
{
    if (qobject_cast<CConsoleStyle*>(QApplication::style())) return;
    // The raster painter hands large fills to the global thread pool, which at the first paint of
    // a large window starts a thread (and a heap) per core only to wait for them. One helper
    // thread paints as fast for a console's window; nothing else of ours uses the pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The proxy takes the current style as its base (and owns it from now on).
    QApplication::setStyle(new CConsoleStyle(QApplication::style()));
}

QIcon CConsoleStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const bool extension = standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton;
    if (!extension || (option && option->type != QStyleOption::SO_Default))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Kept for later: the option as it is now; the base style, the widget and the option's object
    // may be gone by the time the icon is drawn.
    std::optional<QStyleOption> kept;
    if (option) kept = *option;
    return QIcon(new CDeferredIconEngine([base = QPointer<QStyle>(baseStyle()), standardIcon, kept,
                                          object = QPointer<QObject>(option ? option->styleObject : nullptr),
                                          widget = QPointer<const QWidget>(widget)]() mutable {
        QStyle* style = base ? base.data() : QApplication::style();
        if (!style) return QIcon();
        if (kept) kept->styleObject = object.data();
        return style->standardIcon(standardIcon, kept ? &*kept : nullptr, widget);
    }));
}

void CConsoleStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // The Fusion style's bar is the same all along it (its shading across, its lines along): a
    // piece of it, tiled, is the bar. Any other style draws its bar itself.
    // Scaled (a device pixel ratio other than 1) the pieces would not meet as the style's lines do.
    const auto* bar = element == CE_ToolBar ? qstyleoption_cast<const QStyleOptionToolBar*>(option) : nullptr;
    if (!bar || !painter || !painter->device() || painter->device()->devicePixelRatioF() != 1.0 || bar->rect.isEmpty() ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    constexpr int kPiece = 8;
    const bool horizontal = bar->state & State_Horizontal;
    QStyleOptionToolBar piece = *bar;
    piece.rect = horizontal ? QRect(0, 0, kPiece, bar->rect.height()) : QRect(0, 0, bar->rect.width(), kPiece);
    QPixmap strip(piece.rect.size());
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        QProxyStyle::drawControl(element, &piece, &p, widget);
    }
    // In bands of a few rows: a fill of many rows would go to the helper thread again.
    constexpr int kBand = 48;
    for (int top = bar->rect.top(); top <= bar->rect.bottom(); top += kBand) {
        const QRect band(bar->rect.left(), top, bar->rect.width(), std::min(kBand, bar->rect.bottom() + 1 - top));
        painter->drawTiledPixmap(band, strip, QPointF(0, horizontal ? top - bar->rect.top() : (top - bar->rect.top()) % kPiece));
    }
}
