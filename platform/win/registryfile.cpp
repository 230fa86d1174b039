/*
 * Converts registry export text into a tree of keys and back, in such a way that lines the parser
 * does not understand can be written out again. Parsing joins physical lines that end in a
 * backslash into one logical line, then takes it as a section header, which selects the current
 * key, or as a value for that key. What is refused goes on as raw bytes to the current key or to
 * the caller's Kept. Formatting walks the tree depth first and writes a key's values, then its
 * kept lines, then its subkeys.
 */
#include "platform/win/registryfile.h"

#include "platform/win/registry.h"

#include <QStringDecoder>
#include <QtEndian>
#include <optional>

namespace {
constexpr int WrapColumn = 76;

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"'))
            ++i;
        out.append(text[i]);
    }
    return out;
}

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') out.append(u'\\');
        out.append(c);
    }
    return out;
}

// A quoted string starting at text[0] == '"'; returns its unescaped content and sets *end to the
// index after the closing quote.
std::optional<QString> quoted(QStringView text, qsizetype* end)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        // Skips the character after a backslash, so that an escaped quote does not end the string.
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'"') {
            *end = i + 1;
            return unescape(text.mid(1, i - 1));
        }
    }
    return std::nullopt;
}

// Reads comma-separated bytes. Empty text gives an empty array, but an empty part, as in "01,,02"
// or after a trailing comma, refuses the whole list, because toUInt fails without digits.
std::optional<QByteArray> hexBytes(QStringView text)
{
    QByteArray out;
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) return out;
    out.reserve(trimmed.size() / 3 + 1);
    for (QStringView part : trimmed.split(u',')) {
        bool ok = false;
        const QStringView digits = part.trimmed();
        // With more than two digits ok stays false, so the list is refused rather than a byte cut
        // short.
        const uint byte = digits.size() <= 2 ? digits.toUInt(&ok, 16) : 0;
        if (!ok) return std::nullopt;
        out.append(static_cast<char>(byte));
    }
    return out;
}

// Chooses the form by its prefix: a quoted string, dword:, hex: or hex(type):. Data that does not
// fit its form yields nullopt, and the caller then keeps the raw line instead of storing a partial
// value.
std::optional<RegistryValue> parseData(QStringView data)
{
    RegistryValue value;
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        auto text = quoted(data, &end);
        // Text after the closing quote refuses the value, since it would otherwise be lost on the
        // next write.
        if (!text || !data.mid(end).trimmed().isEmpty()) return std::nullopt;
        value.type = REG_SZ;
        value.strings = QStringList{*text};
        return value;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QStringView digits = data.mid(6).trimmed();
        bool ok = false;
        const uint number = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        if (!ok) return std::nullopt;
        value.type = REG_DWORD;
        value.bytes.resize(4);
        // DWORDs are held as four little-endian bytes whatever the host order: dword:0000002a
        // becomes 2a 00 00 00.
        qToLittleEndian<quint32>(number, value.bytes.data());
        return value;
    }
    qsizetype colon = -1;
    if (data.startsWith(u"hex:", Qt::CaseInsensitive)) {
        value.type = REG_BINARY;
        colon = 3;
    } else if (data.startsWith(u"hex(", Qt::CaseInsensitive)) {
        // In "hex(7):61,00" the parenthesis closes at 5, the digit between is type 7 and the colon
        // is at 6, so the bytes start at 7. The type is hexadecimal too: hex(b) is 11, REG_QWORD.
        const qsizetype close = data.indexOf(u')');
        if (close < 0 || close + 1 >= data.size() || data[close + 1] != u':') return std::nullopt;
        const QStringView digits = data.mid(4, close - 4);
        bool ok = false;
        value.type = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        if (!ok) return std::nullopt;
        colon = close + 1;
    } else {
        return std::nullopt;
    }
    auto bytes = hexBytes(data.mid(colon + 1));
    if (!bytes) return std::nullopt;
    // Text types are held as strings and the others as bytes; formatValue relies on the same
    // split.
    if (RegistryValue::isText(value.type))
        value.strings = RegistryFile::textsFromBytes(value.type, *bytes);
    else
        value.bytes = *bytes;
    return value;
}

