// The server-wide areas of the library: their writes check role 38 (32 for calls), the phone
// controller's ranges arrive with it, PINs are bounded, value lists come by bit and name.
#include "storefixture.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

// The library's string as text, released; null reads as empty.
QString TakeStoreText(wchar_t* text)
{
    // The text is copied before the library's buffer is released; the other way round would read
    // freed memory.
    const QString s = CMObject::FromWide(text);
    CMObject::ReleaseString(text);
    return s;
}

} // namespace

using ServerAreasTest = StoreTest;
// Both backends run, since the refusals expected here have to come on SQLite too, which has no
// database roles.
INSTANTIATE_TEST_SUITE_P(Backends, ServerAreasTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(ServerAreasTest, WritesNeedTheirRole)
{
    CreateStore();
    // eve holds neither 38 nor 32, so each write below lacks its role.
    AddAdministrator(QStringLiteral("eve"), QStringLiteral("pw-eve"), {0, 30});
    // The rate and the call exist, so the refusals cannot be mistaken for a missing row, and the
    // reads further down have one row each to return.
    RawExec(QStringLiteral("INSERT INTO \"lcr_rates\" (\"RateID\", \"Name\") VALUES (1, 'One')"));
    RawExec(QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\") VALUES (5)"));
    auto m = Connect(QStringLiteral("pbx1"), QStringLiteral("eve"), QStringLiteral("pw-eve"));
    CMAdminFacade admin = m->GetAdminFacade();
    int code = 0;
    // A missing right is thrown, not reported through code.
    EXPECT_THROW(admin.EnableLCRRate(1, true, code), CMZSecurityException);
    EXPECT_THROW(admin.AddPhoneControllerConfiguration(3600, 30, CMZDateTime::get_Now()), CMZSecurityException);
    EXPECT_THROW(admin.CancelCall(5, code), CMZSecurityException);
    CMFirmwareEnum firmware = m->GetFirmwareEnum();
    firmware.ExecuteFilterAll();
    CMFirmwareEntry entry;
    entry.SetDefaultValues();
    entry.set_PhoneID(L"OP-10");
    firmware.get_PrimaryCollection().Add(entry);
    // Add() only fills the collection in memory; the role is checked when Update() writes it.
    EXPECT_THROW(firmware.Update(), CMZSecurityException);
    // Reading is not a write.
    EXPECT_EQ(admin.GetLCRRates(code).get_Count(), 1);
    EXPECT_EQ(admin.GetActiveCallsView().get_Count(), 1);

    // The default administrator makes the same call and succeeds with code 0. An unknown rate,
    // here 99, is reported as a negative code and does not throw.
    auto owner = Connect();
    CMAdminFacade full = owner->GetAdminFacade();
    full.EnableLCRRate(1, true, code);
    EXPECT_EQ(code, 0);
    full.EnableLCRRate(99, true, code);
    EXPECT_LT(code, 0) << "no such rate";
}

