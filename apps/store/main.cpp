// quadrel-store: command line set-up of the stores the console administers.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include "storetool.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quadrel-store"));
    QTextStream out(stdout), err(stderr);
    CStoreTool tool(out, err);
    return tool.Run(app.arguments().mid(1));
}
