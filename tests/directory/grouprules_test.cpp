// The rules of the group pages, the new-group wizard and the relations node as tables: calling
// types and timeouts, the name, everyone and alias checks against a store, the number checks,
// the public number's choices and the texts that are cut.
#include "../fixtures/pgrequired.h"
#include "storefixture.h"

#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "directory/groupproppagecommon.h"
#include "directory/groupproppagerelations.h"
#include "directory/newgroupwizardnumbermappingpage.h"
#include "directory/newgroupwizardnumberpage.h"
#include "directory/scopepanerelations.h"
#include "directory/scopepaneusergroup.h"
#include "store/accesscds.h"

#include <gtest/gtest.h>

namespace {

// The mapping has to hold in both directions, and an unknown value gives a result outside the
// valid ones: -1 for a text that is no calling type, 0 for a type that has no text.
TEST(GroupRules, CallingTypeTextsBothWays)
{
    const std::pair<UINT, int> map[] = {{IDS_CALLING_TYPE_0, 0}, {IDS_CALLING_TYPE_1, 1}, {IDS_CALLING_TYPE_2, 2}, {IDS_CALLING_TYPE_3, 3}};
    for (const auto& [text, type] : map) {
        EXPECT_EQ(CGroupCallingType::TypeOfText(text), type);
        EXPECT_EQ(CGroupCallingType::TextOfType(type), text);
    }
    EXPECT_EQ(CGroupCallingType::TypeOfText(IDS_GROUP_NEW), -1);
    EXPECT_EQ(CGroupCallingType::TextOfType(4), 0u);
    // The position in the combo box is not the type number: position 1 shows type 3 and position 3
    // shows type 1. Code that goes from a selection to a type has to go through the text.
    EXPECT_EQ(CGroupCallingType::ComboOrder(), (std::array<UINT, 4>{IDS_CALLING_TYPE_0, IDS_CALLING_TYPE_3, IDS_CALLING_TYPE_2, IDS_CALLING_TYPE_1}));
    // Of the three pairs tried here, just the step from 1 to 2 counts as a change of order.
    EXPECT_TRUE(CGroupCallingType::OrderChanges(1, 2));
    EXPECT_FALSE(CGroupCallingType::OrderChanges(0, 1));
    EXPECT_FALSE(CGroupCallingType::OrderChanges(2, 3));
}

// Texts are whole seconds and values are milliseconds, so "12" becomes 12000 and 20000 becomes
// "20". An empty or blank text is valid and means -1, which is different from "0", and -1 turns
// back into an empty text.
TEST(GroupRules, TimeoutTexts)
{
    // The maximum is inclusive: with 60, "60" passes and "61" is refused. The large maximum is the
    // last whole second whose milliseconds fit an int: 2147483 * 1000 = 2147483000, while
    // 2147484000 would exceed 2147483647.
    struct Case {
        const wchar_t* text;
        int max;
        bool ok;
        int ms;
    } cases[] = {
        {L"", 2147483, true, -1},         {L"  ", 60, true, -1},         {L"0", 60, true, 0},
        {L"12", 60, true, 12000},         {L"60", 60, true, 60000},      {L"61", 60, false, 0},
        {L"2147483", 2147483, true, 2147483000}, {L"2147484", 2147483, false, 0}, {L"-1", 60, false, 0},
        {L"1.5", 60, false, 0},           {L"+5", 60, false, 0},         {L"abc", 60, false, 0},
    };
    for (const Case& c : cases) {
        int ms = 0;
        EXPECT_EQ(CGroupCallingType::TimeoutOfText(c.text, c.max, &ms), c.ok) << CString(c.text).q().toStdString();
        // The value is compared just for accepted texts; what a refused text leaves in ms is not
        // laid down here.
        if (c.ok) {
            EXPECT_EQ(ms, c.ms) << CString(c.text).q().toStdString();
        }
    }
    EXPECT_EQ(CGroupCallingType::TextOfTimeout(-1).q(), QString());
    EXPECT_EQ(CGroupCallingType::TextOfTimeout(20000).q(), QStringLiteral("20"));
}

// Everything but digits is dropped, a leading plus sign and inner separators included, and the
// remaining digits keep their order.
TEST(GroupRules, DigitsFilter)
{
    EXPECT_EQ(CNewGroupWizardNumberPage::DigitsOnly(L"12a3").q(), QStringLiteral("123"));
    EXPECT_EQ(CNewGroupWizardNumberPage::DigitsOnly(L" +49-30 ").q(), QStringLiteral("4930"));
    EXPECT_EQ(CNewGroupWizardNumberPage::DigitsOnly(L"").q(), QString());
}

TEST(GroupRules, PublicNumberChoices)
{
    const std::vector<CString> numbers{L"+49 30 1234521", L"sip:desk@example.com", L"+49 30 1234500", L"21", L"+49 30 99921"};
    // Starting from -2, a value that is neither an index nor the -1 for no choice, shows that the
    // call sets the selection itself.
    int selected = -2;
    const std::vector<CString> choices = CNewGroupWizardNumberMappingPage::Choices(L"21", numbers, &selected);
    // Four of the five numbers remain for the internal number 21. The one that does not end in 21
    // is +49 30 1234500, while the SIP address is offered although it has no such ending.
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[1].q(), QStringLiteral("sip:desk@example.com"));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(choices[0].q().startsWith(u'+')) << choices[0].q().toStdString();
    int none = -2;
    // With nothing to offer the list is empty and the selection is -1, so a caller must check it
    // before using it as an index.
    EXPECT_TRUE(CNewGroupWizardNumberMappingPage::Choices(L"777", {L"+49301234500"}, &none).empty());
    EXPECT_EQ(none, -1);
}

