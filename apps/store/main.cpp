// quadrel-store: command line set-up of the stores the console administers.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include "platform/win/registry.h"
#include "storetool.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quadrel-store"));
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    // A registry file that cannot be read is never written over; on request it is moved aside.
    const bool afresh = args.removeAll(QStringLiteral("--start-registry-afresh")) > 0;
    for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        const QString damage = RegGetHiveDamage(hive);
        if (damage.isEmpty()) continue;
        QString keptAs;
        if (!afresh)
            err << "quadrel-store: " << damage << " It is left as it is, and nothing is written to it; to keep it "
                << "under a new name and start with an empty file, run the command again with --start-registry-afresh.\n";
        else if (RegStartHiveAfresh(hive, &keptAs) == ERROR_SUCCESS)
            err << "quadrel-store: " << damage << " It was kept as " << keptAs << "; the registry starts afresh.\n";
        else
            err << "quadrel-store: " << damage << " It could not be moved aside.\n";
        err.flush();
    }
    CStoreTool tool(out, err);
    return tool.Run(args);
}
