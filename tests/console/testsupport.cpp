#include "fakeconsole.h"

#include "platform/mfc/cstring.h"

void InstallTestStrings(const QHash<UINT, QString>& overrides)
{
    CString::SetStringLoader([overrides](UINT id, QString* text) {
        *text = overrides.value(id, QStringLiteral("S%1").arg(id));
        return true;
    });
}

#include <QApplication>

void EnsureTestApplication()
{
    static int argc = 1;
    static char name[] = "qconsole_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

#include <QFile>
#include <gtest/gtest.h>

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(QUADREL_FIXTURES "/console/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
