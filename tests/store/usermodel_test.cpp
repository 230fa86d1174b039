// The user model without a store: the count setters, the number operations and texts, item 97
// and the number trace.
#include "users/userdata.h"

#include <gtest/gtest.h>

// Checks CUserData with no access object behind it. The first tests work on the plain model: a
// setter keeps a count and its list in step, and the number operations turn entries into texts.
// The settings tests then follow the data between its two forms, from the ClientConfig record into
// the lists with ConfigToSettings and back with SettingsToConfig, and on to a second user by
// CopySettingsTo or through a key file. Each test builds its own objects, so none depends on
// another having run.
TEST(UserModel, CountSettersClampToTheirLists)
{
    CUserData data;
    // Member pointers let one loop drive each setter together with the count it changes. The rows
    // ask for more than the list allows, except phones, where 500 is accepted as it is, and the
    // last row, which asks for a negative count.
    struct Case {
        const char* list;
        int (CUserData::*set)(int);
        int CUserData::*count;
        int asked;
        int expected;
    } cases[] = {
        {"URL keys", &CUserData::SetUrlKeyCount, &CUserData::UrlKeyCount, 150, 99},
        {"name keys", &CUserData::SetNameKeyCount, &CUserData::NameKeyCount, 300, 250},
        {"hot keys", &CUserData::SetHotKeyCount, &CUserData::HotKeyCount, 101, 100},
        {"line keys", &CUserData::SetLineKeyCount, &CUserData::LineKeyCount, 100, 99},
        {"phones", &CUserData::SetPhoneCount, &CUserData::PhoneCount, 500, 500},
        {"negative", &CUserData::SetNameKeyCount, &CUserData::NameKeyCount, -1, -1},
    };
    for (const Case& c : cases) {
        // Read before the call because a refused count must leave the old one alone. The last row
        // finds the 250 set by the second row, gets -1 back and must still find 250.
        const int before = data.*c.count;
        EXPECT_EQ((data.*c.set)(c.asked), c.expected) << c.list;
        EXPECT_EQ(data.*c.count, c.expected < 0 ? before : c.expected) << c.list;
    }
    // The list has to follow the clamped count, not the count asked for: 150 URL keys asked, 99
    // made.
    EXPECT_EQ(data.Phones.size(), 500u);
    EXPECT_EQ(data.UrlKeys.size(), 99u);
}

TEST(UserModel, ShrinkingAndGrowingNameKeysKeepsTheFirst)
{
    CUserData data;
    data.SetNameKeyCount(20);
    for (int i = 0; i < 20; ++i)
        data.NameKeys[static_cast<size_t>(i)]->DialNumber = CString(QString::number(100 + i));
    // Entries 5 to 19 are dropped here. Growing to 8 afterwards must make new keys at 5 to 7 and
    // not bring back the old numbers, so index 4 still holds 104 and index 5 is empty.
    data.SetNameKeyCount(5);
    data.SetNameKeyCount(8);
    ASSERT_EQ(data.NameKeys.size(), 8u);
    EXPECT_EQ(data.NameKeys[4]->DialNumber.q(), QStringLiteral("104"));
    EXPECT_TRUE(data.NameKeys[5]->DialNumber.IsEmpty());
    // A newly made key does not start zeroed: both dial flags are 1.
    EXPECT_EQ(data.NameKeys[7]->DeleteBeforeDial, 1);
    EXPECT_EQ(data.NameKeys[7]->DialImmediately, 1);
}

