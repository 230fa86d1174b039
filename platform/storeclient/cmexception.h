#pragma once
// A failure of the store library. The type name tells its kind: "SocketException" (the server
// cannot be reached), "UriFormatException" (the server name is not usable),
// "ConfigurationErrorsException" (the library or the server directory is not set up),
// "NullReferenceException", "InvalidOperationException", "SchemaVersionException", "DbException".
#include <exception>
#include <QByteArray>
#include "platform/storeclient/cmobject.h"

namespace ZConfigStore {

class CMException : public CMObject, public std::exception {
public:
    CMException(const QString& typeName, const QString& message);
    CMException(const CMException&) = default;
    CMException& operator=(const CMException&) = default;
    ~CMException() override;

    wchar_t* get_MessagePTR() const;
    wchar_t* get_StackTracePTR() const;
    wchar_t* TypeNamePTR() const override;

    QString Message() const { return m_message; }
    QString StackTrace() const { return m_stackTrace; }
    QString TypeName() const { return m_typeName; }
    // The store refused what was asked, for a reason its message gives the administrator (a
    // right, a rule, a name taken, a change by another console): an everyday answer, not a fault,
    // so its trace is the message without the stack trace.
    // A record that is not there (another console removed it) is such an answer too.
    virtual bool IsRefusal() const { return m_typeName == QLatin1String("ObjectNotFoundException"); }
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    QString m_typeName;
    QString m_message;
    QString m_stackTrace;
    QByteArray m_what;
};

} // namespace ZConfigStore
