#include "platform/mmc/consolestyle.h"

#include "platform/mmc/deferrediconengine.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QStyleOption>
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
