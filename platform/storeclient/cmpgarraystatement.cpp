/*
 * Encodes whole columns as PostgreSQL binary arrays and runs one parameterised statement with them
 * on the session's own libpq connection. AddArray fills the parallel lists m_types and m_values,
 * Send passes both to libpq and empties them, and Wait reads the connection until it is free and
 * turns the first result column into ints. m_running marks the time between Send and Wait; while
 * it is set, the destructor reads the pending results instead. Errors from Send and Wait leave
 * through Fail, which has the session throw.
 */
#include "platform/storeclient/cmpgarraystatement.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmlibpq.h"
#include "platform/storeclient/cmsession.h"
#include <QSqlError>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

namespace ZConfigStore {
namespace {

// The server's type numbers (pg_type) of the elements and of their arrays.
struct TypeOids {
    unsigned element, array;
};

TypeOids Oids(CMPgArrayStatement::Type type)
{
    switch (type) {
    case CMPgArrayStatement::Type::Integer: return {23, 1007};
    case CMPgArrayStatement::Type::BigInt: return {20, 1016};
    case CMPgArrayStatement::Type::Double: return {701, 1022};
    case CMPgArrayStatement::Type::Text: return {25, 1009};
    }
    return {25, 1009};
}

// Binary parameters travel in network byte order whatever the host uses: a qint32 of 1 becomes the
// bytes 00 00 00 01.
template <typename T> void Put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

} // namespace

CMPgArrayStatement::CMPgArrayStatement(CMSession& session, QString sql)
    : m_session(session), m_conn(CMLibPq::Connection(session.Db())), m_sql(sql.toUtf8())
{
    m_session.RequireConnection();
    const CMLibPq& pq = CMLibPq::Get();
    // Every libpq function this class calls is tested here once, so the other methods use the
    // pointers without checking them again.
    if (!m_conn || !pq.sendQueryParams || !pq.getResult || !pq.resultStatus || !pq.resultErrorField || !pq.resultErrorMessage ||
        !pq.ntuples || !pq.getvalue || !pq.cmdTuples || !pq.clear || !pq.status || !pq.errorMessage)
        throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("The connection cannot send a bulk write."));
}

CMPgArrayStatement::~CMPgArrayStatement()
{
    if (!m_running)
        return;
    const CMLibPq& pq = CMLibPq::Get();
    while (PGresult* result = pq.getResult(m_conn))
        pq.clear(result);
}

void CMPgArrayStatement::AddArray(Type type, qsizetype count, const std::function<QVariant(qsizetype)>& element)
{
    // One dimension, lower bound 1; each element its length (-1 for null) and its bytes.
    const TypeOids oids = Oids(type);
    QByteArray out;
    // The fixed header is five 4-byte fields, hence 20. An element takes 4 bytes of length plus
    // its value, so 12 covers a BigInt or Double; 48 for text is only an estimate, and the buffer
    // grows past it. Integers 7 and null give 20 + 8 + 4 = 32 bytes.
    out.reserve(20 + count * (type == Type::Text ? 48 : 12));
    Put<qint32>(out, 1);
    // Whether a null occurs is known only after the loop, so the flag's position is kept and the 0
    // is overwritten then.
    const qsizetype flagsAt = out.size();
    Put<qint32>(out, 0);
    Put<quint32>(out, oids.element);
    Put<qint32>(out, static_cast<qint32>(count));
    Put<qint32>(out, 1);
    bool nulls = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant v = element(i);
        if (!v.isValid() || v.isNull()) {
            Put<qint32>(out, -1);
            nulls = true;
            continue;
        }
        switch (type) {
        case Type::Integer:
            Put<qint32>(out, 4);
            Put<qint32>(out, v.toInt());
            break;
        case Type::BigInt:
            Put<qint32>(out, 8);
            Put<qint64>(out, v.toLongLong());
            break;
        case Type::Double: {
            const double d = v.toDouble();
            quint64 bits;
            // Copies the bit pattern so that the double can be byte-swapped as an integer; a cast
            // would convert the value instead.
            std::memcpy(&bits, &d, sizeof bits);
            Put<qint32>(out, 8);
            Put<quint64>(out, bits);
            break;
        }
        case Type::Text: {
            // The length counts UTF-8 bytes, not characters, so it is taken after the conversion.
            // An empty text has length 0, which keeps it apart from the -1 of a null.
            const QByteArray text = v.toString().toUtf8();
            Put<qint32>(out, static_cast<qint32>(text.size()));
            out.append(text);
            break;
        }
        }
    }
    if (nulls)
        qToBigEndian<qint32>(1, out.data() + flagsAt);
    m_types.push_back(oids.array);
    m_values.push_back(std::move(out));
}

