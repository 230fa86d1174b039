// Users' own phonebooks in the library: read with role 9, replaced as a whole with role 10, one
// user's entries never touching another's, and gone with their user.
#include "storefixture.h"

#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZUsers;

namespace {

using Rows = std::vector<CMUserPhonebookEnum::Row>;

// Renders each entry of one user as "name=number/description", so a whole phonebook compares in a
// single EXPECT_EQ, its order included. A null description and an empty one stay apart: Doctor,
// 0301234 and QString() give "Doctor=0301234/(null)", while an empty description leaves nothing
// behind the slash.
QStringList Listed(CMLibManager& m, int userId)
{
    // Each call takes an enumeration of its own, so the tests compare what is read back and not
    // rows held by the object they wrote through.
    CMUserPhonebookEnum e = m.GetUserPhonebookEnum();
    e.ExecuteUserFilter(userId);
    QStringList out;
    while (e.MoveNext()) {
        CMUserPhonebookEntry entry = e.GetCurrentObject();
        out << CMObject::FromWide(entry.get_NamePTR()) + u'=' + CMObject::FromWide(entry.get_NumberPTR()) + u'/' +
                   (entry.get_IsDescriptionNull() ? QStringLiteral("(null)") : CMObject::FromWide(entry.get_DescriptionPTR()));
    }
    return out;
}

} // namespace

class UserPhonebookStoreTest : public StoreTest {
protected:
    // Adds the user by raw SQL and finds the key the store assigned by selecting on the name,
    // which works alike on both backends. The name must therefore be new to the store. When no row
    // is found the result is 0.
    int InsertUser(const QString& name)
    {
        auto s = RawSession();
        s->Exec(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?))"), {name});
        QSqlQuery q = s->Exec(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = ?)"), {name});
        return q.next() ? q.value(0).toInt() : 0;
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, UserPhonebookStoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(UserPhonebookStoreTest, ReplacingTouchesOnlyThatUsersEntries)
{
    CreateStore();
    const int anna = InsertUser(QStringLiteral("Anna"));
    const int bernd = InsertUser(QStringLiteral("Bernd"));
    auto m = Connect();
    m->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{{QStringLiteral("Doctor"), QStringLiteral("0301234"), QString()},
                                                           {QStringLiteral("Garage"), QStringLiteral("0305678"), QStringLiteral("tyres")}});
    m->GetUserPhonebookEnum().ReplaceUserEntries(bernd, Rows{{QStringLiteral("Mother"), QStringLiteral("0409"), QString()}});
    EXPECT_EQ(Listed(*m, anna), (QStringList{QStringLiteral("Doctor=0301234/(null)"), QStringLiteral("Garage=0305678/tyres")}));

    // QStringLiteral("") is empty but not null, so the expected text ends at the slash. The one
    // row stands for Anna's whole phonebook from here on: Doctor and Garage must be gone although
    // nothing deleted them by name.
    m->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{{QStringLiteral("School"), QStringLiteral("0309"), QStringLiteral("")}});
    EXPECT_EQ(Listed(*m, anna), QStringList{QStringLiteral("School=0309/")});
    EXPECT_EQ(Listed(*m, bernd), QStringList{QStringLiteral("Mother=0409/(null)")});

    // An empty list is a valid replacement and clears the phonebook.
    m->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{});
    EXPECT_TRUE(Listed(*m, anna).isEmpty());
}

