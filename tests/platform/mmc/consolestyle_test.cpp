/*
 * Checks that the console's style is installed once, as a proxy over the style the application
 * had, and that its icons look the same as the base style's. The tests install the style
 * themselves, since a repeated install changes nothing, and reach the proxy through
 * QApplication::style(). Icons are compared as rendered images. The style stays in the application
 * afterwards, so a test here may not assume that it starts without it.
 */
#include "platform/mmc/consolestyle.h"
#include "tests/fixtures/widgetsapp.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleOption>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// QIcon has no equality operator, so icons are compared by the pixels they render at 16.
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
    // If another test in this process installed the style first, before is already the console
    // style and Install leaves it alone, so there is no foreign base to compare with.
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
        // Without this, two empty pictures would compare equal and the case would prove nothing.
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
    // Copied while the bar lives but first drawn after bar.reset(), so drawing may not reach back
    // to the button.
    const QIcon icon = arrow->icon();
    QStyleOption option;
    // Must run before the reset, as it reads the direction, palette and state from the button.
    option.initFrom(arrow);
    const QImage expected = Picture(proxy->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option));
    bar.reset();
    EXPECT_EQ(Picture(icon), expected);

    QMenuBar menuBar;
    menuBar.addMenu(QStringLiteral("&File"));
    menuBar.resize(400, 30);
    EXPECT_FALSE(menuBar.grab().isNull());
}
