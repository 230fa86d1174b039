/*
 * Checks the access layer without connecting it to a store: which records its free operations
 * accept, what its operations answer when they cannot run, and how it hands out its local server
 * object. Records are built by hand with texts from DuplicateString and go back through the
 * matching free operation once their self pointer is right.
 */
#include "platform/components/ilocalserver.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

#include <thread>

// Free operations refuse a record whose self pointer does not match; with it they release
// every text (ASan/valgrind show a leak or a double free otherwise).
TEST(AccessRecords, FreeUserRecordChecksSelf)
{
    CAccessCDS access;
    auto* row = new UserListRecord();
    row->Name = CAccessCDS::DuplicateString(L"Anna");
    row->Devices = CAccessCDS::DuplicateString(L"phone");
    row->Self = nullptr;
    access.FreeUserRecord(row); // refused: row must still be usable
    EXPECT_STREQ(row->Name, L"Anna");
    row->Self = row;
    access.FreeUserRecord(row);
    access.FreeUserRecord(nullptr);
}

TEST(AccessRecords, FreeLeavesRecordsThatAreNotTheLayersOwn)
{
    // A copy of a record shares its strings; freeing the copy would free the original's texts.
    CAccessCDS access;
    auto* group = new GroupListRecord();
    group->Self = group;
    group->Name = CAccessCDS::DuplicateString(L"Sales");
    // The copy takes over Self as well, so groupCopy->Self names group and not groupCopy; this
    // mismatch is what the free operation must refuse.
    auto* groupCopy = new GroupListRecord(*group);
    access.FreeGroupListRecord(groupCopy);
    EXPECT_EQ(groupCopy->Self, group);
    EXPECT_STREQ(group->Name, L"Sales");

    auto* rate = new LCRRateRecord();
    rate->Self = rate;
    rate->DialCode = CAccessCDS::DuplicateString(L"010");
    auto* rateCopy = new LCRRateRecord(*rate);
    access.FreeLCRRateRecord(rateCopy);
    EXPECT_EQ(rateCopy->Self, rate);
    EXPECT_STREQ(rate->DialCode, L"010");

    access.FreeGroupListRecord(nullptr);
    access.FreeLCRRateRecord(nullptr);
    access.FreeGroupRecord(nullptr);
    // The refused copies still exist. Plain delete gives back the structs alone, because their
    // texts belong to the originals freed below.
    delete groupCopy;
    delete rateCopy;
    access.FreeGroupListRecord(group);
    access.FreeLCRRateRecord(rate);
}

TEST(AccessRecords, NumberRangeWithoutConfigurationAcceptsAll)
{
    // With no range configured the length is 0, which means no limit and not that every number
    // falls outside.
    CAccessCDS access;
    EXPECT_EQ(access.GetNumberRangeLength(), 0);
    EXPECT_TRUE(access.IsInNumberRange(L"123"));
}

TEST(AccessRecords, OperationsOfAreasNotServedFailWithText)
{
    CAccessCDS access;
    UserListRecord* row = nullptr;
    EXPECT_FALSE(access.GetFirstUser(&row, 0, -1));
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_FALSE(access.GetLastErrorText().IsEmpty());

    // Cleared so that the 15 checked below must come from DeleteGroup and not from GetFirstUser.
    access.LastErrorCode = 0;
    // The failure shows in two different numbers: 6 is the return value, 15 the last error code.
    EXPECT_EQ(access.DeleteGroup(3, {}, {}), 6);
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(access.SaveServerConfiguration(nullptr), 1);
}

TEST(AccessRecords, LocalServerInterfaceIsHandedOutOnTheCreatingThread)
{
    CAccessCDS access;
    ULONG count = 0;
    // A non-null value that is no interface. It must not be called or released; the successful
    // call below overwrites it.
    IUnknown* unknown = reinterpret_cast<IUnknown*>(&count);
    EXPECT_EQ(access.GetLocalServerInterface(&unknown, &count), E_FAIL);
    EXPECT_EQ(count, 0u);
    count = 1;
    ASSERT_EQ(access.GetLocalServerInterface(&unknown, &count), S_OK);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(count, 1u);
    ILocalServer2* second = nullptr;
    ASSERT_EQ(unknown->QueryInterface(&second), S_OK);
    ILocalServer* first = nullptr;
    ASSERT_EQ(second->QueryInterface(&first), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(first), unknown); // one object
    // Three references are held here, one from GetLocalServerInterface and one from each
    // QueryInterface, so each pointer is released once.
    first->Release();
    second->Release();
    unknown->Release();

    IUnknown* fromOtherThread = nullptr;
    // Joined at once, so the locals captured by reference outlive the thread and fromOtherThread
    // is read only after it has ended.
    std::thread([&] {
        ULONG one = 1;
        EXPECT_EQ(access.GetLocalServerInterface(&fromOtherThread, &one), E_FAIL);
    }).join();
    EXPECT_EQ(fromOtherThread, nullptr);
}

TEST(AccessRecords, ChecksThatCannotRunAnswerNotUsable)
{
    CAccessCDS access;
    // A check that cannot run answers with refusal, so a PIN counts as used and a name as taken
    // rather than being let through unchecked.
    EXPECT_FALSE(access.IsPinUnused(L"1234"));
    EXPECT_FALSE(access.IsUserNameUnique(L"Anna", 0, 0, nullptr));
    EXPECT_TRUE(access.IsUserNameUnique(L"Anna", 1, 0, nullptr)); // no check for other kinds
    EXPECT_FALSE(access.IsNewInternalNumberValid(L"200"));
    EXPECT_FALSE(access.IsValidAccountName(nullptr));
    EXPECT_EQ(access.LastErrorCode, 15);
}

TEST(AccessRecords, NameByIdLooksUpPositiveKeysOnly)
{
    ValueListMap map;
    // Key 0 is really in the map, so the empty text expected for id 0 shows that the id itself is
    // refused; id 8 is merely absent.
    map[0] = {0, L"zero", L"", 0};
    map[7] = {7, L"Berlin", L"head office", 0};
    // One string serves all cases, so id 0 must also clear the "Berlin" left by the case before
    // it.
    CString name = L"old";
    struct Case {
        int id;
        const ValueListMap* map;
        const wchar_t* expected;
    } cases[] = {{7, &map, L"Berlin"}, {0, &map, L""}, {8, &map, L""}, {7, nullptr, L""}};
    for (const Case& c : cases)
        EXPECT_EQ(*CAccessCDS::GetNameById(&name, c.id, c.map), CString(c.expected)) << c.id;
}
