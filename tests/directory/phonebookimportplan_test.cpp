// The import's plan: name split and composition, the update modes against the existing names
// (kept current by the run), the entry page's rules with refused rows listed by line.
#include "directory/phonebookimportplan.h"

#include <gtest/gtest.h>

namespace {

ExportListItem Row(const QString& name, const QString& number = QStringLiteral("1"), int hidden = 0)
{
    ExportListItem r;
    r.Name = name;
    r.Number = number;
    r.Hidden = hidden;
    return r;
}

QStringList Names(const std::vector<PhonebookImportRow>& rows)
{
    QStringList out;
    for (const PhonebookImportRow& r : rows)
        out << (r.EntryID ? QStringLiteral("%1=").arg(r.EntryID) : QString()) + r.Name.q();
    return out;
}

CPhonebookImportPlan::Options Mode(int mode, const QString& affix = QString())
{
    CPhonebookImportPlan::Options o;
    o.Mode = mode;
    o.UseAffix = !affix.isEmpty();
    o.Affix = affix;
    return o;
}

} // namespace

TEST(PhonebookImportPlan, NameSplitAndComposition)
{
    struct Case {
        const char* name;
        const char* affix;
        const char* composed;  // after shortening
        bool shortened;
        const char* next;      // the first numbered name mode 1 would try
    };
    const Case cases[] = {
        {"Anna (3)", "", "Anna (3)", false, "Anna (4)"},
        {"Room(3)", "", "Room (3)", false, "Room (4)"},
        {"Anna (100)", "", "Anna (100)", false, "Anna (100) (2)"},
        {"Anna (0)", "", "Anna (0)", false, "Anna (0) (2)"},
        {"Anna (x)", "", "Anna (x)", false, "Anna (x) (2)"},
        {"Anna", "(imported)", "Anna (imported)", false, "Anna (imported) (2)"},
        {"Anna (3)", "ext", "Anna ext (3)", false, "Anna ext (4)"},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", true,
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA (2)"},
    };
    for (const Case& c : cases) {
        CPhonebookImportPlan::NameParts parts =
            CPhonebookImportPlan::SplitName(CString(QString::fromUtf8(c.name)), CString(QString::fromUtf8(c.affix)));
        EXPECT_EQ(CPhonebookImportPlan::Shorten(&parts), c.shortened) << c.name;
        EXPECT_EQ(CPhonebookImportPlan::Compose(parts).q(), QString::fromUtf8(c.composed)) << c.name;
        parts.Counter = CPhonebookImportPlan::NextCounter(parts.Counter);
        EXPECT_EQ(CPhonebookImportPlan::Compose(parts).q(), QString::fromUtf8(c.next)) << c.name;
    }
}

TEST(PhonebookImportPlan, ModesAgainstExistingNames)
{
    const std::vector<CPhonebookImportPlan::ExistingEntry> existing{{1, CString(L"Anna")}, {2, CString(L"X (2)")},
                                                                     {3, CString(L"Bob")}};
    const QStringList file{QStringLiteral("anna"), QStringLiteral("X"), QStringLiteral("Bob"), QStringLiteral("Bob"),
                           QStringLiteral("New"), QStringLiteral("new")};
    struct Expect {
        int mode;
        QStringList updates, additions;
        int updated;
    };
    const Expect expects[] = {
        // Both rows of Bob change entry 3; the second "new" changes the entry the first adds.
        {0, {"1=anna", "3=Bob"}, {"X", "new"}, 4},
        // "X (2)" exists, so X becomes "X (3)"; numbered names count as taken once given.
        {1, {}, {"anna (2)", "X", "Bob (2)", "Bob (3)", "New", "new (2)"}, 0},
        {2, {}, {"X", "New"}, 0},
    };
    for (const Expect& e : expects) {
        CPhonebookImportPlan plan(Mode(e.mode));
        plan.SetExisting(existing);
        int line = 0;
        for (const QString& name : file)
            plan.AddRow(Row(name), ++line);
        EXPECT_EQ(Names(plan.Changes().Updates), e.updates) << e.mode;
        EXPECT_EQ(Names(plan.Changes().Additions), e.additions) << e.mode;
        EXPECT_EQ(plan.Updated(), e.updated) << e.mode;
    }
    CPhonebookImportPlan again(Mode(1));
    again.SetExisting(existing);
    again.AddRow(Row(QStringLiteral("X")), 1);
    again.AddRow(Row(QStringLiteral("X")), 2);
    EXPECT_EQ(Names(again.Changes().Additions), (QStringList{"X", "X (3)"})) << "the first free numbered name";
}

