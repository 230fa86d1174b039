/*
 * Packs texts into one and unpacks them again, an escape character making the next character
 * literal.
 */
#include "platform/storeclient/cmzlistfield.h"

namespace ZConfigStore {

QString CMZListField::Join(const QStringList& items, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        for (const QChar c : items[i]) {
            if (c == separator || c == QChar(Escape))
                out += QChar(Escape);
            out += c;
        }
    }
    return out;
}

QStringList CMZListField::Split(const QString& joined, QChar separator)
{
    if (joined.isNull())
        return {};
    // Begins with one item, so an empty but non-null text gives one empty item.
    QStringList out(1);
    for (qsizetype i = 0; i < joined.size(); ++i) {
        // Tested before the separator, so an escaped separator stays in its item; a lone escape at
        // the end is kept.
        if (joined[i] == QChar(Escape) && i + 1 < joined.size())
            out.back() += joined[++i];
        else if (joined[i] == separator)
            out.append(QStringLiteral(""));
        else
            out.back() += joined[i];
    }
    return out;
}

} // namespace ZConfigStore
