/*
 * Styles the Qt widget behind a page control with the title font or the style's information icon.
 * A null widget, or for the icon one that is not a QLabel, is left unchanged.
 */
#include "users/expuserpagelook.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QStyle>

namespace {
constexpr int kTitlePoints = 12;
constexpr int kIconPixels = 32;
} // namespace

void ExpUserPageLook::SetTitleFont(QWidget* title)
{
    if (title)
        title->setFont(QFont(QStringLiteral("Verdana"), kTitlePoints, QFont::Bold));
}

void ExpUserPageLook::SetInformationIcon(QWidget* label)
{
    if (auto* l = qobject_cast<QLabel*>(label))
        l->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconPixels));
}
