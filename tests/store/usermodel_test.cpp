// The user model without a store: the count setters, the number operations and texts, item 97
// and the number trace.
#include "users/userdata.h"

#include <gtest/gtest.h>

TEST(UserModel, CountSettersClampToTheirLists)
{
    CUserData data;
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
        const int before = data.*c.count;
        EXPECT_EQ((data.*c.set)(c.asked), c.expected) << c.list;
        EXPECT_EQ(data.*c.count, c.expected < 0 ? before : c.expected) << c.list;
    }
    EXPECT_EQ(data.Phones.size(), 500u);
    EXPECT_EQ(data.UrlKeys.size(), 99u);
}

TEST(UserModel, ShrinkingAndGrowingNameKeysKeepsTheFirst)
{
    CUserData data;
    data.SetNameKeyCount(20);
    for (int i = 0; i < 20; ++i)
        data.NameKeys[static_cast<size_t>(i)]->DialNumber = CString(QString::number(100 + i));
    data.SetNameKeyCount(5);
    data.SetNameKeyCount(8);
    ASSERT_EQ(data.NameKeys.size(), 8u);
    EXPECT_EQ(data.NameKeys[4]->DialNumber.q(), QStringLiteral("104"));
    EXPECT_TRUE(data.NameKeys[5]->DialNumber.IsEmpty());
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
    a.PublicNumbers.push_back({L"030299", 0, 1, 2, NUMBER_STATE_REMOVED});
    _InternalNumberDef fax;
    fax.Number = L"290";
    fax.IsFaxNumber = 1;
    fax.State = NUMBER_STATE_STORED;
    data.SetInternalNumber(a);
    data.SetInternalNumber(fax);
    _InternalNumberDef replaced = a;
    replaced.Hide = 1;
    data.SetInternalNumber(replaced);
    ASSERT_EQ(data.InternalNumbers.size(), 2u) << "the same number replaces its entry in place";
    EXPECT_EQ(data.InternalNumbers[0].Hide, 1);
    EXPECT_EQ(data.GetInternalNumbersText(TRUE, FALSE).q(), QStringLiteral("201"));
    EXPECT_EQ(data.GetInternalNumbersText(TRUE, TRUE).q(), QStringLiteral("201, 290"));
    EXPECT_EQ(data.GetPublicNumbersText(TRUE, FALSE).q(), QStringLiteral("030201"));

    data.IntrusionNumbers = {{0, 1, 5, L"201"}, {0, 1, -1, L"209"}, {0, 1, 6, L"202"}};
    data.StoreIntrusionNumbersInClientConfig();
    EXPECT_EQ(data.ClientConfig.ClientItem97.Get().q(), QStringLiteral("201;202"));

    const QString trace = data.InternalNumbersTraceText();
    EXPECT_EQ(trace, QStringLiteral("\nInternal: 201: Fax: 0 State: 1\n       Public: 030201, State 1\n       Public: 030299, State 8\n"
                                    "Internal: 290: Fax: 1 State: 1\n"));
    data.RemoveFaxInternalNumbers();
    EXPECT_EQ(data.InternalNumbers.size(), 1u);
}

TEST(UserModel, SaveWithoutAccessObjectFails)
{
    CUserData data;
    EXPECT_NE(data.Load(), 0);
    EXPECT_EQ(data.Save(), E_FAIL);
}
