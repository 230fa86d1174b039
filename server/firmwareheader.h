#pragma once
// The header of a phone firmware file: its first 64 bytes name the phone model and the firmware
// version. Files of 64 bytes or less carry no header.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct FirmwareHeader {
    QString model;
    QString version;
};

constexpr int kFirmwareHeaderBytes = 64;

// Model: from byte 28, or from byte 32 when the 32-bit little-endian value at 28 is 0, up to byte
// 47; version: bytes 48..63; each ends at the first NUL or non-printable byte. Empty texts for a
// file that is too short.
FirmwareHeader ReadFirmwareHeader(const QByteArray& bytes);
// The version without what follows its third '.'; a version that starts with '.' stays whole.
QString CutFirmwareVersion(const QString& version);
// The last of `keys` (1-based types) whose text, or whose second text in `seconds` (may be
// shorter), the upper-cased model contains; 0 when none. Empty texts never match.
int MatchFirmwareType(const QString& model, const QStringList& keys, const QStringList& seconds);
// Names longer than three characters ending in "ini" or "txt" are settings or notes, not firmware.
bool IsFirmwareNoteFile(const QString& name);
