#include "platform/storeclient/cmzexternaltracesource.h"
#include "platform/storeclient/cmzbaseexception.h"
#include <QLoggingCategory>
#include <QMutex>

namespace ZConfigStore {
namespace {

Q_LOGGING_CATEGORY(lcStore, "quadrel.store")
// The debug switch of stack frames on stderr (QT_LOGGING_RULES="quadrel.store.stacks.debug=true"):
// off, a fault the console shows in a box is one line there.
Q_LOGGING_CATEGORY(lcStacks, "quadrel.store.stacks", QtInfoMsg)

QMutex sinkLock;
CMZExternalTraceSource::Sink& SinkRef()
{
    static CMZExternalTraceSource::Sink sink;
    return sink;
}

} // namespace

CMZExternalTraceSource CMZExternalTraceSource::GetSource(const wchar_t* area, const wchar_t* source)
{
    CMZExternalTraceSource s;
    s.m_area = CMObject::FromWide(area);
    s.m_source = CMObject::FromWide(source);
    return s;
}

void CMZExternalTraceSource::Trace(const wchar_t* text1, const wchar_t* text2) const
{
    Write(CMObject::FromWide(text1) + QStringLiteral(": ") + CMObject::FromWide(text2));
}

void CMZExternalTraceSource::TraceException(const wchar_t* label, const CMException& failure) const
{
    // One line: what the caller showed of it (its label) first, the store's text after it.
    const QString line = CMObject::FromWide(label).simplified() + QStringLiteral(" [") + failure.TypeName() + QStringLiteral("] ") +
                         failure.Message().simplified();
    bool toSink = false;
    {
        QMutexLocker lock(&sinkLock);
        toSink = bool(SinkRef());
    }
    // A fault's frames go to the console's trace, and to stderr only when asked for.
    const bool frames = !failure.IsRefusal() && (toSink || lcStacks().isDebugEnabled());
    Write(frames ? line + u'\n' + failure.StackTrace() : line);
}

QString CMZExternalTraceSource::TraceForBox(const wchar_t* label, const CMException& failure) const
{
    TraceException(label, failure);
    const auto* refusal = dynamic_cast<const CMZBaseException*>(&failure);
    return refusal && !refusal->MessageSummary().isEmpty() ? refusal->MessageSummary() : failure.Message();
}

void CMZExternalTraceSource::SetSink(Sink sink)
{
    QMutexLocker lock(&sinkLock);
    SinkRef() = std::move(sink);
}

void CMZExternalTraceSource::Write(const QString& line) const
{
    Sink sink;
    {
        QMutexLocker lock(&sinkLock);
        sink = SinkRef();
    }
    if (sink)
        sink(m_area, m_source, line);
    else
        qCDebug(lcStore).noquote() << m_area << m_source << line;
}

} // namespace ZConfigStore
