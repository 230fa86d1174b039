/*
 * Values are appended to a QList in order, duplicates included, and read back by index as copies,
 * while Items lends the list itself.
 */
#pragma once
// Common body of the library's simple lists of values.
#include <QList>
#include <stdexcept>
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {

template <typename T> class CMZList {
public:
    void Add(const T& value) { m_items.append(value); }
    int get_Count() const { return static_cast<int>(m_items.size()); }
    T get_Item(int index) const
    {
        // Checked first because QList::at requires a valid index; with two items, 2 and -1 both
        // throw.
        if (index < 0 || index >= m_items.size())
            throw CMException(QStringLiteral("ArgumentOutOfRangeException"),
                              QStringLiteral("The index %1 is outside the list of %2 items.").arg(index).arg(m_items.size()));
        return m_items.at(index);
    }
    void Clear() { m_items.clear(); }
    const QList<T>& Items() const { return m_items; }

protected:
    QList<T> m_items;
};

} // namespace ZConfigStore
