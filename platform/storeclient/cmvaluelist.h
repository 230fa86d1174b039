#pragma once
// A named short list of parties (users, groups ...), in the store's order.
#include <QList>
#include "platform/storeclient/cmvalueitem.h"
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {

class CMValueList {
public:
    CMValueList() = default;
    explicit CMValueList(const QString& name) : m_name(name) {}

    int get_Count() const { return static_cast<int>(m_items.size()); }
    CMValueItem get_Item(int index) const;
    wchar_t* get_NamePTR() const { return CMObject::AllocString(m_name); }
    QString Name() const { return m_name; }

    void Add(const CMValueItem& item) { m_items.append(item); }
    void Clear() { m_items.clear(); }

private:
    QString m_name;
    QList<CMValueItem> m_items;
};

} // namespace ZConfigStore
