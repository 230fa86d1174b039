// The access layer's phonebook on a real store: the first/next reader with its heap records,
// the add, modify and delete with their result conventions and captures, and the import's
// changes in one transaction.
#include "../fixtures/recordreads.h"
#include "../fixtures/pgrequired.h"
#include "storefixture.h"

#include "store/accesscds.h"

#include <gtest/gtest.h>

namespace {

const QString kServer = QStringLiteral("pbx-phonebook");

std::string PhonebookBackendName(const ::testing::TestParamInfo<StoreFixture::Backend>& info)
{
    return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL";
}

class PhonebookProbe : public CAccessCDS {
public:
    using CAccessCDS::LastErrorCode;
    using CAccessCDS::LastErrorText;
};

PhonebookRecord Filled(const wchar_t* name, const wchar_t* number, const wchar_t* description, BOOL hide)
{
    PhonebookRecord r;
    r.Name = const_cast<wchar_t*>(name);
    r.Number = const_cast<wchar_t*>(number);
    r.Description = const_cast<wchar_t*>(description);
    r.Hide = hide;
    return r;
}

// An import that updates every entry read: "9" before the number, "imported" as description.
PhonebookImportChanges UpdatingEvery(const std::vector<PhonebookImportRow>& read)
{
    PhonebookImportChanges changes;
    for (const PhonebookImportRow& r : read) {
        changes.Updates.push_back({r.EntryID, r.Name, CString(L"9") + r.Number, CString(L"imported"), FALSE});
        changes.UpdatesRead.push_back(r.AsRead);
    }
    return changes;
}

class AccessPhonebookTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        CString user;
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
    }

    // Every entry as "name|number|description|hide" in store order, records freed.
    QStringList Listed()
    {
        QStringList out;
        PhonebookRecord* r = nullptr;
        for (BOOL more = access.GetFirstPhonebookEntry(&r); more; more = access.GetNextPhonebookEntry(&r)) {
            EXPECT_EQ(r->Self, r);
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(QString::fromWCharArray(r->Name), QString::fromWCharArray(r->Number),
                            QString::fromWCharArray(r->Description))
                       .arg(r->Hide);
            CAccessCDS::FreePhonebookRecord(r, TRUE);
        }
        return out;
    }

    StoreFixture store;
    PhonebookProbe access;
};

INSTANTIATE_TEST_SUITE_P(Backends, AccessPhonebookTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         PhonebookBackendName);

TEST_P(AccessPhonebookTest, EmptyPhonebookLeavesOutAlone)
{
    PhonebookRecord marker;
    PhonebookRecord* out = &marker;
    EXPECT_FALSE(access.GetFirstPhonebookEntry(&out));
    EXPECT_EQ(out, &marker);
    EXPECT_FALSE(access.GetFirstPhonebookEntry(nullptr));
}

TEST_P(AccessPhonebookTest, AddModifyDeleteAndTheirResults)
{
    PhonebookRecord alice = Filled(L"Alice", L"sip:alice@example.com", L"Sales; \"North\"", TRUE);
    ASSERT_EQ(access.AddPhonebookEntry(&alice), S_OK);
    EXPECT_GT(alice.EntryID, 0);
    // A null description from the store reads as an empty text.
    store.Scalar(QStringLiteral("UPDATE \"phonebook_entries\" SET \"Description\" = NULL"));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Alice|sip:alice@example.com||1")});

    PhonebookRecord changed = Filled(L"Alice B", L"201", L"Desk", FALSE);
    // An edit without what its sheet read writes nothing.
    QVariantList none;
    EXPECT_EQ(access.ModifyPhonebookEntry(alice.EntryID, &changed, &none), 6);
    EXPECT_EQ(access.ModifyPhonebookEntry(alice.EntryID, &changed, nullptr), 6);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Alice|sip:alice@example.com||1")});
    QVariantList read = RecordReads::PhonebookRow(access, alice.EntryID);
    EXPECT_EQ(access.ModifyPhonebookEntry(alice.EntryID, &changed, &read), 0);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Alice B|201|Desk|0")});
    EXPECT_EQ(access.ModifyPhonebookEntry(alice.EntryID, nullptr, &read), 6);

    EXPECT_EQ(access.DeletePhonebookEntry(alice.EntryID, &changed), 0);
    EXPECT_TRUE(Listed().isEmpty());
    // The entry is gone: both writes fail with the store's text, the result preset stays.
    EXPECT_EQ(access.DeletePhonebookEntry(alice.EntryID, &changed), 6);
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_FALSE(access.LastErrorText.IsEmpty());
    EXPECT_EQ(access.ModifyPhonebookEntry(alice.EntryID, &changed, &read), 6);

    EXPECT_EQ(access.AddPhonebookEntry(nullptr), E_FAIL);
    EXPECT_EQ(access.LastErrorCode, 4);
    EXPECT_TRUE(access.LastErrorText.IsEmpty());
    PhonebookRecord bob = Filled(L"Bob", L"300", L"", FALSE);
    EXPECT_EQ(access.AddPhonebookEntry(&bob), S_OK);
    EXPECT_EQ(access.LastErrorCode, 0) << "a successful add clears an earlier failure";
}

