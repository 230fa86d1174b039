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
    // Rows in whatever order the store reads them fastest: for a list that is looked up, not shown.
    static CMOrderByList Any()
    {
        CMOrderByList order;
        order.m_any = true;
        return order;
    }
    bool IsAny() const { return m_any; }

private:
    QList<Item> m_items;
    bool m_any = false;
};

} // namespace ZConfigStore
