#pragma once
#include <QString>
#include "platform/storeclient/cmzlist.h"

namespace ZConfigStore {

class CMZStringList : public CMZList<QString> {
public:
    void Add(const wchar_t* text) { CMZList<QString>::Add(CMObject::FromWide(text)); }
    void Add(const QString& text) { CMZList<QString>::Add(text); }
    // The caller hands the text back with CMObject::ReleaseString.
    wchar_t* get_ItemPTR(int index) const { return CMObject::AllocString(get_Item(index)); }
};

} // namespace ZConfigStore