TEST_P(AccessPhonebookTest, ImportIsAllOrNothing)
{
    PhonebookRecord a = Filled(L"A", L"1", L"", FALSE);
    PhonebookRecord b = Filled(L"B", L"2", L"", FALSE);
    ASSERT_EQ(access.AddPhonebookEntry(&a), S_OK);
    ASSERT_EQ(access.AddPhonebookEntry(&b), S_OK);
    const QStringList before = Listed();

    PhonebookImportChanges changes;
    changes.Updates.push_back({a.EntryID, CString(L"A2"), CString(L"11"), CString(L"x"), TRUE});
    changes.Additions.push_back({0, CString(L"C"), CString(L"3"), CString(L""), FALSE});
    // An update of an entry that is gone fails after the first update and before the addition.
    changes.Updates.push_back({b.EntryID + 1000, CString(L"Z"), CString(L"9"), CString(L""), FALSE});
    std::vector<int> ids;
    EXPECT_FALSE(access.ImportPhonebookEntries(changes, &ids));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(Listed(), before);

    changes.Updates.pop_back();
    changes.DeleteAll = FALSE;
    ASSERT_TRUE(access.ImportPhonebookEntries(changes, &ids));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A2|11|x|1"), QStringLiteral("B|2||0"), QStringLiteral("C|3||0")}));
}

// The import's updates compared with what it read: an entry another console changed or deleted
// after the read is left as it is and named, and the others are updated, in one transaction.
TEST_P(AccessPhonebookTest, ImportLeavesAloneTheEntriesChangedSinceItsRead)
{
    PhonebookRecord a = Filled(L"A", L"1", L"", FALSE);
    PhonebookRecord b = Filled(L"B", L"2", L"", FALSE);
    PhonebookRecord c = Filled(L"C", L"3", L"", FALSE);
    for (PhonebookRecord* r : {&a, &b, &c})
        ASSERT_EQ(access.AddPhonebookEntry(r), S_OK);
    std::vector<PhonebookImportRow> read;
    ASSERT_TRUE(access.ReadPhonebook(&read));
    ASSERT_EQ(read.size(), 3u);

    // Another console: B's description, C deleted.
    PhonebookProbe other;
    CString user;
    ASSERT_EQ(other.Connect(CString(kServer), user), 0);
    PhonebookRecord theirB = Filled(L"B", L"2", L"theirs", FALSE);
    QVariantList theirRead = RecordReads::PhonebookRow(other, b.EntryID);
    ASSERT_EQ(other.ModifyPhonebookEntry(b.EntryID, &theirB, &theirRead), 0) << other.LastErrorText.q().toStdString();
    ASSERT_EQ(other.DeletePhonebookEntry(c.EntryID, RecordReads::PhonebookEntry(other, c.EntryID).get()), 0);

    const PhonebookImportChanges changes = UpdatingEvery(read);
    std::vector<int> ids, leftAlone;
    ASSERT_TRUE(access.ImportPhonebookEntries(changes, &ids, &leftAlone)) << access.LastErrorText.q().toStdString();
    EXPECT_EQ(leftAlone, (std::vector<int>{b.EntryID, c.EntryID}));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A|91|imported|0"), QStringLiteral("B|2|theirs|0")}));
}

// Each field of an entry is compared with the import's read: another console's change of any one
// of them since leaves the entry's update alone, the others are updated.
TEST_P(AccessPhonebookTest, ImportComparesEveryFieldWithItsRead)
{
    const struct Case {
        const char* field;
        PhonebookRecord theirs;
    } cases[] = {
        {"Name", Filled(L"B2", L"2", L"", FALSE)},
        {"Number", Filled(L"B", L"22", L"", FALSE)},
        {"Description", Filled(L"B", L"2", L"theirs", FALSE)},
        {"Hide", Filled(L"B", L"2", L"", TRUE)},
    };
    PhonebookProbe other;
    CString user;
    ASSERT_EQ(other.Connect(CString(kServer), user), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        store.Scalar(QStringLiteral("DELETE FROM \"phonebook_entries\""));
        PhonebookRecord a = Filled(L"A", L"1", L"", FALSE);
        PhonebookRecord b = Filled(L"B", L"2", L"", FALSE);
        for (PhonebookRecord* r : {&a, &b})
            ASSERT_EQ(access.AddPhonebookEntry(r), S_OK);
        std::vector<PhonebookImportRow> read;
        ASSERT_TRUE(access.ReadPhonebook(&read));
        PhonebookRecord theirs = c.theirs;
        QVariantList theirRead = RecordReads::PhonebookRow(other, b.EntryID);
        ASSERT_EQ(other.ModifyPhonebookEntry(b.EntryID, &theirs, &theirRead), 0) << other.LastErrorText.q().toStdString();
        const QStringList theirList = Listed();

        const PhonebookImportChanges changes = UpdatingEvery(read);
        std::vector<int> ids, leftAlone;
        ASSERT_TRUE(access.ImportPhonebookEntries(changes, &ids, &leftAlone)) << access.LastErrorText.q().toStdString();
        EXPECT_EQ(leftAlone, std::vector<int>{b.EntryID});
        QStringList expected = theirList;
        expected.replaceInStrings(QStringLiteral("A|1||0"), QStringLiteral("A|91|imported|0"));
        EXPECT_EQ(Listed(), expected);
    }
}

} // namespace