// False when the line is no value this parser understands.
bool parseValueLine(QStringView line, RegistryKey& key)
{
    QString name;
    qsizetype pos = 0;
    // A bare @ stands for the key's default value, which is stored under the empty name.
    if (line.startsWith(u'@')) {
        pos = 1;
    } else if (line.startsWith(u'"')) {
        auto text = quoted(line, &pos);
        if (!text) return false;
        name = *text;
    } else {
        return false;
    }
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    if (pos >= line.size() || line[pos] != u'=') return false;
    ++pos;
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    auto value = parseData(line.mid(pos));
    if (!value) return false;
    value->name = name;
    key.setValue(std::move(*value));
    return true;
}

// Walks from the root, adding a subkey for each path part, and returns the last one. The root name
// must match without regard to case; nullptr makes the caller keep the section as text.
RegistryKey* parseSection(QStringView path, const QString& rootName, RegistryKey& root)
{
    const auto parts = path.split(u'\\', Qt::SkipEmptyParts);
    // The root name is itself one of the parts, hence the extra one on top of MaxDepth.
    if (parts.isEmpty() || parts.size() > RegistryFile::MaxDepth + 1
        || parts.front().compare(rootName, Qt::CaseInsensitive) != 0)
        return nullptr;
    RegistryKey* key = &root;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() > RegistryFile::MaxKeyName) return nullptr;
        key = key->addSubkey(parts[i].toString());
    }
    return key;
}

// The text as UTF-8 bytes without a byte order mark: a UTF-16 export is converted, so lines kept
// from it are written back in UTF-8 like the rest.
QByteArray utf8Body(const QByteArray& text)
{
    if (text.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return QString(decoder.decode(QByteArrayView(text).sliced(2))).toUtf8();
    }
    return text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
}

// Writes the bytes as two-digit hex. The column starts at the prefix length, so a long value name
// brings the first break forward.
void appendHex(QByteArray& out, const QByteArray& prefix, const QByteArray& bytes)
{
    out += prefix;
    qsizetype column = prefix.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += QByteArray::number(static_cast<uchar>(bytes[i]), 16).rightJustified(2, '0');
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            // Breaks only after a comma, with a backslash that parse joins again. A continued line
            // starts at column 2 and grows by 3 per byte, so it breaks after 25 bytes, at column
            // 77.
            if (column >= WrapColumn) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
    out += '\n';
}

// A line break inside a quoted string would split the value in two for the line-based parser, so
// such text is written in hex.
bool hasControl(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20) return true;
    return false;
}

// Uses the readable form where parseData can restore the value from it, and hex(type) for the
// rest: strings with control characters, DWORDs that are not four bytes long, and the other types.
void formatValue(QByteArray& out, const RegistryValue& value)
{
    QByteArray prefix = value.name.isEmpty() ? QByteArray("@=") : "\"" + escape(value.name).toUtf8() + "\"=";
    if (value.type == REG_SZ && !hasControl(value.strings.value(0))) {
        out += prefix + "\"" + escape(value.strings.value(0)).toUtf8() + "\"\n";
    } else if (value.type == REG_DWORD && value.bytes.size() == 4) {
        const quint32 number = qFromLittleEndian<quint32>(value.bytes.constData());
        out += prefix + "dword:" + QByteArray::number(number, 16).rightJustified(8, '0') + "\n";
    } else if (value.type == REG_BINARY) {
        appendHex(out, prefix + "hex:", value.bytes);
    } else {
        const QByteArray bytes = RegistryValue::isText(value.type) ? RegistryFile::textBytes(value) : value.bytes;
        appendHex(out, prefix + "hex(" + QByteArray::number(value.type, 16) + "):", bytes);
    }
}

// The root's header is left out when nothing would stand below it. Other keys get theirs even when
// empty, or an empty key would vanish on the next read.
void formatKey(QByteArray& out, const RegistryKey& key, const QByteArray& path, bool isRoot)
{
    if (!isRoot || key.valueCount() > 0 || !key.keptLines().isEmpty()) {
        out += "[" + path + "]\n";
        for (qsizetype i = 0; i < key.valueCount(); ++i) formatValue(out, key.valueAt(i));
        out += key.keptLines();
        out += '\n';
    }
    for (qsizetype i = 0; i < key.subkeyCount(); ++i) {
        const RegistryKey* sub = key.subkeyAt(i);
        formatKey(out, *sub, path + "\\" + sub->name().toUtf8(), false);
    }
}
} // namespace

