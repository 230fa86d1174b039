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
    static constexpr char Banner[] = "Windows Registry Editor Version 5.00";
    // No hive file is larger; a larger one is refused before it is read.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
    // How many first bytes tell whether a file can be a registry export.
    static constexpr qint64 HeadBytes = 4096;

    // What a hive file holds beyond its keys: lines before the first section and sections that
    // are not understood (another root, a deletion, a malformed or too deep path), as read.
    struct Kept {
        QByteArray head;
        QByteArray sections;
        void clear() { head.clear(), sections.clear(); }
    };

    // Fills root (cleared first) with every well-formed section of text whose path starts with
    // rootName. Lines that are not understood go to the key of their section or to kept, so that
    // format writes them back unchanged. False when the text is not a registry export at all
    // (it does not begin with the banner); what could be read is filled in all the same.
    static bool parse(const QByteArray& text, const QString& rootName, RegistryKey& root, Kept* kept = nullptr);
    // Whether a file beginning with these bytes can be a registry export: after a byte order mark
    // and blank lines, the banner (or the start of it, in a shorter file).
    static bool beginsLikeExport(const QByteArray& head);
    static QByteArray format(const RegistryKey& root, const QString& rootName, const Kept* kept = nullptr);

    // UTF-16LE bytes of a text value as the export's hex(1), hex(2) and hex(7) forms hold them.
    static QByteArray textBytes(const RegistryValue& value);
    static QStringList textsFromBytes(DWORD type, const QByteArray& utf16le);
};
