// The yardstick of startup_bench: a bare QMainWindow to its first paint.
#include "firstpaint.h"

#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1000, 640);
    new FirstPaint(&window);
    window.show();
    return app.exec();
}
