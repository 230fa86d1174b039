#pragma once
// The commands of quadrel-store. Each answers 0 on success, 1 on a failure and 2 on a wrong
// command line, with one line on standard error.
#include <QHash>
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
    // A command line split into positional arguments and options: options with a value, and
    // flags (value empty). False with the reason in error for an unknown or incomplete option.
    struct Parsed {
        QStringList positional;
        QHash<QString, QString> options;
    };
    bool Parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flags, Parsed* parsed, QString* error);

    int Create(const QStringList& args);
    int Upgrade(const QStringList& args);
    int AddAdmin(const QStringList& args);
    int AddAccount(const QStringList& args);
    int RemoveAdmin(const QStringList& args);
    int Remove(const QStringList& args);
    int Key(const QStringList& args);
    int List(const QStringList& args);
    int Demo(const QStringList& args);

    int Usage(const QString& message);
    int Failed(const QString& message);
    bool WantsHelp(const QStringList& args, const char* help);
    void Notes(const QStringList& notes);

    QTextStream& m_out;
    QTextStream& m_err;
};
