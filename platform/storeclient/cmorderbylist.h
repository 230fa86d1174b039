#pragma once
// The order an enumerator's filter returns its entries in. Empty: the store's own stable order
// (by primary key).
#include <QList>
#include <QString>
#include "platform/win/wintypes.h"

namespace ZConfigStore {

class CMOrderByList {
public:
    struct Item {
        QString field;
        bool ascending = true;
    };
    // field is a property name of the entry, for example L"Name".
    void Add(const wchar_t* field, BOOL ascending = TRUE);
    int get_Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    const QList<Item>& Items() const { return m_items; }

private:
    QList<Item> m_items;
};

} // namespace ZConfigStore
