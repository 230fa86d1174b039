// Clipboard format numbers are process-wide: the host and every snap-in module must agree on
// them, so this table lives in a shared library of its own rather than in each module's copy
// of the static COM library.
#include "platform/com/dataobject.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <vector>

namespace {
struct FormatTable {
    QMutex lock;
    QHash<QString, CLIPFORMAT> byName; // lower-case name
    std::vector<std::wstring> names;   // index = format - 0xC000
};
FormatTable& table()
{
    static FormatTable t;
    return t;
}
} // namespace

CLIPFORMAT RegisterClipboardFormatW(LPCWSTR name)
{
    if (!name || !*name) return 0;
    FormatTable& t = table();
    QMutexLocker lock(&t.lock);
    const QString key = QString::fromWCharArray(name).toLower();
    auto it = t.byName.constFind(key);
    if (it != t.byName.constEnd()) return it.value();
    if (t.names.size() >= 0x3FFF) return 0;
    const auto format = static_cast<CLIPFORMAT>(0xC000 + t.names.size());
    t.names.emplace_back(name);
    t.byName.insert(key, format);
    return format;
}

std::wstring ClipboardFormatName(CLIPFORMAT format)
{
    FormatTable& t = table();
    QMutexLocker lock(&t.lock);
    if (format < 0xC000 || format - 0xC000u >= t.names.size()) return {};
    return t.names[format - 0xC000u];
}

