#include "platform/storeclient/cmztabledef.h"
#include "platform/storeclient/cmsession.h"

namespace ZConfigStore {

int CMZTableDef::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (name.compare(QLatin1String(fields[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void CMZFieldDef::CheckText(const QVariant& value) const
{
    if (type != CMZFieldType::Text && type != CMZFieldType::Guid)
        return;
    if (value.metaType() == QMetaType::fromType<QString>())
        CMSession::CheckText(*static_cast<const QString*>(value.constData()), QString::fromLatin1(name), MaxTextLength());
}

} // namespace ZConfigStore
