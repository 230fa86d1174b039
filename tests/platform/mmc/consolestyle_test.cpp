#include "platform/mmc/consolestyle.h"
#include "tests/fixtures/widgetsapp.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleOption>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage Picture(const QIcon& icon) { return icon.pixmap(16).toImage(); }

struct IconCase {
    QStyle::StandardPixmap pixmap;
    bool withOption;
    Qt::LayoutDirection direction;
};
} // namespace

TEST(ConsoleStyle, InstallsOnceOverTheApplicationsStyle)
{
    WidgetsTestApp();
    QStyle* before = QApplication::style();
    CConsoleStyle::Install();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    if (!qobject_cast<CConsoleStyle*>(before)) {
        EXPECT_EQ(proxy->baseStyle(), before);
    }
    CConsoleStyle::Install();
    EXPECT_EQ(QApplication::style(), proxy);
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 1);
}

// Deferred or not, every icon is the base style's picture for the same request (the option's
// direction included).
TEST(ConsoleStyle, IconsAreTheBaseStylesPictures)
{
    WidgetsTestApp();
    CConsoleStyle::Install();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    QStyle* base = proxy->baseStyle();
    const IconCase cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, false, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, true, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, true, Qt::RightToLeft},
        {QStyle::SP_ToolBarVerticalExtensionButton, true, Qt::LeftToRight},
        {QStyle::SP_DialogOpenButton, false, Qt::LeftToRight},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixmap " << c.pixmap << " option " << c.withOption << " direction " << c.direction);
        QStyleOption option;
        option.direction = c.direction;
        const QStyleOption* asked = c.withOption ? &option : nullptr;
        const QIcon icon = proxy->standardIcon(c.pixmap, asked);
        const QImage expected = Picture(base->standardIcon(c.pixmap, asked));
        ASSERT_FALSE(expected.isNull());
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(Picture(icon), expected);
    }
}

// The bars' overflow arrows, made when drawn, outlive the bar that asked for them.
TEST(ConsoleStyle, BarsOverflowArrowOutlivesTheBar)
{
    WidgetsTestApp();
    CConsoleStyle::Install();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    auto bar = std::make_unique<QToolBar>();
    auto* arrow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(arrow, nullptr);
    const QIcon icon = arrow->icon();
    QStyleOption option;
    option.initFrom(arrow);
    const QImage expected = Picture(proxy->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option));
    bar.reset();
    EXPECT_EQ(Picture(icon), expected);

    QMenuBar menuBar;
    menuBar.addMenu(QStringLiteral("&File"));
    menuBar.resize(400, 30);
    EXPECT_FALSE(menuBar.grab().isNull());
}

// A main window's toolbar, drawn from a piece laid along it, is the base style's bar pixel for
// pixel: each side of the window, each place in its row, short and long, with and without a
// device pixel ratio.
TEST(ConsoleStyle, AToolbarIsTheBaseStylesBar)
{
    WidgetsTestApp();
    CConsoleStyle::Install();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    QStyle* base = proxy->baseStyle();
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    struct Case {
        Qt::ToolBarArea area;
        QStyleOptionToolBar::ToolBarPosition line;
        QSize size;
        qreal ratio;
    };
    const Case cases[] = {
        {Qt::TopToolBarArea, QStyleOptionToolBar::OnlyOne, {1000, 30}, 1},
        {Qt::TopToolBarArea, QStyleOptionToolBar::Beginning, {997, 27}, 1},
        {Qt::TopToolBarArea, QStyleOptionToolBar::End, {5, 30}, 1},
        {Qt::TopToolBarArea, QStyleOptionToolBar::Middle, {640, 130}, 1},
        {Qt::TopToolBarArea, QStyleOptionToolBar::Middle, {640, 30}, 2},
        {Qt::BottomToolBarArea, QStyleOptionToolBar::OnlyOne, {800, 31}, 1},
        {Qt::BottomToolBarArea, QStyleOptionToolBar::End, {800, 31}, 1.5},
        {Qt::LeftToolBarArea, QStyleOptionToolBar::OnlyOne, {30, 601}, 1},
        {Qt::RightToolBarArea, QStyleOptionToolBar::Beginning, {29, 333}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " line " << c.line << " " << c.size.width() << "x" << c.size.height() << " ratio "
                                        << c.ratio);
        QStyleOptionToolBar option;
        option.initFrom(bar);
        option.rect = QRect(QPoint(3, 2), c.size);
        option.toolBarArea = c.area;
        option.positionOfLine = c.line;
        option.state = (c.area == Qt::TopToolBarArea || c.area == Qt::BottomToolBarArea) ? QStyle::State_Horizontal : QStyle::State_None;
        const auto draw = [&](const QStyle* style) {
            QImage image((c.size + QSize(6, 4)) * c.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::magenta);
            QPainter painter(&image);
            style->drawControl(QStyle::CE_ToolBar, &option, &painter, bar);
            return image;
        };
        const QImage expected = draw(base);
        EXPECT_EQ(draw(proxy), expected);
    }
}
