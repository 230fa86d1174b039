#pragma once
// CImageList: the images of the scope tree or of the result pane by index, as the snap-in sets
// them from bitmap strips (square images the height of the strip) or single icons.
#include "platform/mmc/mmcinterfaces.h"

#include <QHash>
#include <QIcon>

class CImageList : public IImageList {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }  // lives as long as its host
    ULONG Release() override { return 1; }
    HRESULT ImageListSetIcon(LONG_PTR* icon, long index) override;
    HRESULT ImageListSetStrip(LONG_PTR* smallStrip, LONG_PTR* largeStrip, long start, COLORREF mask) override;

    QIcon Icon(int index) const { return m_icons.value(index); }
    void Clear() { m_icons.clear(); }
    int Count() const { return static_cast<int>(m_icons.size()); }

    virtual ~CImageList() = default;

private:
    QHash<int, QIcon> m_icons;
};
