#pragma once
// The store library's trace: lines go to the console's trace (a sink the console sets) and, when
// none is set, to the debug output. No secret ever reaches it: the library never passes values of
// secret fields, and failures carry messages without values.
#include <functional>
#include <QString>
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {

class CMZExternalTraceSource {
public:
    using Sink = std::function<void(const QString& area, const QString& source, const QString& line)>;

    CMZExternalTraceSource() = default;
    static CMZExternalTraceSource GetSource(const wchar_t* area, const wchar_t* source);

    void Trace(const wchar_t* text1, const wchar_t* text2) const;
    // The failure's kind and message, and where it arose unless it is a refusal.
    void TraceException(const wchar_t* label, const CMException& failure) const;
    // A failure shown to the administrator: traced whole (the database's own text with it), and
    // what the box says returned: the store's sentence without the database's text.
    QString TraceForBox(const wchar_t* label, const CMException& failure) const;

    // The console routes the library's trace into its own trace file. Null restores the default.
    static void SetSink(Sink sink);

    QString Area() const { return m_area; }
    QString Source() const { return m_source; }

private:
    void Write(const QString& line) const;
    QString m_area;
    QString m_source;
};

} // namespace ZConfigStore
