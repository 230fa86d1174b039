#include "platform/storeclient/cmztabledef.h"

namespace ZConfigStore {

int CMZTableDef::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (name.compare(QLatin1String(fields[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace ZConfigStore
