#pragma once
// The commands of quadrel-store. Each answers 0 on success, 1 on a failure and 2 on a wrong
// command line, with one line on standard error.
#include <QStringList>
#include <QTextStream>

class CStoreTool {
public:
    CStoreTool(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}
    int Run(const QStringList& args);

    static constexpr int ExitOk = 0;
    static constexpr int ExitFailed = 1;
    static constexpr int ExitUsage = 2;

private:
    int Create(const QStringList& args);
    int Upgrade(const QStringList& args);
    int AddAdmin(const QStringList& args);
    int AddAccount(const QStringList& args);
    int List(const QStringList& args);
    int Demo(const QStringList& args);

    int Usage(const QString& message);
    int Failed(const QString& message);
    bool WantsHelp(const QStringList& args, const char* help);

    QTextStream& m_out;
    QTextStream& m_err;
};