void CMPgArrayStatement::Send()
{
    // These pointers lead into the buffers of m_values, which must stay unchanged until
    // sendQueryParams returns.
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const QByteArray& v : m_values) {
        values.push_back(v.constData());
        lengths.push_back(static_cast<int>(v.size()));
        formats.push_back(1);
    }
    const CMLibPq& pq = CMLibPq::Get();
    // What the driver's last statement left unread (the end of its results) would keep libpq
    // from taking another; PQexec drops it the same way.
    if (!m_running)
        while (PGresult* left = pq.getResult(m_conn))
            pq.clear(left);
    // The last argument, 0, asks for results as text, which is why Wait can read keys with atoi
    // although the parameters are binary.
    const int sent = pq.sendQueryParams(m_conn, m_sql.constData(), static_cast<int>(m_values.size()), m_types.data(), values.data(),
                                        lengths.data(), formats.data(), 0);
    // libpq has its own copy by now. Clearing before the error check leaves the lists empty after
    // a failed send too.
    m_types.clear();
    m_values.clear();
    if (!sent)
        Fail(pq.status(m_conn) == CONNECTION_BAD ? QStringLiteral("08006") : QString(), QString::fromUtf8(pq.errorMessage(m_conn)));
    m_running = true;
}

std::vector<int> CMPgArrayStatement::Wait()
{
    const CMLibPq& pq = CMLibPq::Get();
    // Cleared before anything below can throw; the loop reads up to the null, so the destructor
    // has nothing left to wait for.
    m_running = false;
    // One statement gives one result; the null after it frees the connection.
    PGresult* result = pq.getResult(m_conn);
    while (PGresult* more = pq.getResult(m_conn))
        pq.clear(more);
    const ExecStatusType status = result ? pq.resultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // As the driver reports it: the server's text and its SQLSTATE; a connection that is gone
        // reads as one.
        const char* state = result ? pq.resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        QString code = state ? QString::fromLatin1(state) : QString();
        if (code.isEmpty() && pq.status(m_conn) == CONNECTION_BAD)
            code = QStringLiteral("08006");
        const QString text = QString::fromUtf8(result ? pq.resultErrorMessage(result) : pq.errorMessage(m_conn));
        // The state and message were copied into QStrings first, because clear frees the memory
        // they point into; it must come before Fail, which does not return.
        if (result)
            pq.clear(result);
        Fail(code, text);
    }
    m_affected = std::atoi(pq.cmdTuples(result));
    std::vector<int> first;
    // Without a RETURNING clause there are no rows, and the caller gets an empty vector.
    const int rows = pq.ntuples(result);
    first.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        first.push_back(std::atoi(pq.getvalue(result, r, 0)));
    pq.clear(result);
    return first;
}

std::vector<int> CMPgArrayStatement::Exec()
{
    Send();
    return Wait();
}

void CMPgArrayStatement::Fail(const QString& state, const QString& text)
{
    m_session.ThrowDbError(QSqlError(QStringLiteral("Unable to run a bulk write"), text, QSqlError::StatementError, state));
}

} // namespace ZConfigStore