TEST(UserModel, NumbersTextsAndIntrusionItem)
{
    CUserData data;
    data.Name = L"Anna";
    _InternalNumberDef a;
    a.Number = L"201";
    a.State = NUMBER_STATE_STORED;
    a.PublicNumbers.push_back({L"030201", 0, 1, 1, NUMBER_STATE_STORED});
    // The second public number is marked as removed but still in the list, so the checks below can
    // tell who skips it: the public text does, the trace does not.
    a.PublicNumbers.push_back({L"030299", 0, 1, 2, NUMBER_STATE_REMOVED});
    _InternalNumberDef fax;
    fax.Number = L"290";
    fax.IsFaxNumber = 1;
    fax.State = NUMBER_STATE_STORED;
    data.SetInternalNumber(a);
    data.SetInternalNumber(fax);
    // The copy differs from the first entry only in Hide, so the number alone decides which entry
    // is replaced.
    _InternalNumberDef replaced = a;
    replaced.Hide = 1;
    data.SetInternalNumber(replaced);
    ASSERT_EQ(data.InternalNumbers.size(), 2u) << "the same number replaces its entry in place";
    EXPECT_EQ(data.InternalNumbers[0].Hide, 1);
    // The second argument decides whether fax numbers are listed: 290 appears only when it is
    // TRUE.
    EXPECT_EQ(data.GetInternalNumbersText(TRUE, FALSE).q(), QStringLiteral("201"));
    EXPECT_EQ(data.GetInternalNumbersText(TRUE, TRUE).q(), QStringLiteral("201, 290"));
    EXPECT_EQ(data.GetPublicNumbersText(TRUE, FALSE).q(), QStringLiteral("030201"));

    // The entry whose third value is -1 is left out, so 209 is missing and the other two are
    // joined by a semicolon.
    data.IntrusionNumbers = {{0, 1, 5, L"201"}, {0, 1, -1, L"209"}, {0, 1, 6, L"202"}};
    data.StoreIntrusionNumbersInClientConfig();
    EXPECT_EQ(data.ClientConfig.ClientItem97.Get().q(), QStringLiteral("201;202"));

    // The trace shows the states as numbers: a stored number reads 1 and a removed one 8. The text
    // opens with a single line break, and each line ends with one.
    const QString trace = data.InternalNumbersTraceText();
    EXPECT_EQ(trace, QStringLiteral("\nInternal: 201: Fax: 0 State: 1\n       Public: 030201, State 1\n       Public: 030299, State 8\n"
                                    "Internal: 290: Fax: 1 State: 1\n"));
    data.RemoveFaxInternalNumbers();
    EXPECT_EQ(data.InternalNumbers.size(), 1u);
}

TEST(UserModel, SaveWithoutAccessObjectFails)
{
    CUserData data;
    // AccessServer is not set. Load only has to return something other than 0, while Save must
    // return exactly E_FAIL.
    EXPECT_NE(data.Load(), 0);
    EXPECT_EQ(data.Save(), E_FAIL);
}

#include <QTemporaryDir>

TEST(UserModelSettings, RecordAndSettingsConvertBothWays)
{
    CClientConfig record;
    record.SetDefaults();
    // Index i gets the number 201 + i and the timeout 30 + i, so the checks below expect 203 at
    // index 2 and 31 at index 1.
    record.ClientItem4.SetSize(3);
    for (int i = 0; i < 3; ++i) {
        record.ClientItem4.GetAt(i)->Number.Set(CString(QString::number(201 + i)));
        record.ClientItem4.GetAt(i)->Timeout = 30 + i;
    }
    record.ClientItem48.SetSize(2);
    record.ClientItem48.GetAt(1)->VirtualKey = 0x70;
    record.ClientItem48.GetAt(1)->Command = 12;
    record.ClientItem6.SetSize(1);
    record.ClientItem6.GetAt(0)->UserID = 7;  // a name key without a number
    record.ClientItem33 = {1999, 12, 31, 23, 59, 0};
    CUserData data;
    // The record enters through its blob form, so the values checked later have also passed
    // through writing and reading the blob. Nothing after a failed read would mean anything, hence
    // the assertion.
    ASSERT_EQ(data.ClientConfig.ReadFromBlob(record.ToBlob()), S_OK);
    data.ConfigToSettings();
    EXPECT_EQ(data.LineKeyCount, 3);
    // The record keeps its key-function table whole (the client's own table fills it up).
    const int hotKeys = data.ClientConfig.ClientItem48.GetCount();
    EXPECT_GE(hotKeys, 2);
    EXPECT_EQ(data.HotKeyCount, hotKeys);
    EXPECT_EQ(data.LineKeys[2]->Number.q(), QStringLiteral("203"));
    EXPECT_EQ(data.LineKeys[1]->Timeout, 31);
    EXPECT_EQ(data.HotKeys[1]->VirtualKey, 0x70);
    // The current time is taken once in the conversion and again here, so a few seconds of
    // difference in either direction are allowed.
    EXPECT_LE(std::abs(data.ClientTime33.secsTo(QDateTime::currentDateTime())), 5) << "a date before 2000 reads as now";

    // Writes the lists back into the same ClientConfig they came from. Counts and values have to
    // survive, apart from the name key's user and the date.
    data.SettingsToConfig();
    EXPECT_EQ(data.ClientConfig.ClientItem4.GetCount(), 3);
    EXPECT_EQ(data.ClientConfig.ClientItem4.GetAt(1)->Timeout, 31);
    EXPECT_EQ(data.ClientConfig.ClientItem48.GetCount(), hotKeys);
    EXPECT_EQ(data.ClientConfig.ClientItem48.GetAt(1)->VirtualKey, 0x70);
    EXPECT_EQ(data.ClientConfig.ClientItem6.GetAt(0)->UserID, 0) << "a name key without a number keeps no user";
    EXPECT_GE(data.ClientConfig.ClientItem33.Year, 2000) << "saved as the time it was read as";
}

