#pragma once
// One PostgreSQL statement whose parameters are whole columns, each an array sent in the server's
// binary form straight through libpq on the session's connection: a batch of thousands of rows is
// neither written out as SQL text by the client nor read back from it by the server, which was
// most of a bulk write's time. Parameters are $1, $2 ... in the order they are added. A batch is
// sent and runs on the server while the caller prepares the next one; its result is waited for
// before the next is sent.
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QVariant>

typedef struct pg_conn PGconn;

namespace ZConfigStore {

class CMSession;

class CMPgArrayStatement {
public:
    enum class Type { Integer, BigInt, Double, Text };

    CMPgArrayStatement(CMSession& session, QString sql);
    // A statement still running when the caller gives up (it threw) is waited for, its result
    // dropped, so the connection can roll the transaction back.
    ~CMPgArrayStatement();
    CMPgArrayStatement(const CMPgArrayStatement&) = delete;
    CMPgArrayStatement& operator=(const CMPgArrayStatement&) = delete;

    // The next parameter: count values of the type (a null or invalid value is a NULL element).
    void AddArray(Type type, qsizetype count, const std::function<QVariant(qsizetype)>& element);
    // Sends the statement with the parameters added and forgets them; the statement sent before
    // must have been waited for.
    void Send();
    // Whether a statement was sent and not yet waited for.
    bool Running() const { return m_running; }
    // Waits for the statement sent last: the first column of each row it returns (RETURNING a
    // key), as whole numbers. Throws what the session throws for the server's error.
    std::vector<int> Wait();
    // Send and Wait.
    std::vector<int> Exec();
    // The rows the statement waited for last inserted, changed or deleted.
    int RowsAffected() const { return m_affected; }

private:
    [[noreturn]] void Fail(const QString& state, const QString& text);

    CMSession& m_session;
    PGconn* m_conn = nullptr;
    QByteArray m_sql;
    std::vector<unsigned> m_types;
    std::vector<QByteArray> m_values;
    bool m_running = false;
    int m_affected = 0;
};

} // namespace ZConfigStore
