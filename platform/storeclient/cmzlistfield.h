#pragma once
// A list field of an administration view: the items of a row's list in one text, joined by a
// separator, with that separator and the escape character within an item each after an escape
// character, so an item keeps whatever a writer stored. The views escape in SQL (schema versions
// 36 and 37); Split reads them back, one splitter for every such field.
#include <QString>
#include <QStringList>

namespace ZConfigStore {

class CMZListField {
public:
    static constexpr char16_t Escape = u'\x1b';
    static QString Join(const QStringList& items, QChar separator);
    // The items of a joined text, in order; none for a null text.
    static QStringList Split(const QString& joined, QChar separator);
};

} // namespace ZConfigStore