TEST(UserModelSettings, TemplateCopyWithoutServerFiles)
{
    CUserData source;
    source.SetNameKeyCount(2);
    // The bitmap, the skin and the ring tone all name files. With no access object to supply them,
    // the copy empties the bitmap and puts standard file names in the other two items.
    source.NameKeys[0]->UserBitmap = L"Anna.BMP";
    source.NameKeys[0]->DialNumber = L"201";
    source.ClientConfig.ClientItem28.Set(L"Blue.cab");
    source.ClientConfig.ClientItem29.Set(L"Bells.wav");
    source.DefaultFwd = 1;
    source.DefaultFwdNum = L"202";
    source.VoicemailGreetingFile = L"Hello.wav";
    CUserData target;
    target.VoicemailGreetingFile = L"Own.wav";
    EXPECT_EQ(source.CopySettingsTo(&target), 0);
    EXPECT_TRUE(target.ClientConfigPresent);
    ASSERT_EQ(target.NameKeyCount, 2);
    EXPECT_EQ(target.NameKeys[0]->DialNumber.q(), QStringLiteral("201"));
    EXPECT_TRUE(target.NameKeys[0]->UserBitmap.IsEmpty()) << "an image the server does not hold is dropped";
    EXPECT_EQ(target.ClientConfig.ClientItem28.Get().q(), QStringLiteral("StandardSkin.cab"));
    EXPECT_EQ(target.ClientConfig.ClientItem29.Get().q(), QStringLiteral("RingingInternal.wav"));
    EXPECT_EQ(target.DefaultFwdNum.q(), QStringLiteral("202"));
    // The greeting file is not part of the copy, so the target keeps its own.
    EXPECT_EQ(target.VoicemailGreetingFile.q(), QStringLiteral("Own.wav"));

    // This text stands for a choice and not for a file, so it is copied unchanged, where Blue.cab
    // above was replaced.
    source.ClientConfig.ClientItem28.Set(L"<use KelvaneServer default>");
    source.CopySettingsTo(&target);
    EXPECT_EQ(target.ClientConfig.ClientItem28.Get().q(), QStringLiteral("<use KelvaneServer default>"));
}

TEST(UserModelSettings, KeyFilesExportAndImport)
{
    QTemporaryDir dir;
    const CString file(dir.filePath(QStringLiteral("keys.ini")));
    CUserData source;
    // Twelve keys bring the positions to two digits; finding Key 11 at index 11 after the import
    // shows that the order is kept.
    source.SetNameKeyCount(12);
    for (int i = 0; i < 12; ++i) {
        source.NameKeys[static_cast<size_t>(i)]->DialNumber = CString(QString::number(300 + i));
        source.NameKeys[static_cast<size_t>(i)]->Title = CString(QStringLiteral("Key %1").arg(i));
    }
    ASSERT_EQ(source.ExportNameKeys(file), 0);

    CUserData target;
    // The target starts shorter than the file and must grow from 3 to 12. With FALSE its empty
    // keys are filled but key 1 stays 999; with TRUE key 1 is overwritten by 301.
    target.SetNameKeyCount(3);
    target.NameKeys[1]->DialNumber = L"999";
    target.NameKeys[1]->Title = L"Mine";
    EXPECT_EQ(target.ImportNameKeys(file, FALSE), 0);
    ASSERT_EQ(target.NameKeyCount, 12);
    EXPECT_EQ(target.NameKeys[0]->DialNumber.q(), QStringLiteral("300"));
    EXPECT_EQ(target.NameKeys[1]->DialNumber.q(), QStringLiteral("999")) << "a key in use is kept";
    EXPECT_EQ(target.NameKeys[11]->Title.q(), QStringLiteral("Key 11"));
    EXPECT_EQ(target.ImportNameKeys(file, TRUE), 0);
    EXPECT_EQ(target.NameKeys[1]->DialNumber.q(), QStringLiteral("301"));

    CString error;
    // The folder does not exist, so the file cannot be created: the export returns 1 and fills the
    // error text.
    EXPECT_EQ(source.ExportNameKeys(CString(dir.filePath(QStringLiteral("missing/folder/keys.ini"))), &error), 1);
    EXPECT_FALSE(error.IsEmpty());
}
