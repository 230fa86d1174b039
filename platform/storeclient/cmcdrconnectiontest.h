#pragma once
// The test of a call-record database connection: opens the database the connection text names,
// asks it one trivial question and closes it again. Accepted texts: a PostgreSQL URL
// (postgresql://[USER[:PASSWORD]@]HOST[:PORT][/DB][?sslmode=...]), libpq key=value settings
// (host, hostaddr, port, dbname, user, password, sslmode) and sqlite:PATH with an absolute path.
// Nothing of the text reaches SQL; no text this class writes contains the password.
#include <QString>

namespace ZConfigStore {

class CMCdrConnectionTest {
public:
    struct Target {
        enum Kind { SQLite, PostgreSQL };
        Kind kind = PostgreSQL;
        QString path;       // SQLite file
        QString host;       // PostgreSQL; empty: libpq's default
        QString hostAddress;
        int port = -1;      // -1: libpq's default
        QString database;
        QString user;
        QString password;
        QString sslMode;
    };

    // 0 with a success text when the database answered; 1 with the reason when the text is not
    // a connection text or the database could not be opened.
    static int Run(const QString& connection, QString* resultText, int timeoutSeconds = 5);
    // Reads a connection text; false with *problem saying what is wrong with it.
    static bool Parse(const QString& connection, Target* target, QString* problem);
};

} // namespace ZConfigStore