TEST_P(UserPhonebookStoreTest, ReadingNeedsTheExportRightAndWritingTheImportRight)
{
    CreateStore();
    const int anna = InsertUser(QStringLiteral("Anna"));
    Connect()->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{{QStringLiteral("Doctor"), QStringLiteral("0301"), QString()}});
    // The two logins differ by role 10 alone, so a write that one may do and the other may not is
    // decided by that role.
    AddAdministrator(QStringLiteral("reader"), QStringLiteral("pw-reader"), {0, 9});
    AddAdministrator(QStringLiteral("writer"), QStringLiteral("pw-writer"), {0, 9, 10});

    auto reader = Connect(QStringLiteral("pbx1"), QStringLiteral("reader"), QStringLiteral("pw-reader"));
    EXPECT_EQ(Listed(*reader, anna).size(), 1);
    // The refused call would have emptied the phonebook. The count of 1 that follows thus shows
    // that the old rows were not deleted before the refusal.
    EXPECT_THROW(reader->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{}), CMZSecurityException);
    EXPECT_EQ(Listed(*reader, anna).size(), 1) << "a refused write leaves the entries";

    auto writer = Connect(QStringLiteral("pbx1"), QStringLiteral("writer"), QStringLiteral("pw-writer"));
    writer->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{{QStringLiteral("Vet"), QStringLiteral("0302"), QString()}});
    EXPECT_EQ(Listed(*writer, anna), QStringList{QStringLiteral("Vet=0302/(null)")});
}

TEST_P(UserPhonebookStoreTest, EntriesGoWithTheirUser)
{
    CreateStore();
    const int anna = InsertUser(QStringLiteral("Anna"));
    Connect()->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{{QStringLiteral("Doctor"), QStringLiteral("0301"), QString()}});
    // The user is deleted by raw SQL, past the library, so its entries can go only if the store
    // itself removes them.
    RawExec(QStringLiteral(R"(DELETE FROM "users" WHERE "UserID" = %1)").arg(anna));
    // The count covers the whole table, not one UserID. Anna's entry was the one row in it, so 0
    // is exact.
    QSqlQuery q = RawSession()->Exec(QStringLiteral(R"(SELECT COUNT(*) FROM "user_phonebook_entries")"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_P(UserPhonebookStoreTest, EntriesMatchFieldByFieldWhateverTheirTextsHold)
{
    CreateStore();
    const int anna = InsertUser(QStringLiteral("Anna"));
    auto m = Connect();
    // Joined with this character, the fields of the first case give one and the same text for both
    // rows: Doctor, 0301, 2. A comparison of joined texts would take the file's row for the stored
    // one and leave the old split in place.
    const QChar unit(0x1f);
    // What is stored, and a file's row whose fields differ though the texts run together alike, or
    // whose description alone differs.
    const struct {
        CMUserPhonebookEnum::Row stored, file;
    } cases[] = {
        {{QStringLiteral("Doctor"), QStringLiteral("0301") + unit + QStringLiteral("2"), QString()},
         {QStringLiteral("Doctor") + unit + QStringLiteral("0301"), QStringLiteral("2"), QString()}},
        {{QStringLiteral("Garage"), QStringLiteral("0305"), QStringLiteral("tyres") + unit + QStringLiteral("oil")},
         {QStringLiteral("Garage"), QStringLiteral("0305") + unit + QStringLiteral("tyres"), QStringLiteral("oil")}},
        {{QStringLiteral("Dentist"), QStringLiteral("0307"), QStringLiteral("old practice")},
         {QStringLiteral("Dentist"), QStringLiteral("0307"), QStringLiteral("new practice")}},
        {{QStringLiteral("Dentist"), QStringLiteral("0307"), QStringLiteral("new practice")}, {QStringLiteral("Dentist"), QStringLiteral("0307"), QString()}},
    };
    // No clean-up is needed between the cases, since storing c.stored replaces whatever the case
    // before left for Anna.
    for (const auto& c : cases) {
        m->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{c.stored});
        m->GetUserPhonebookEnum().ReplaceUserEntries(anna, Rows{c.file});
        // Built in the format of Listed. Had the stored row stayed beside the new one, the joined
        // list would hold a second entry behind a "|" and the comparison would fail.
        const QString file = c.file.name + u'=' + c.file.number + u'/' + (c.file.description.isNull() ? QStringLiteral("(null)") : c.file.description);
        EXPECT_EQ(Listed(*m, anna).join(u'|').toStdString(), file.toStdString());
    }
}
