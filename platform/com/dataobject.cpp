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

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium) return;
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
        medium->pstm->Release();
    }
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}
