#pragma once
// CDirectoryList: the entries the directory picker offers, read from the store in one query per
// source: the users and groups with each of their numbers, the server's phonebook, and the own
// entries of the user the picker was given. A source the administrator may not read is left out.
#include <QRegularExpression>
#include <QString>
#include <vector>

namespace ZConfigStore { class CMLibManager; }

class CDirectoryList {
public:
    enum Kind { User, Group, Phonebook, Personal };
    struct Entry {
        QString name, number;
        Kind kind;
    };
    // userId 0: no user's own entries. asUser: hidden phonebook entries are left out, as the user's
    // telephone leaves them out.
    static std::vector<Entry> Read(ZConfigStore::CMLibManager& manager, int userId, bool asUser);
    // The names a filter pattern lets through: "%" any text, "_" one character, without regard to
    // case; an empty pattern or "%" alone lets every name through.
    static QRegularExpression FilterExpression(const QString& pattern);
};
