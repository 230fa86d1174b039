// The phone firmware header: where the model and version are read, where they end, which type a
// model is for, how a version is cut, and which names are notes rather than firmware.
#include "server/firmwareheader.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A header of `size` bytes: `value` at 28, `model` at `modelAt`, `version` at 48.
QByteArray Header(quint32 value, int modelAt, const QByteArray& model, const QByteArray& version, int size = 4096)
{
    // Starts with zeros, so texts shorter than their field end at a zero byte. The bounds checks
    // below let a case ask for a file that stops in the middle of a field.
    QByteArray b(size, '\0');
    if (size >= 32) qToLittleEndian<quint32>(value, b.data() + 28);
    for (int i = 0; i < model.size() && modelAt + i < size; ++i) b[modelAt + i] = model[i];
    for (int i = 0; i < version.size() && 48 + i < size; ++i) b[48 + i] = version[i];
    return b;
}

struct HeaderCase {
    const char* what;
    QByteArray bytes;
    const char* model;
    const char* version;
};

TEST(FirmwareHeader, ReadsModelAndVersionWhereTheValueAt28Says)
{
    QByteArray at28 = Header(0, 0, {}, "2.1.0.305");
    // The first four letters of the model are themselves the value at 28, which makes it non-zero.
    // The twelve bytes end at 39, clear of the version at 48.
    at28.replace(28, 12, "KD21-desk-ph");
    // The literal is split after \x7F because a hex escape would otherwise take the 9 as another
    // digit.
    QByteArray control = Header(0, 32, "KD30\x01junk", "1.0\x7F" "9");
    // The version is written after the model and overwrites it from 48 on, so 16 letters remain, A
    // to P. The version's own 20 characters are cut to the 16 that fit up to 63.
    QByteArray fullModel = Header(0, 32, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789ABCDEFGHIJ");
    QByteArray highByte = Header(0, 32, "KD50\xE9x", "3.0");
    const HeaderCase cases[] = {
        {"model at 32 after a zero value", Header(0, 32, "KD10 phone", "1.2.3"), "KD10 phone", "1.2.3"},
        {"model at 28 when the value is not zero", at28, "KD21-desk-ph", "2.1.0.305"},
        {"cut at a control byte", control, "KD30", "1.0"},
        {"model ends at 47, version at 63", fullModel, "ABCDEFGHIJKLMNOP", "0123456789ABCDEF"},
        {"cut at a byte beyond ASCII", highByte, "KD50", "3.0"},
        {"64 bytes carry no header", Header(0, 32, "KD10", "1.0", 64), "", ""},
        {"a short file", Header(0, 32, "KD10", "1.0", 40), "", ""},
        {"an empty file", QByteArray(), "", ""},
        {"65 bytes", Header(0, 32, "KD22", "4.5", 65), "KD22", "4.5"},
    };
    for (const HeaderCase& c : cases) {
        const FirmwareHeader h = ReadFirmwareHeader(c.bytes);
        EXPECT_EQ(h.model, QString::fromLatin1(c.model)) << c.what;
        EXPECT_EQ(h.version, QString::fromLatin1(c.version)) << c.what;
    }
}

TEST(FirmwareHeader, VersionIsCutBeforeItsThirdDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2.1.0.305", "2.1.0"}, {"2.1", "2.1"}, {".1.2.3", ".1.2.3"}, {"1.2.3", "1.2.3"}, {"1..2.3.4", "1..2"}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(CutFirmwareVersion(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// Types are numbered from 1 by their place in the lists, and 0 means no match. Either list may
// match, in any letter case: K-21 finds the second entry k-21 and gives 2. The second list may be
// shorter than the first.
TEST(FirmwareHeader, TheLastMatchingTypeWins)
{
    const QStringList keys = {QStringLiteral("KD10"), QStringLiteral("KD21"), QStringLiteral("KD22"), QStringLiteral("")};
    const QStringList seconds = {QStringLiteral("K-10"), QStringLiteral("k-21")};
    EXPECT_EQ(MatchFirmwareType(QStringLiteral("kd10 desk"), keys, seconds), 1);
    EXPECT_EQ(MatchFirmwareType(QStringLiteral("KD21/KD22 combo"), keys, seconds), 3);
    EXPECT_EQ(MatchFirmwareType(QStringLiteral("model K-21"), keys, seconds), 2);
    EXPECT_EQ(MatchFirmwareType(QStringLiteral("KT99"), keys, seconds), 0);
    EXPECT_EQ(MatchFirmwareType(QString(), keys, seconds), 0) << "an empty key never matches";
}

// Only the last three letters and the length are looked at, not the dot: xini is a note, while ini
// alone is too short.
TEST(FirmwareHeader, NotesAreNamesOfMoreThanThreeCharactersEndingInIniOrTxt)
{
    EXPECT_TRUE(IsFirmwareNoteFile(QStringLiteral("readme.TXT")));
    EXPECT_TRUE(IsFirmwareNoteFile(QStringLiteral("phone.ini")));
    EXPECT_TRUE(IsFirmwareNoteFile(QStringLiteral("xini")));
    EXPECT_FALSE(IsFirmwareNoteFile(QStringLiteral("ini")));
    EXPECT_FALSE(IsFirmwareNoteFile(QStringLiteral("kd10.bin")));
}

} // namespace