TEST(PhonebookImportPlan, AffixAndDeletionForgetExistingNames)
{
    CPhonebookImportPlan affixed(Mode(0, QStringLiteral("(imported)")));
    affixed.SetExisting({{1, CString(L"Anna")}});
    affixed.AddRow(Row(QStringLiteral("Anna")), 1);
    EXPECT_EQ(Names(affixed.Changes().Additions), QStringList{"Anna (imported)"});

    CPhonebookImportPlan::Options wipe = Mode(0);
    wipe.DeleteAll = TRUE;
    CPhonebookImportPlan wiped(wipe);
    wiped.SetExisting({{1, CString(L"Anna")}});
    wiped.AddRow(Row(QStringLiteral("Anna")), 1);
    EXPECT_TRUE(wiped.Changes().DeleteAll);
    EXPECT_TRUE(wiped.Changes().Updates.empty());
    EXPECT_EQ(Names(wiped.Changes().Additions), QStringList{"Anna"});
}

TEST(PhonebookImportPlan, RefusedRowsAreListedByLine)
{
    CPhonebookImportPlan plan(Mode(0));
    const QStringList names{"+49", "1st", "##x", "a\"b", "#x", "Tom & Jerry"};
    int line = 0;
    for (const QString& name : names)
        plan.AddRow(Row(name), ++line);
    EXPECT_EQ(Names(plan.Changes().Additions), (QStringList{"#x", "Tom & Jerry"}));
    EXPECT_EQ(plan.Refused(), 4);
    QStringList errors;
    for (const PhonebookImportStatus& s : plan.StatusLines())
        if (s.Icon == PhonebookImportStatus::Error)
            errors << s.Text.q();
    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Line 1, +49:"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[3].startsWith(QStringLiteral("Line 4, a\"b:"))) << errors[3].toStdString();
    EXPECT_EQ(plan.StatusLines().back().Text.q(), QStringLiteral("Added: Tom & Jerry"));
}

// The rows the console's own export reads back as (the CSV reader's test) update every entry.
TEST(PhonebookImportPlan, OwnExportRowsUpdateEveryEntry)
{
    CPhonebookImportPlan::Options update;
    update.Mode = CPhonebookImportPlan::UpdateExisting;
    CPhonebookImportPlan plan(update);
    plan.SetExisting({{1, CString(L"Sales;")}, {2, CString(L"Name")}, {3, CString(L"Ann")}});
    int line = 0;
    for (const ExportListItem& row : {Row(QStringLiteral("Sales;"), QStringLiteral("123")), Row(QStringLiteral("Name"), QStringLiteral("Number")),
                                      Row(QStringLiteral("Ann"), QStringLiteral("5"))})
        plan.AddRow(row, ++line);
    EXPECT_EQ(plan.Updated(), 3);
    EXPECT_TRUE(plan.Changes().Additions.empty());
}

// Updates carry the entry as read; one the store left alone (another console changed it after the
// read) says so in its status lines and no longer counts as updated.
TEST(PhonebookImportPlan, UpdatesTheStoreLeftAloneAreListedAndNotCounted)
{
    CPhonebookImportPlan plan(Mode(CPhonebookImportPlan::UpdateExisting));
    plan.SetExisting({{1, CString(L"Anna"), {1, CString(L"Anna"), CString(L"10"), CString(), FALSE, {1, QStringLiteral("Anna"), 10}}},
                      {2, CString(L"Bob"), {2, CString(L"Bob"), CString(L"20"), CString(L"desk"), TRUE, {2, QStringLiteral("Bob"), 20}}}});
    int line = 0;
    for (const QString& name : {QStringLiteral("Anna"), QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("Cleo")})
        plan.AddRow(Row(name), ++line);
    ASSERT_EQ(plan.Changes().UpdatesRead.size(), plan.Changes().Updates.size());
    EXPECT_EQ(plan.Changes().UpdatesRead[1], (QVariantList{2, QStringLiteral("Bob"), 20}));
    EXPECT_EQ(plan.Updated(), 3);

    plan.LeftAlone({2});
    EXPECT_EQ(plan.Updated(), 1);
    QStringList lines;
    for (const PhonebookImportStatus& s : plan.StatusLines())
        lines << QStringLiteral("%1 %2").arg(s.Icon).arg(s.Text.q().section(u';', 0, 0));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 Updated: Anna"),
                                  QStringLiteral("2 Not updated: Bob was changed by another administrator after the import's summary showed the phonebook"),
                                  QStringLiteral("2 Not updated: Bob was changed by another administrator after the import's summary showed the phonebook"),
                                  QStringLiteral("1 Added: Cleo")}));
}
