// The yardsticks of startup_bench: a bare QMainWindow to its first paint, or with --furnished one
// with the kinds of parts the console's window has (a menu bar, a toolbar, a tree, a status bar).
#include "platform/mmc/paintwatch.h"
#include "startupreport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1000, 640);
    if (QApplication::arguments().contains(QStringLiteral("--furnished"))) {
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window.addToolBar(QStringLiteral("Standard"))->addAction(QStringLiteral("Refresh"));
        window.setCentralWidget(new QTreeView);
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    }
    window.show();
    CPaintWatch::AfterNextPaint(&window, [] {
        ReportStartup("painted");
        QApplication::exit(0);
    });
    return app.exec();
}
