/*
 * Decodes the fixed header of a firmware image and judges the texts taken from it. The reader
 * turns raw bytes into a model and a version; the model can then go to the type match and the
 * version to the shortener. Nothing is kept between calls, and an unmatched model gives 0.
 */
#include "server/firmwareheader.h"

#include <QtEndian>

namespace {

constexpr int kModelAt = 28;
constexpr int kModelAfterZeroAt = 32;
constexpr int kModelLast = 47;
constexpr int kVersionAt = 48;
constexpr int kVersionLast = 63;

QString PrintableText(const QByteArray& bytes, int from, int last)
{
    QString text;
    for (int i = from; i <= last && i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c >= 0x7F) break;
        text += QChar(c);
    }
    return text;
}

} // namespace

FirmwareHeader ReadFirmwareHeader(const QByteArray& bytes)
{
    // This guard comes first because the 32-bit read below needs bytes 28 to 31 to exist.
    if (bytes.size() <= kFirmwareHeaderBytes) return {};
    const quint32 value = qFromLittleEndian<quint32>(bytes.constData() + kModelAt);
    const int modelAt = value == 0 ? kModelAfterZeroAt : kModelAt;
    return {PrintableText(bytes, modelAt, kModelLast), PrintableText(bytes, kVersionAt, kVersionLast)};
}

QString CutFirmwareVersion(const QString& version)
{
    if (version.startsWith(u'.')) return version;
    int dots = 0;
    for (qsizetype i = 0; i < version.size(); ++i)
        if (version[i] == u'.' && ++dots == 3) return version.left(i);
    return version;
}

int MatchFirmwareType(const QString& model, const QStringList& keys, const QStringList& seconds)
{
    const QString upper = model.toUpper();
    int match = 0;
    // The loop runs on after a hit, so with keys "AB1" and "AB12" the model "AB12" gives type 2,
    // not 1.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys[i].toUpper();
        const QString second = i < seconds.size() ? seconds[i].toUpper() : QString();
        if ((!key.isEmpty() && upper.contains(key)) || (!second.isEmpty() && upper.contains(second)))
            match = static_cast<int>(i) + 1;
    }
    return match;
}

bool IsFirmwareNoteFile(const QString& name)
{
    return name.size() > 3 &&
           (name.endsWith(QStringLiteral("ini"), Qt::CaseInsensitive) || name.endsWith(QStringLiteral("txt"), Qt::CaseInsensitive));
}