// A multi-string has a terminator after each item and one more at the end: "ab" and "c" give 6
// units, 12 bytes. An empty list gives the final terminator alone, 2 bytes.
QByteArray RegistryFile::textBytes(const RegistryValue& value)
{
    QString joined;
    if (value.type == REG_MULTI_SZ) {
        for (const QString& s : value.strings) joined += s + QChar(0);
    } else {
        joined = value.strings.value(0);
    }
    joined += QChar(0);
    QByteArray out(joined.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(joined.utf16(), joined.size(), out.data());
    return out;
}

// Reverses textBytes, dropping an odd last byte. A single string ends at its first terminator, or
// at the end of the data if there is none.
QStringList RegistryFile::textsFromBytes(DWORD type, const QByteArray& utf16le)
{
    QString text(utf16le.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(utf16le.constData(), text.size(), text.data());
    if (type != REG_MULTI_SZ) {
        const qsizetype nul = text.indexOf(QChar(0));
        return QStringList{nul < 0 ? text : text.left(nul)};
    }
    QStringList items;
    for (QStringView item : QStringView(text).split(QChar(0))) {
        // An empty item marks the end of the list, so a multi-string cannot hold an empty string
        // in the middle.
        if (item.isEmpty()) break;
        items.append(item.toString());
    }
    return items;
}

bool RegistryFile::beginsLikeExport(const QByteArray& head)
{
    // A UTF-16 head cut in the middle of a character decodes to a shorter text, never a longer one.
    const QByteArray rest = utf8Body(head).trimmed();
    const QByteArrayView banner(Banner);
    return rest.isEmpty() || rest.startsWith(banner) || banner.startsWith(rest);
}

bool RegistryFile::parse(const QByteArray& text, const QString& rootName, RegistryKey& root, Kept* kept)
{
    root.clear();
    if (kept) kept->clear();
    const QByteArray body = utf8Body(text);
    bool bannerSeen = false, isExport = true;
    bool inSection = false; // a section header was met; current is null when it is not understood
    RegistryKey* current = nullptr;
    QString logical;
    QByteArray raw; // the bytes of the logical line, line breaks included
    // Sends lines to the current key if there is one. Otherwise they belong to the head before the
    // first header, and to sections after it; without a kept they are dropped.
    auto keep = [&](const QByteArray& lines) {
        if (current)
            current->keepLine(lines);
        else if (kept)
            (inSection ? kept->sections : kept->head) += lines;
    };
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf('\n', start);
        const bool last = end < 0;
        if (last) end = body.size();
        const QByteArray physical = body.mid(start, end - start);
        start = end + 1;
        raw += physical + '\n';
        QString line = QString::fromUtf8(physical);
        if (line.endsWith(u'\r')) line.chop(1);
        // Removes the indentation of a continued line, which would otherwise end up within the hex
        // data.
        if (!logical.isEmpty()) line = line.trimmed();
        // A line ending in a backslash goes on in the next one (long hex data).
        if (line.endsWith(u'\\') && !last) {
            logical += QStringView(line).chopped(1);
            continue;
        }
        logical += line;
        const QStringView whole = QStringView(logical).trimmed();
        const bool isBanner = !bannerSeen && !whole.isEmpty() && whole == QLatin1String(Banner);
        // Only the first line that is not blank decides whether this is an export. Text with no
        // such line counts as one.
        if (!bannerSeen && !whole.isEmpty()) {
            bannerSeen = true;
            isExport = isBanner;
        }
        if (whole.isEmpty() || isBanner) {
            // Blank lines and the banner are written anew.
        } else if (whole.startsWith(u'[')) {
            inSection = true;
            current = whole.endsWith(u']') && !whole.startsWith(u"[-")
                ? parseSection(whole.mid(1, whole.size() - 2), rootName, root)
                : nullptr;
            // With current null, the lines that follow are kept too, so a refused section stays
            // together with its header.
            if (!current) keep(raw);
        } else if (!current || !parseValueLine(whole, *current)) {
            keep(raw);
        }
        logical.clear();
        raw.clear();
    }
    return isExport;
}

// Kept sections come after the whole tree, wherever they stood when read.
QByteArray RegistryFile::format(const RegistryKey& root, const QString& rootName, const Kept* kept)
{
    QByteArray out = QByteArray(Banner) + "\n";
    if (kept) out += kept->head;
    out += '\n';
    formatKey(out, root, rootName.toUtf8(), true);
    if (kept) out += kept->sections;
    return out;
}
