#pragma once
// Reads a new password twice: from the terminal without echo, or as two lines of standard input
// when that is not a terminal (scripts and tests). Never from the command line.
#include <optional>
#include <QString>

class CPasswordPrompt {
public:
    // The password, or nothing with the reason in error.
    static std::optional<QString> ReadNew(const QString& prompt, QString* error);

private:
    static std::optional<QString> ReadLine(bool terminal);
};
