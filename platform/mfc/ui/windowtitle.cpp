/*
 * Estimates how wide a window must be to show its whole title and builds that width into the
 * window's layout. FitTitle asks TitleWidth for the number and then picks the means that suits the
 * layout it finds. The title has to be set beforehand, as it is measured once.
 */
#include "platform/mfc/ui/windowtitle.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

namespace qmfc {
namespace {
// What a title bar takes beside the title: the window's icon and its buttons.
constexpr int kTitleButtonsWidth = 120;
} // namespace

int TitleWidth(const QWidget* window)
{
    QString title = window->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && title != program)
        title += QStringLiteral(" \u2014 ") + program;
    // The title is measured in bold, which normally takes more room than the regular face.
    QFont font = window->font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(title) + kTitleButtonsWidth;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Capped at the screen: a title that needs 2500 pixels on a screen with 1920 available gives
    // 1920.
    return screen ? std::min(width, screen->availableGeometry().width()) : width;
}

void FitTitle(QWidget* window)
{
    const int width = TitleWidth(window);
    // A grid gets a spacer of no height in a new row across all its columns, and a vertical box
    // gets a strut. Box margins come on top of the strut, so they are taken off first: a width of
    // 400 with margins of 11 and 11 gives a strut of 378. Other layouts, or none, raise the
    // minimum width.
    QLayout* layout = window->layout();
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    else if (auto* box = qobject_cast<QBoxLayout*>(layout);
             box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop))
        box->addStrut(width - box->contentsMargins().left() - box->contentsMargins().right());
    else
        window->setMinimumWidth(std::max(window->minimumWidth(), width));
}
} // namespace qmfc
