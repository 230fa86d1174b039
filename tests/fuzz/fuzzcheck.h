#pragma once
// What a fuzz target asserts of a reader's answer: a broken promise ends the run as a crash does,
// with the input kept by libFuzzer.
#include <QDir>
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
