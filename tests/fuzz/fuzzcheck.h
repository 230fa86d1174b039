#pragma once
// What a fuzz target asserts of a reader's answer: a broken promise ends the run as a crash does,
// with the input kept by libFuzzer.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// A folder of the run's own for the readers that read files (the same for every input).
inline const QString& FuzzFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quadrel-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// The input as the file `name` of the run's folder, for a reader that reads files; its path.
inline QString FuzzInputFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}
