#pragma once
// The text form of a hive: "Windows Registry Editor Version 5.00" export syntax in UTF-8.
#include "platform/win/registrykey.h"

#include <QByteArray>
#include <QString>

class RegistryFile {
public:
    // Keys deeper than this, and key names longer than MaxKeyName, are refused.
    static constexpr int MaxDepth = 512;
    static constexpr int MaxKeyName = 255;

    // Fills root (cleared first) with every well-formed section of text whose path starts with
    // rootName; anything malformed is skipped.
    static void parse(const QByteArray& text, const QString& rootName, RegistryKey& root);
    static QByteArray format(const RegistryKey& root, const QString& rootName);

    // UTF-16LE bytes of a text value as the export's hex(1), hex(2) and hex(7) forms hold them.
    static QByteArray textBytes(const RegistryValue& value);
    static QStringList textsFromBytes(DWORD type, const QByteArray& utf16le);
};