TEST(GroupRules, CutTexts)
{
    // A name of 144 characters is shown whole; one more character and the dots stand in place of
    // the entire name, not after a shortened one.
    EXPECT_EQ(CScopePaneRelations::ShownName(std::wstring(144, L'a')), std::wstring(144, L'a'));
    EXPECT_EQ(std::wstring(CScopePaneRelations::ShownName(std::wstring(145, L'a'))), L"...");
    // The limit of Cut is exclusive: a text of 80 characters with limit 80 comes back with 79.
    EXPECT_EQ(CScopePaneUserGroup::Cut(CString(QString(80, u'n')), 80).GetLength(), 79);
    EXPECT_EQ(CScopePaneUserGroup::Cut(L"Sales", 80).q(), QStringLiteral("Sales"));
    std::vector<CString> numbers;
    // Forty numbers from 1000 to 1039 would take 40 * 4 + 39 * 2 = 238 characters when joined with
    // a comma and a space. The result must stay below NumbersLength and must not end in the space
    // of a separator.
    for (int i = 0; i < 40; ++i)
        numbers.emplace_back(QStringLiteral("10%1").arg(i, 2, 10, QLatin1Char('0')));
    const CString text = CScopePaneUserGroup::NumbersText(numbers);
    EXPECT_LT(text.GetLength(), CScopePaneUserGroup::NumbersLength);
    EXPECT_TRUE(text.q().startsWith(QStringLiteral("1000, 1001"))) << text.q().toStdString();
    EXPECT_FALSE(text.q().endsWith(u' '));
}

TEST(GroupRules, PartiesOfOtherSitesKeepTheirUnsupportedBits)
{
    CGroupPropPageRelations page;
    // Site 7 is the page's own and 9 is in the list passed along. Parties of site 0 or 7 have no
    // read-only bits, another site such as 8 has 1 and 4, and the listed 9 has bit 2 as well.
    page.SetRelationData(nullptr, 7, {9});
    EXPECT_EQ(page.ReadOnlyBits(0), 0);
    EXPECT_EQ(page.ReadOnlyBits(7), 0);
    EXPECT_EQ(page.ReadOnlyBits(8), 1 | 4);
    EXPECT_EQ(page.ReadOnlyBits(9), 1 | 2 | 4);
}

// The checks of the name, the everyone group and the alias against a store.
class GroupNameChecks : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), QStringLiteral("pbx-names"))) << store.error().toStdString();
        CString user;
        ASSERT_EQ(access.Connect(CString(L"pbx-names"), user), 0);
        // Hotline gets no alias, so tests can give it one later. RETURNING 1 gives each insert a
        // result row for Scalar to read. The groups are loaded after the inserts, so that the
        // checks know them.
        for (const char* sql : {R"(INSERT INTO "groups" ("Name", "IsEveryoneGroup", "InternalName") VALUES ('All', 1, 'everyone') RETURNING 1)",
                                R"(INSERT INTO "groups" ("Name", "InternalName") VALUES ('Sales', 'sales') RETURNING 1)",
                                R"(INSERT INTO "groups" ("Name") VALUES ('Hotline') RETURNING 1)"})
            store.Scalar(QString::fromUtf8(sql));
        ASSERT_TRUE(access.LoadAllGroups());
    }
    // Members are destroyed in reverse order, so the connection goes before the store it uses.
    StoreFixture store;
    CAccessCDS access;
};

