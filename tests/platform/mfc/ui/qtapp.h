#pragma once
// One QApplication for a test program, made on first use.
#include <QApplication>

inline QApplication* EnsureQtApp()
{
    static int argc = 1;
    static char name[] = "quadrel-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}
