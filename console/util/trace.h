#pragma once
// The console's own diagnostic trace file, off unless switched on under the per-user "Tracing" key.
#include "platform/mfc/cstring.h"
#include "platform/win/registry.h"

// Mask bits of the writers.
constexpr DWORD TRACE_ACCOUNT_PICKER = 0x2;
constexpr DWORD TRACE_HELP_TOPICS = 0x1000000;

// Default of "TraceMaxFileSize": the size at which the file becomes the backup.
constexpr DWORD TRACE_DEFAULT_MAX_FILE_SIZE = 1000000;

// Reads "TraceFile", "TraceMask" and "TraceMaxFileSize"; a value that is missing or does not fit
// keeps its setting. Called once at start-up, before anything is traced.
void ReadTraceSettings(HKEY key);

namespace trace_detail {
bool IsTraceEnabled(DWORD mask);
void WriteTraceEntry(const QString& text);
} // namespace trace_detail

// Writes one entry when mask shares a bit with the trace mask. printf-style format; the writer adds
// no line end, so every format ends with "\r\n".
template <typename... A>
void TraceMessage(DWORD mask, LPCWSTR format, const A&... args)
{
    if (!trace_detail::IsTraceEnabled(mask))
        return;
    const mfc_detail::FormatArg list[] = {mfc_detail::FormatArg(args)..., mfc_detail::FormatArg(0)};
    trace_detail::WriteTraceEntry(mfc_detail::FormatPrintf(QString::fromWCharArray(format), list, sizeof...(A)));
}
