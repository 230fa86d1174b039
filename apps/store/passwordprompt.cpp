/*
 * Reads a new password twice and hands it back only when both lines match and are not empty.
 * ReadNew checks once whether standard input is a terminal, and ReadLine then turns echo off
 * around each read or takes the line as it comes. Prompts go to stderr, which keeps them out of
 * standard output.
 */
#include "passwordprompt.h"
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

std::optional<QString> CPasswordPrompt::ReadLine(bool terminal)
{
    termios saved{};
    if (terminal) {
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    // The saved settings come back before ok is looked at, so end of input also leaves the
    // terminal echoing.
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!ok)
        return std::nullopt;
    // getline removes only the newline; the CR of a CR LF line would otherwise become part of the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const QString text = QString::fromStdString(line);
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

std::optional<QString> CPasswordPrompt::ReadNew(const QString& prompt, QString* error)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    if (terminal)
        std::fprintf(stderr, "%s: ", prompt.toLocal8Bit().constData());
    auto first = ReadLine(terminal);
    if (terminal)
        std::fputs("Again: ", stderr);
    auto second = ReadLine(terminal);
    if (!first || !second) {
        *error = QStringLiteral("no password was given");
        return std::nullopt;
    }
    if (*first != *second) {
        *error = QStringLiteral("the two passwords differ");
        return std::nullopt;
    }
    if (first->isEmpty()) {
        *error = QStringLiteral("the password is empty");
        return std::nullopt;
    }
    return first;
}
