/*
 * Resolves field names to positions in a table's definition and refuses text a column may not
 * hold, with the bound taken from the table catalogue.
 */
#include "platform/storeclient/cmztabledef.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmztablecatalog.h"

namespace ZConfigStore {

int CMZTableDef::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (name.compare(QLatin1String(fields[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    // Test for -1 before indexing fields with the result.
    return -1;
}

void CMZTableDef::CheckText(int field, const QVariant& value) const
{
    const CMZFieldDef& f = fields[static_cast<size_t>(field)];
    if (f.type != CMZFieldType::Text && f.type != CMZFieldType::Guid)
        return;
    // Only a variant that really holds a QString is checked; its text is read in place.
    if (value.metaType() == QMetaType::fromType<QString>())
        CMSession::CheckText(*static_cast<const QString*>(value.constData()), QString::fromLatin1(f.name), CMZTableCatalog::TextLimit(*this, field));
}

} // namespace ZConfigStore
