/*
 * Loads bitmaps and icons by id from the resource library that is current at the call. A CBitmap
 * holds its own pixmap, whereas icons live in a static cache.
 */
#include "platform/mfc/ui/bitmap.h"

#include "platform/res/resourcelibrary.h"

#include <QHash>
#include <QIcon>
#include <memory>

BOOL CBitmap::LoadBitmap(UINT id)
{
    CResourceLibrary* lib = CResourceLibrary::Current();
    // A failed load also drops the previous bitmap.
    m_pixmap = lib ? lib->LoadBitmap(id) : QPixmap();
    return m_pixmap.isNull() ? FALSE : TRUE;
}

BOOL CBitmap::Attach(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    return m_pixmap.isNull() ? FALSE : TRUE;
}

BOOL CBitmap::DeleteObject()
{
    const bool had = !m_pixmap.isNull();
    m_pixmap = QPixmap();
    return had ? TRUE : FALSE;
}

HICON LoadResourceIcon(UINT id)
{
    // The shared pointers keep each icon's address fixed when the hash grows and moves its
    // entries. Failures are not stored, so a later call tries again.
    static QHash<UINT, std::shared_ptr<QIcon>> cache;
    auto it = cache.find(id);
    if (it == cache.end()) {
        CResourceLibrary* lib = CResourceLibrary::Current();
        QIcon icon = lib ? lib->LoadIcon(id) : QIcon();
        if (icon.isNull())
            return nullptr;
        it = cache.insert(id, std::make_shared<QIcon>(icon));
    }
    return it.value().get();
}
