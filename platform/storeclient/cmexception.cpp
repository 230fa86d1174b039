/*
 * Builds the library's exception: the constructor records type name, message and the call stack at
 * the moment of the throw, so later getters only hand out stored texts.
 */
#include "platform/storeclient/cmexception.h"
#include <execinfo.h>
#include <cxxabi.h>
#include <QStringList>

namespace ZConfigStore {
namespace {

// Where the failure was raised, as "at function" lines like a managed stack trace.
QString CaptureStackTrace()
{
    void* frames[24];
    const int count = backtrace(frames, 24);
    char** symbols = backtrace_symbols(frames, count);
    QStringList lines;
    // Frames 0 and 1 are this function and the constructor calling it, so the trace starts at
    // their caller. With no symbols the loop is skipped and the trace stays empty.
    for (int i = 2; symbols && i < count; ++i) {
        QString line = QString::fromLocal8Bit(symbols[i]);
        const int open = line.indexOf(u'('), plus = line.indexOf(u'+', open);
        // From "app(_Z3foov+0x1c)" this takes "_Z3foov", which demangles to "foo()". A frame
        // without a name, "app(+0x1c)", keeps its raw line.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
            if (status == 0 && name)
                line = QString::fromLocal8Bit(name);
            std::free(name);
        }
        lines << QStringLiteral("   at ") + line;
    }
    // backtrace_symbols allocates the array and its strings as one block, so only the array is
    // freed.
    std::free(symbols);
    return lines.join(u'\n');
}

} // namespace

CMException::CMException(const QString& typeName, const QString& message)
    : m_typeName(typeName), m_message(message), m_stackTrace(CaptureStackTrace()),
      m_what((typeName + QStringLiteral(": ") + message).toUtf8())
{
}

CMException::~CMException() = default;

wchar_t* CMException::get_MessagePTR() const
{
    return AllocString(m_message);
}

wchar_t* CMException::get_StackTracePTR() const
{
    return AllocString(m_stackTrace);
}

wchar_t* CMException::TypeNamePTR() const
{
    return AllocString(m_typeName);
}

} // namespace ZConfigStore