INSTANTIATE_TEST_SUITE_P(Backends, GroupNameChecks, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

TEST_P(GroupNameChecks, InTheirOrder)
{
    // An empty name is refused first, then a name another group has in any letter case, then a
    // second everyone group. The group's current name is exempt, and an empty current name stands
    // for a group that does not exist yet. An accepted name yields an alias just where it calls
    // for one: "Support" gives "support", "New sales" gives none.
    struct Case {
        const wchar_t* current;
        const wchar_t* name;
        BOOL everyone;
        UINT refused;
        const char* alias;
    } cases[] = {
        {L"Hotline", L"", FALSE, IDS_GROUP_NAME_HINT, ""},
        {L"Hotline", L"hotline", FALSE, 0, ""},            // its own name in other case
        {L"Hotline", L"SALES", FALSE, IDS_GROUP_NAME_TAKEN, ""},
        {L"Hotline", L"Support", FALSE, 0, "support"},
        {L"Hotline", L"Hotline", TRUE, IDS_EVERYONE_TAKEN, ""},
        {L"All", L"Everybody", TRUE, 0, "everyone"},      // the everyone group renamed keeps its flag
        {L"", L"New sales", FALSE, 0, ""},
    };
    for (const Case& c : cases) {
        GroupCommonValues v;
        v.Name = c.name;
        v.Everyone = c.everyone;
        CString text;
        EXPECT_EQ(CGroupPropPageCommon::CheckNames(&access, c.current, &v, TRUE, &text), c.refused) << CString(c.name).q().toStdString();
        if (!c.refused)
            EXPECT_EQ(v.Alias.q(), QLatin1String(c.alias)) << CString(c.name).q().toStdString();
        else
            EXPECT_FALSE(text.IsEmpty());
    }
    // An alias another group carries: refused, the alias emptied.
    store.Scalar(QStringLiteral(R"(UPDATE "groups" SET "InternalName" = 'support' WHERE "Name" = 'Hotline' RETURNING 1)"));
    // The alias was changed directly in the store, so the groups are loaded again before the check
    // can find it.
    ASSERT_TRUE(access.LoadAllGroups());
    GroupCommonValues v;
    v.Name = L"Support";
    CString text;
    // The name itself is free, so the refusal comes from the alias "support" derived from it. The
    // message names the group that holds the alias.
    EXPECT_EQ(CGroupPropPageCommon::CheckNames(&access, L"Sales", &v, TRUE, &text), IDS_ALIAS_TAKEN);
    EXPECT_TRUE(v.Alias.IsEmpty());
    EXPECT_TRUE(text.q().contains(QStringLiteral("Hotline"))) << text.q().toStdString();
}

// With the stored values given, the alias follows a change of name or everyone flag only where it
// calls for another alias; otherwise the stored one stays, also one the name would not give.
TEST_P(GroupNameChecks, TheStoredAliasStaysUnlessTheNameCallsForAnother)
{
    // "Hotline" and "Hotline 2" both call for no alias, so the stored "support" stays. "Support"
    // to "First level" goes from one that calls for an alias to one that does not, so the alias is
    // emptied, as it is when the everyone flag is taken away.
    struct Case {
        const wchar_t* storedName;
        BOOL storedEveryone;
        const wchar_t* storedAlias;
        const wchar_t* name;
        BOOL everyone;
        const char* alias;
    } const cases[] = {
        {L"Hotline", FALSE, L"support", L"Hotline", FALSE, "support"},   // nothing renamed
        {L"Hotline", FALSE, L"support", L"Hotline 2", FALSE, "support"}, // a name that calls for none
        {L"Hotline", FALSE, L"", L"Support", FALSE, "support"},          // a name that calls for one
        {L"Support", FALSE, L"support", L"First level", FALSE, ""},      // left the name its alias came from
        {L"All", TRUE, L"everyone", L"All", FALSE, ""},                  // no longer the everyone group
    };
    for (const Case& c : cases) {
        GroupCommonValues stored;
        stored.Name = c.storedName;
        stored.Everyone = c.storedEveryone;
        stored.Alias = c.storedAlias;
        // The edited values start as a copy of the stored ones, alias included, so a kept alias
        // shows up as unchanged.
        GroupCommonValues v = stored;
        v.Name = c.name;
        v.Everyone = c.everyone;
        CString text;
        EXPECT_EQ(CGroupPropPageCommon::CheckNames(&access, c.storedName, &v, TRUE, &text, &stored), 0u) << text.q().toStdString();
        EXPECT_EQ(v.Alias.q(), QLatin1String(c.alias)) << CString(c.name).q().toStdString();
    }
}

TEST_P(GroupNameChecks, NumberCheckSequence)
{
    store.Scalar(QStringLiteral(R"(UPDATE "global_config" SET "NumberRangeStart" = '200', "NumberRangeEnd" = '499' RETURNING 1)"));
    store.Scalar(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "GroupID") VALUES ('210', (SELECT MIN("GroupID") FROM "groups")) RETURNING 1)"));
    // The range was written behind the connection's back, so connecting again and reading the
    // configuration must come before the checks.
    access.Disconnect();
    CString user;
    ASSERT_EQ(access.Connect(CString(L"pbx-names"), user), 0);
    access.ReadServerConfiguration();
    struct Case {
        const wchar_t* number;
        // The refusals come in a fixed order. With the range 200 to 499, "2100" has four digits
        // against three and is reported as too long rather than out of range; "510" has the right
        // length but lies above 499; "210" is in range but taken; "211" is free.
        UINT refused;
    } cases[] = {{L"2100", IDS_NUMBER_TOO_LONG}, {L"510", IDS_NUMBER_OUT_OF_RANGE}, {L"210", IDS_NUMBER_TAKEN}, {L"211", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CNewGroupWizardNumberPage::CheckNumber(&access, c.number), c.refused) << CString(c.number).q().toStdString();
    // Without a store connection there is nothing to check against, so even a number outside the
    // range is accepted.
    EXPECT_EQ(CNewGroupWizardNumberPage::CheckNumber(nullptr, L"99999"), 0u);
}

} // namespace
