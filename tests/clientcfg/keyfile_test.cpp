/*
 * Sends settings objects through a key file on disk and back, and checks the section parser, the
 * programmable keys and the phone model table on their own. On the way out an object writes itself
 * into a CProfileSection, which WriteSection stores under a section name. On the way back
 * ReadSection fills a CProfileSection and ReadProfile sets up a fresh object from it. Where a test
 * needs the section order, raw lines or encoding, it loads a CKeyFile or decodes the bytes itself.
 * Tests that touch the disk work in their own temporary directory, so they share no state.
 */
#include "clientcfg/keyfile.h"
#include "clientcfg/namekeysetting.h"
#include "clientcfg/phonemodeltable.h"
#include "clientcfg/phonesetting.h"
#include "clientcfg/profilesection.h"
#include "clientcfg/urlsetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// FormatMessage takes numbered inserts, so the format carries %1!d! instead of a plain %d:
// "NameKey%1!d!" with i = 1 gives NameKey1.
CString sectionName(const wchar_t* format, int i)
{
    CString s;
    s.FormatMessage(format, i);
    return s;
}

// Returns void because ASSERT_TRUE needs that. A failed open ends this helper, not the test that
// called it. The QFile destructor closes the file, so the bytes are on disk before the caller
// reads them.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, so the failure shows up in the caller's
// checks of the content.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(KeyFile, NameUrlAndPhoneSectionsRoundTrip)
{
    QTemporaryDir dir;
    const CString file(dir.filePath(QStringLiteral("keys.key")));

    CProfileSection general;
    general.SetInt(L"NumberOfNameKeys", 2);
    general.SetInt(L"NumberOfUrlKeys", 1);
    ASSERT_TRUE(general.WriteSection(L"General", file, TRUE));
    // The section object is empty again after this write, so keys do not leak into whatever it is
    // used for next.
    EXPECT_EQ(general.GetCount(), 0);

    CNameKeySetting names[2];
    // The value starts with an equals sign and holds another one, so the stored line is
    // DialNumber==123=4. It comes back whole only if the first equals sign alone separates key and
    // value.
    names[0].DialNumber = L"=123=4";
    names[0].Title = L"Stra\u00dfe \u4e00";
    names[0].DirectCall = 1;
    names[0].UserID = 17;
    // Zero differs from the default of 1 that ReadProfile uses for a missing key. If the write
    // left zeros out, this would come back as 1.
    names[1].DeleteBeforeDial = 0;
    names[1].UserBitmap = L"b.bmp";
    for (int i = 0; i < 2; ++i) {
        CProfileSection s;
        names[i].WriteProfile(&s);
        ASSERT_TRUE(s.WriteSection(sectionName(L"NameKey%1!d!", i), file, TRUE));
    }
    CUrlSetting url;
    url.CommandLine = L"https://example.invalid/?a=b";
    url.CurrentDirectory = L"/tmp";
    {
        CProfileSection s;
        url.WriteProfile(&s);
        ASSERT_TRUE(s.WriteSection(L"UrlKey0", file, TRUE));
    }
    CPhoneSetting phone;
    phone.ModelName = L"Panorel 40";
    // The count has to be set before a key is touched: index 2 exists only from a count of 3
    // upwards, and GetProgKey returns null for an index equal to the count.
    phone.SetProgKeyCount(3);
    phone.GetProgKey(2)->ItspKeyCode = 102;
    phone.GetProgKey(2)->SortOfKey = 3;
    phone.GetProgKey(2)->Mapping = 1;
    phone.VolumeOfHeadsetSpeaker = 4;
    phone.SelectedLampFieldCol = 2;
    {
        CProfileSection s;
        phone.WriteProfile(&s);
        // The phone's section is named after the type code of its model, here KD71 for "Panorel
        // 40", so the reader has to look it up under that code.
        ASSERT_TRUE(s.WriteSection(CPhoneModelTable::TypeCodeOf(phone.ModelName), file, TRUE));
    }

    CKeyFile keys;
    ASSERT_TRUE(keys.Load(file.q()));
    EXPECT_EQ(keys.Encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(keys.SectionNames(),
              (QStringList{"General", "NameKey0", "NameKey1", "UrlKey0", "KD71"}));

    CProfileSection s;
    // Written as "General" and read as "general": section lookup ignores case.
    ASSERT_TRUE(s.ReadSection(L"general", file));
    EXPECT_EQ(s.GetInt(L"NumberOfNameKeys", 0), 2);
    for (int i = 0; i < 2; ++i) {
        // The same section object is filled again on each pass, so a read has to replace the keys
        // of the one before it.
        ASSERT_TRUE(s.ReadSection(sectionName(L"NameKey%1!d!", i), file));
        CNameKeySetting back;
        // These stale values must not survive: ReadProfile empties ImageFile and sets ImageChanged
        // to 1, whatever the object held before.
        back.ImageFile = L"x";
        back.ImageChanged = 0;
        back.ReadProfile(&s);
        EXPECT_EQ(back.DialNumber, names[i].DialNumber);
        EXPECT_EQ(back.Title, names[i].Title);
        EXPECT_EQ(back.UserBitmap, names[i].UserBitmap);
        EXPECT_EQ(back.DeleteBeforeDial, names[i].DeleteBeforeDial);
        EXPECT_EQ(back.DirectCall, names[i].DirectCall);
        EXPECT_EQ(back.UserID, names[i].UserID);
        EXPECT_TRUE(back.ImageFile.IsEmpty());
        EXPECT_EQ(back.ImageChanged, 1);
    }
    ASSERT_TRUE(s.ReadSection(L"UrlKey0", file));
    CUrlSetting urlBack;
    urlBack.ReadProfile(&s);
    EXPECT_EQ(urlBack.CommandLine, url.CommandLine);
    EXPECT_EQ(urlBack.CurrentDirectory, url.CurrentDirectory);

    ASSERT_TRUE(s.ReadSection(L"KD71", file));
    CPhoneSetting phoneBack;
    phoneBack.ReadProfile(&s);
    // Fatal on purpose, because the next lines dereference key 2, which would be null with fewer
    // than three keys.
    ASSERT_EQ(phoneBack.NumberOfProgKeys, 3);
    EXPECT_EQ(phoneBack.GetProgKey(2)->ItspKeyCode, 102);
    EXPECT_EQ(phoneBack.GetProgKey(2)->Mapping, 1);
    EXPECT_EQ(phoneBack.VolumeOfHeadsetSpeaker, 4);
    EXPECT_EQ(phoneBack.GetSelectedLampFieldCol(), 2);
}

TEST(KeyFile, EncodingsReadTheSame)
{
    QTemporaryDir dir;
    // Both the u umlaut and the euro sign exist in Windows-1252, so all three encodings can hold
    // this text without loss. DeleteBeforeDial is left out, so reading it shows the default of 1.
    const QString text = QStringLiteral("; f\u00fcr Anna\r\n[General]\r\nNumberOfNameKeys=1\r\n\r\n[NameKey0]\r\n"
                                        "DialNumber=42\r\nTitle=M\u00fcller \u20ac\r\nDirectCall=1\r\n");
    for (TextEncoding e : {TextEncoding::Utf16LE, TextEncoding::Windows1252, TextEncoding::Utf8}) {
        const QString path = dir.filePath(QStringLiteral("k%1.key").arg(int(e)));
        writeBytes(path, EncodeText(text, e));
        CProfileSection s;
        ASSERT_TRUE(s.ReadSection(L"NameKey0", CString(path)));
        CNameKeySetting key;
        key.ReadProfile(&s);
        EXPECT_EQ(key.Title.q(), QStringLiteral("M\u00fcller \u20ac")) << int(e);
        EXPECT_EQ(key.DirectCall, 1);
        EXPECT_EQ(key.DeleteBeforeDial, 1);

        // Written back in the file's own encoding, other sections and comments untouched.
        s.SetString(L"Title", L"Neu");
        ASSERT_TRUE(s.WriteSection(L"NameKey0", CString(path), FALSE));
        TextEncoding found{};
        const QString back = DecodeText(readBytes(path), &found);
        EXPECT_EQ(found, e);
        EXPECT_TRUE(back.startsWith(QStringLiteral("; f\u00fcr Anna\r\n[General]\r\nNumberOfNameKeys=1\r\n")));
        EXPECT_TRUE(back.contains(QStringLiteral("Title=Neu")));
    }
    // A Windows-1252 file that must hold a character the code page lacks becomes UTF-16.
    const QString path = dir.filePath(QStringLiteral("k1252.key"));
    writeBytes(path, EncodeText(text, TextEncoding::Windows1252));
    CProfileSection s;
    s.SetString(L"Title", L"\u4e00");
    ASSERT_TRUE(s.WriteSection(L"NameKey0", CString(path), FALSE));
    TextEncoding found{};
    // DecodeText also sets found, so this check has to run before the one on the encoding.
    EXPECT_TRUE(DecodeText(readBytes(path), &found).contains(QStringLiteral("Title=\u4e00")));
    EXPECT_EQ(found, TextEncoding::Utf16LE);
}

TEST(KeyFile, GeneralKeepsForeignKeysAndSectionsKeepOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.key"));
    writeBytes(path, EncodeText(QStringLiteral("[KD20]\r\nNumberOfProgKeys=0\r\n[General]\r\nOwner=Ann\r\n"
                                               "NumberOfNameKeys=9\r\n[UrlKey0]\r\nTitle=x\r\n"),
                                TextEncoding::Utf8));
    CProfileSection s;
    ASSERT_TRUE(s.ReadSection(L"General", CString(path)));
    s.SetInt(L"NumberOfNameKeys", 3);
    s.SetInt(L"NumberOfUrlKeys", 1);
    ASSERT_TRUE(s.WriteSection(L"General", CString(path), TRUE));
    CKeyFile keys;
    ASSERT_TRUE(keys.Load(path));
    EXPECT_EQ(keys.SectionNames(), (QStringList{"KD20", "General", "UrlKey0"}));
    QStringList lines;
    ASSERT_TRUE(keys.GetSection(QStringLiteral("General"), &lines));
    // A known key is changed where it stands (9 becomes 3), a new key goes to the end, and Owner,
    // which the test never sets, stays first.
    EXPECT_EQ(lines, (QStringList{"Owner=Ann", "NumberOfNameKeys=3", "NumberOfUrlKeys=1"}));
}

TEST(ProfileSection, ValuesAndDefaults)
{
    CProfileSection s;
    // A first line without an equals sign makes Parse fail, even though a valid line follows.
    EXPECT_FALSE(s.Parse({QStringLiteral("no equals"), QStringLiteral("a=1")}));
    // Parsing ends at "stop" but still succeeds, as five entries came before it. After=1 is never
    // reached, so GetInt below returns its default of 7.
    ASSERT_TRUE(s.Parse({QStringLiteral("DialNumber==123=4"), QStringLiteral("N= 12abc"), QStringLiteral("E="),
                         QStringLiteral("Big=99999999999"), QStringLiteral("X=abc"), QStringLiteral("stop"),
                         QStringLiteral("After=1")}));
    CString out;
    EXPECT_TRUE(s.GetString(L"DialNumber", nullptr, out));
    EXPECT_EQ(out, L"=123=4");
    // Leading blanks are skipped and the number ends at the first other character, so " 12abc"
    // gives 12.
    EXPECT_EQ(s.GetInt(L"N", 5), 12);
    // An empty value counts as missing and yields the default, while text without digits, as in X,
    // yields 0.
    EXPECT_EQ(s.GetInt(L"E", 5), 5);
    EXPECT_EQ(s.GetInt(L"X", 5), 0);
    // 99999999999 does not fit in an int and is held at the largest one instead of wrapping.
    EXPECT_EQ(s.GetInt(L"Big", 0), 2147483647);
    EXPECT_EQ(s.GetInt(L"After", 7), 7);
    // With a null default a missing key returns FALSE and also clears out, which still held
    // "=123=4".
    EXPECT_FALSE(s.GetString(L"missing", nullptr, out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(s.GetString(L"missing", L"d", out));
    EXPECT_EQ(out, L"d");
    // A null value deletes the key, which takes the five entries down to four.
    s.SetString(L"N", nullptr);
    EXPECT_FALSE(s.GetString(L"N", nullptr, out));
    EXPECT_EQ(s.Lines().size(), 4);
    s.SetString(L"", L"ignored");
    EXPECT_EQ(s.GetCount(), 4);

    CNameKeySetting key;
    key.DeleteBeforeDial = 0;
    key.ReadProfile(&s);
    EXPECT_EQ(key.DeleteBeforeDial, 1);
    EXPECT_EQ(key.DialImmediately, 1);
    EXPECT_EQ(key.UserID, 0);
}

TEST(ProfileSection, LongSectionReadsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.key"));
    CProfileSection s;
    // Key0=0 to Key399=399 come to about 4,580 characters with two-character line ends, so a read
    // through a fixed 4,096-character buffer would lose the last keys.
    for (int i = 0; i < 400; ++i) s.SetInt(CString(QStringLiteral("Key%1").arg(i)), i);
    ASSERT_TRUE(s.WriteSection(L"Big", CString(path), TRUE));
    ASSERT_TRUE(s.ReadSection(L"Big", CString(path)));
    EXPECT_EQ(s.GetCount(), 400);
    EXPECT_EQ(s.GetInt(L"Key399", 0), 399);
    EXPECT_FALSE(s.ReadSection(L"None", CString(path)));
    EXPECT_FALSE(s.ReadSection(L"Big", CString(dir.filePath(QStringLiteral("missing.key")))));
}

TEST(PhoneSetting, KeyCountAndSelfLabeling)
{
    CPhoneSetting p;
    EXPECT_EQ(p.SetProgKeyCount(12), 12);
    p.GetProgKey(7)->Mapping = 3;
    // A negative count is refused with -1 and the twelve existing keys stay.
    EXPECT_EQ(p.SetProgKeyCount(-1), -1);
    EXPECT_EQ(p.NumberOfProgKeys, 12);
    EXPECT_EQ(p.SetProgKeyCount(8), 8);
    EXPECT_EQ(p.GetProgKey(8), nullptr);
    EXPECT_EQ(p.SetProgKeyCount(14), 14);
    // Key 7 was within the smaller count of 8, so its mapping lives through both resizes, while
    // key 13 is new and starts at zero.
    EXPECT_EQ(p.GetProgKey(7)->Mapping, 3);
    EXPECT_EQ(p.GetProgKey(13)->ItspKeyCode, 0);
    p.SetSelfLabeling(31, TRUE);
    // 31 is the last index with a flag. 32 is ignored and does not wrap round to another bit,
    // which the zero flags at the end confirm.
    p.SetSelfLabeling(32, TRUE);
    EXPECT_EQ(p.IsSelfLabeling(31), 1);
    EXPECT_EQ(p.IsSelfLabeling(32), 0);
    p.SetSelfLabeling(31, FALSE);
    EXPECT_EQ(p.SelfLabelingFlags, 0);

    // A key count the section cannot describe leaves the keys alone.
    CProfileSection s;
    s.SetInt(L"NumberOfProgKeys", 2147483647);
    p.ReadProfile(&s);
    EXPECT_EQ(p.NumberOfProgKeys, 14);
}

TEST(PhoneModelTable, TypeCodes)
{
    EXPECT_EQ(CPhoneModelTable::Rows().size(), 14u);
    EXPECT_EQ(CPhoneModelTable::TypeCodeOf(L"ZuzedezAzeru KD60"), L"officedesk");
    EXPECT_EQ(CPhoneModelTable::TypeCodeOf(L"Panorel 80"), L"KD73");
    // A name without a row, the empty one included, gives "unknown" and not an empty code.
    for (const wchar_t* name : {L"Panorel 20", L"Vela Mira", L"", L"deskline 2 entry"})
        EXPECT_EQ(CPhoneModelTable::TypeCodeOf(name), L"unknown");
}
