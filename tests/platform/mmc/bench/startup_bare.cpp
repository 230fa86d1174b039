// The yardstick of startup_bench: a bare QMainWindow to its first paint.
#include "platform/mmc/paintwatch.h"
#include "startupreport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1000, 640);
    window.show();
    CPaintWatch::AfterNextPaint(&window, [] {
        ReportStartup("painted");
        QApplication::exit(0);
    });
    return app.exec();
}
