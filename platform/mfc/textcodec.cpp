/*
 * Converts between file bytes and QString for five encodings. DecodeText picks the encoding from
 * the bytes and reports it, so that the same value can be handed to EncodeText to write the text
 * back in its original form. Windows-1252 goes through a table of its own, searched in reverse for
 * encoding, and the Unicode forms through Qt's converters.
 */
#include "platform/mfc/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

QString decode1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Outside this range a byte equals its Unicode number. Inside it the table decides: 0x80
        // becomes U+20AC, while 0x81 has no character and becomes U+FFFD.
        if (b >= 0x80 && b < 0xA0) out += QChar(kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : char16_t(0xFFFD));
        else out += QChar(char16_t(b));
    }
    return out;
}

// Works on UTF-16 units, so a character stored as a surrogate pair becomes two question marks.
QByteArray encode1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // U+0000 is taken here and so cannot match the zero entries that mark gaps in the table.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}
} // namespace

QString DecodeText(const QByteArray& bytes, TextEncoding* detected)
{
    auto set = [&](TextEncoding e) { if (detected) *detected = e; };
    // The text behind a byte-order mark is decoded in place: a large file is not copied first.
    const QByteArrayView all(bytes);
    if (bytes.startsWith("\xFF\xFE")) {
        set(TextEncoding::Utf16LE);
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(all.sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        set(TextEncoding::Utf16BE);
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(all.sliced(2));
    }
    // These three bytes are valid UTF-8 as well, so they must be tested before the general check;
    // otherwise the result would be Utf8 and EncodeText would write no mark.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set(TextEncoding::Utf8Bom);
        return QString::fromUtf8(all.sliced(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Storing the result in a QString is what runs the conversion, so hasError has to be asked
    // afterwards.
    QString text = utf8(bytes);
    // Plain ASCII and empty input pass as UTF-8. A byte such as 0xE9 followed by a plain letter
    // does not, and sends the whole text to Windows-1252.
    if (!utf8.hasError()) {
        set(TextEncoding::Utf8);
        return text;
    }
    set(TextEncoding::Windows1252);
    return decode1252(bytes);
}

QString DecodeTextAs(const QByteArray& bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE: {
        // The bytes are the complete text, so the decoder has no need to hold back an unfinished
        // unit for a later call.
        QStringDecoder d(QStringDecoder::Utf16LE, QStringConverter::Flag::Stateless);
        return d(bytes);
    }
    case TextEncoding::Utf16BE: {
        QStringDecoder d(QStringDecoder::Utf16BE, QStringConverter::Flag::Stateless);
        return d(bytes);
    }
    case TextEncoding::Windows1252:
        return decode1252(bytes);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        break;
    }
    return QString::fromUtf8(bytes);
}

QByteArray EncodeText(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE: {
        // The encoder writes no mark by default, so it is put in front by hand.
        QStringEncoder e(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(e(text));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder e(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(e(text));
    }
    case TextEncoding::Windows1252:
        return encode1252(text);
    }
    return text.toUtf8();
}
