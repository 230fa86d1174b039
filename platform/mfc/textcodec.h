#pragma once
// Text files as the console reads and writes them: UTF-16 with a byte-order mark, UTF-8 (with or
// without mark) and, for older files, the Windows-1252 code page.
#include <QByteArray>
#include <QString>

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

// Detects the encoding (mark first, then valid UTF-8, else Windows-1252) and decodes.
QString DecodeText(const QByteArray& bytes, TextEncoding* detected = nullptr);
// Decodes bytes known to be in the encoding; a mark, if any, must be removed first.
QString DecodeTextAs(const QByteArray& bytes, TextEncoding encoding);
// Encodes with the mark the encoding carries; characters Windows-1252 lacks become '?'.
QByteArray EncodeText(const QString& text, TextEncoding encoding);