TEST_P(ServerAreasTest, ControllersArriveWithTheirRanges)
{
    CreateStore();
    auto m = Connect();
    CMAdminFacade admin = m->GetAdminFacade();
    int code = 0;
    // An ID of 0 asks for all controllers, which is none so far.
    EXPECT_EQ(admin.GetPhoneControllerConfiguration(0).get_Count(), 0);
    admin.GetPhoneControllerState(code);
    EXPECT_LT(code, 0) << "no controller, no state";
    const int first = admin.AddPhoneControllerConfiguration(600, 10, CMZDateTime(2026, 1, 2, 3, 4, 5, 0));
    // A default CMZDateTime stands for no start time and must come back as null, not as some date.
    const int second = admin.AddPhoneControllerConfiguration(900, 20, CMZDateTime());
    // The first arg() fills %1 with the controller's ID, the second fills %2 to %5 in one go. %5
    // has no quotes in the template, so a caller can pass either NULL or a quoted name.
    const QString range = QStringLiteral("INSERT INTO \"phone_controller_ranges\" (\"PhoneControllerID\", \"BeginAddress\", "
                                         "\"EndAddress\", \"PhoneMgr\", \"FallbackPhoneMgr\", \"Flags\") VALUES (%1, '%2', '%3', '%4', %5, 0)");
    RawExec(range.arg(first).arg(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.9"), QStringLiteral("mgr"), QStringLiteral("NULL")));
    RawExec(range.arg(second).arg(QStringLiteral("10.0.1.1"), QStringLiteral("10.0.1.9"), QStringLiteral("mgr2"), QStringLiteral("'fallback'")));
    RawExec(range.arg(second).arg(QStringLiteral("10.0.2.1"), QStringLiteral("10.0.2.9"), QStringLiteral("mgr3"), QStringLiteral("'fallback'")));

    const auto all = admin.GetPhoneControllerConfiguration(0);
    ASSERT_EQ(all.get_Count(), 2);
    const auto one = all.get_Item(0);
    EXPECT_EQ(one.get_Period(), 600);
    EXPECT_EQ(one.get_StartTime(), CMZDateTime(2026, 1, 2, 3, 4, 5, 0));
    // One range belongs to the first controller and two to the second, so ranges attached to the
    // wrong controller would show in the counts.
    ASSERT_EQ(one.get_PhoneControllerAddressRangeEntryCollection().get_Count(), 1);
    EXPECT_TRUE(one.get_PhoneControllerAddressRangeEntryCollection().get_Item(0).get_IsFallbackPhoneMgrNull());
    const auto two = all.get_Item(1);
    EXPECT_TRUE(two.get_IsStartTimeNull());
    EXPECT_EQ(two.get_PhoneControllerAddressRangeEntryCollection().get_Count(), 2);
    // With a real ID only that controller comes back, although two exist.
    EXPECT_EQ(admin.GetPhoneControllerConfiguration(second).get_Count(), 1);
}

TEST_P(ServerAreasTest, PinsAreBoundedAndFree)
{
    CreateStore();
    auto m = Connect();
    // PINs are kept as a keyed hash only.
    const QString hash = m->Session()->PinHash(QStringLiteral("1"));
    // Anna's PIN is "1". Its hash has to come from this store's session, because a hash made with
    // another key would not match in IsPinUnused().
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"Name\", \"PINHash\") VALUES ('Anna', '%1')").arg(hash));
    CMAdminFacade admin = m->GetAdminFacade();
    // Lengths out of range, 0 as well as 40, give an empty string and no exception.
    EXPECT_EQ(TakeStoreText(admin.GetUnusedPinPTR(0)), QString());
    EXPECT_EQ(TakeStoreText(admin.GetUnusedPinPTR(40)), QString()) << "beyond any sane PIN";
    const QString pin = TakeStoreText(admin.GetUnusedPinPTR(6));
    // The PIN is text, so its length is counted in characters and a leading zero would count as
    // well.
    EXPECT_EQ(pin.size(), 6);
    EXPECT_TRUE(pin.toStdString().find_first_not_of("0123456789") == std::string::npos);
    EXPECT_FALSE(admin.IsPinUnused(L"1"));
    EXPECT_TRUE(admin.IsPinUnused(L"2"));
}

TEST_P(ServerAreasTest, ValueListsByBitAndName)
{
    CreateStore();
    RawExec(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna')"));
    RawExec(QStringLiteral("INSERT INTO \"groups\" (\"Name\") VALUES ('Hotline')"));
    auto m = Connect();
    // Each bit asks for one list, so two bits give two lists. LocationID was not among them, and
    // asking for it by name throws instead of returning an empty list.
    const auto lists = m->GetUserEnum().getValueLists(ZUsers::CMValueListUserID | ZUsers::CMValueListGroupID);
    EXPECT_EQ(lists.get_Count(), 2);
    // TakeStoreText() releases the string that get_TextPTR() hands over.
    EXPECT_EQ(TakeStoreText(lists.get_Item(L"UserID").get_Item(0).get_TextPTR()), QStringLiteral("Anna"));
    EXPECT_EQ(TakeStoreText(lists.get_Item(L"GroupID").get_Item(0).get_TextPTR()), QStringLiteral("Hotline"));
    EXPECT_THROW(lists.get_Item(L"LocationID"), CMException) << "not asked for";
    // The same bit names another list on the trunk groups.
    const auto trunkLists = m->GetPortBundleEnum().getValueLists(ZPortBundle::CMValueListGroupID);
    EXPECT_EQ(TakeStoreText(trunkLists.get_Item(L"GroupID").get_Item(0).get_TextPTR()), QStringLiteral("Hotline"));
}
