#pragma once
// What the host tests of trunks and routing do with the console: select a child of the server
// node, open the properties of the selection and find the sheet window, and read or pick its tabs.
#include "platform/mmc/consolehost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QTabBar>

namespace ConsoleSheetSteps {

// The server's child of that name, selected; 0 when there is none.
inline HSCOPEITEM SelectChild(CConsoleHost* host, HSCOPEITEM server, const QString& name)
{
    HSCOPEITEM found = 0;
    for (HSCOPEITEM child : host->ChildItems(server))
        if (host->ScopeText(child) == name)
            found = child;
    if (found) {
        host->SelectScopeItem(found);
        QApplication::processEvents();
    }
    return found;
}

// Runs Properties on the current selection; the sheet window it opened, or null.
inline QWidget* OpenProperties(CConsoleHost* host)
{
    const QWidgetList shown = QApplication::topLevelWidgets();
    const QSet<QWidget*> before(shown.begin(), shown.end());
    if (!host->RunVerb(MMC_VERB_PROPERTIES))
        return nullptr;
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && w->findChild<QAbstractButton*>(QStringLiteral("sheetApply")))
            return w;
    return nullptr;
}

inline QStringList Tabs(QWidget* sheet)
{
    QStringList tabs;
    if (auto* bar = sheet->findChild<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            tabs << bar->tabText(i);
    return tabs;
}

// As a click on the page's tab: a page is made when it is first shown.
inline void ShowTab(QWidget* sheet, const QString& tab)
{
    if (auto* bar = sheet->findChild<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == tab)
                bar->setCurrentIndex(i);
    QApplication::processEvents();
}

} // namespace ConsoleSheetSteps
