#pragma once
// Where a server's store lives, as the server directory writes it: "sqlite:PATH" or
// "postgresql://[USER@]HOST[:PORT]/DB". Passwords never stand here: PostgreSQL takes them from
// its own sources (PGPASSWORD, the password file, peer authentication).
#include <optional>
#include <QString>

namespace ZConfigStore {

class CMStoreLocation {
public:
    enum Kind { SQLite, PostgreSQL };
    // Nothing when the text is not a location (or carries a password).
    static std::optional<CMStoreLocation> Parse(const QString& text);
    static CMStoreLocation ForSQLite(const QString& path);
    QString ToString() const;

    Kind kind = SQLite;
    QString path;        // SQLite file
    QString host;        // PostgreSQL
    int port = 5432;
    QString database;
    QString user;        // empty: libpq's default
};

} // namespace ZConfigStore
