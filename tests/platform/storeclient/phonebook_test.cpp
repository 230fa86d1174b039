// The editable phonebook of the library: writes need role 8 (7 only shows it), single entries
// round-trip, and an import is all or nothing, with its new keys in the order of its additions.
#include "storefixture.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

// A plain copy of one entry, so a test can compare rows after the enumerator and its current
// object are gone.
struct Listed {
    int id;
    QString name, number, description;
    bool hide;
};

// Reads the phonebook through the given manager, so the listing runs under that administrator's
// rights. Rows keep the enumerator's order, and the tests index into it: entries added earlier are
// expected first.
std::vector<Listed> List(CMLibManager& m)
{
    CMEditablePhonebookEnum e = m.GetEditablePhonebookEnum();
    e.ExecuteFilter();
    std::vector<Listed> out;
    while (e.MoveNext()) {
        CMEditablePhonebookEntry entry = e.GetCurrentObject();
        out.push_back({entry.get_EntryID(), CMObject::FromWide(entry.get_NamePTR()), CMObject::FromWide(entry.get_NumberPTR()),
                       CMObject::FromWide(entry.get_DescriptionPTR()), entry.get_Hide() != FALSE});
    }
    return out;
}

// Builds an import row. An addition leaves the id at 0, since the store assigns its key; an update
// passes the key of the entry to change. The description follows the name, so "Kept" gets "about
// Kept", and the entry is not hidden.
CMEditablePhoneBookChanges::Row Row(const QString& name, const QString& number, int id = 0)
{
    return {id, name, number, QStringLiteral("about ") + name, false};
}

struct Logged {
    QString who, item, before, after;
    int kind;
};

// The change log from entry `from` on, each store-assigned key named by its place in `keys`.
std::vector<Logged> LogSince(CMSession& raw, int from, const std::vector<int>& keys)
{
    // Makes logs of two runs comparable although their keys differ: if keys[1] is 57, the line
    // "EntryID: 57" becomes "EntryID: #1". The anchors with the multiline option match whole lines
    // only, so key 5 leaves "EntryID: 57" alone, and a replaced line can't match a later key
    // because of its "#".
    const auto named = [&](QString text) {
        for (size_t i = 0; i < keys.size(); ++i)
            text.replace(QRegularExpression(QStringLiteral("^EntryID: %1$").arg(keys[i]), QRegularExpression::MultilineOption),
                         QStringLiteral("EntryID: #%1").arg(i));
        return text;
    };
    std::vector<Logged> out;
    // The comparison is strict, so a mark taken with LastLogId excludes the entries that were
    // there already. Sorting by ID lets the caller compare entries by position.
    QSqlQuery q = raw.Exec(QStringLiteral("SELECT \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\" "
                                          "FROM \"change_log\" WHERE \"ID\" > ? ORDER BY \"ID\""),
                           {from});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(2).toString(), named(q.value(3).toString()), named(q.value(4).toString()),
                       q.value(1).toInt()});
    return out;
}

// Marks the end of the log before a run. MAX over an empty table yields one row holding NULL,
// which COALESCE turns into 0, so LogSince then starts at the first entry.
int LastLogId(CMSession& raw)
{
    QSqlQuery q = raw.Exec(QStringLiteral("SELECT COALESCE(MAX(\"ID\"), 0) FROM \"change_log\""));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

using PhonebookStoreTest = StoreTest;
INSTANTIATE_TEST_SUITE_P(Backends, PhonebookStoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

// The owner creates an entry, the viewer is refused each kind of write on it, and the editor, who
// has role 8 as well, then succeeds with a deletion the viewer was refused.
TEST_P(PhonebookStoreTest, ViewingRightDoesNotWrite)
{
    CreateStore();
    AddAdministrator(QStringLiteral("viewer"), QStringLiteral("pw-viewer"), {7});
    AddAdministrator(QStringLiteral("editor"), QStringLiteral("pw-editor"), {7, 8});
    auto owner = Connect();
    const int id = owner->GetAdminFacade().AddEditablePhoneBookEntry(L"Reception", L"100", L"100", L"Front desk", false);

    auto viewer = Connect(QStringLiteral("pbx1"), QStringLiteral("viewer"), QStringLiteral("pw-viewer"));
    CMAdminFacade v = viewer->GetAdminFacade();
    EXPECT_THROW(v.AddEditablePhoneBookEntry(L"X", L"1", L"1", L"", false), CMZSecurityException);
    CMEditablePhoneBookChanges change;
    // The update names an entry that exists, so the refusal can't come from a missing record; that
    // would be a CMUserDbException, as the round-trip test shows.
    change.updates = {Row(QStringLiteral("X"), QStringLiteral("1"), id)};
    EXPECT_THROW(v.ImportEditablePhoneBookEntries(change), CMZSecurityException);
    EXPECT_THROW(v.DeleteEditablePhoneBookEntry(id), CMZSecurityException);
    // This change carries no rows at all: the deleteAll flag alone has to require the writing
    // right.
    CMEditablePhoneBookChanges wipe;
    wipe.deleteAll = true;
    EXPECT_THROW(v.ImportEditablePhoneBookEntries(wipe), CMZSecurityException);
    // The single remaining entry also shows that none of the refused writes took effect.
    ASSERT_EQ(List(*viewer).size(), 1u) << "reading needs only the viewing right";

    auto editor = Connect(QStringLiteral("pbx1"), QStringLiteral("editor"), QStringLiteral("pw-editor"));
    editor->GetAdminFacade().DeleteEditablePhoneBookEntry(id);
    EXPECT_TRUE(List(*editor).empty());
}

TEST_P(PhonebookStoreTest, SingleEntriesRoundTrip)
{
    CreateStore();
    auto m = Connect();
    CMAdminFacade admin = m->GetAdminFacade();
    const int a = admin.AddEditablePhoneBookEntry(L"Alice", L"sip:alice@example.com", L"sip:alice@example.com", nullptr, true);
    const int b = admin.AddEditablePhoneBookEntry(L"Bob", L"200", L"200", L"Sales; \"North\"", false);
    EXPECT_NE(a, b);
    // An entry is changed as the console changes one: an update of the import.
    CMEditablePhoneBookChanges change;
    // Row fills in "about Bobby" and a visible entry; both are overwritten below. Bob was added
    // visible, so setting hide makes the change of that flag observable.
    change.updates = {Row(QStringLiteral("Bobby"), QStringLiteral("201"), b)};
    change.updates[0].description = QStringLiteral("Sales");
    change.updates[0].hide = true;
    admin.ImportEditablePhoneBookEntries(change);
    auto rows = List(*m);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].number, QStringLiteral("sip:alice@example.com"));
    EXPECT_TRUE(rows[0].description.isEmpty());
    EXPECT_TRUE(rows[0].hide);
    EXPECT_EQ(rows[1].name, QStringLiteral("Bobby"));
    EXPECT_EQ(rows[1].number, QStringLiteral("201"));
    EXPECT_TRUE(rows[1].hide);

    admin.DeleteEditablePhoneBookEntry(a);
    // The error code matters here, not just the exception type, hence the try block. FAIL returns
    // from the test rather than throwing, so the handler below doesn't see it.
    try {
        CMEditablePhoneBookChanges gone;
        gone.updates = {Row(QStringLiteral("Alice"), QStringLiteral("1"), a)};
        admin.ImportEditablePhoneBookEntries(gone);
        FAIL() << "a deleted entry cannot be changed";
    } catch (const CMUserDbException& e) {
        EXPECT_EQ(e.get_ErrorCode(), CMErrNotFound);
    }
    EXPECT_THROW(admin.DeleteEditablePhoneBookEntry(a), CMUserDbException);
    EXPECT_EQ(List(*m).size(), 1u);
}

TEST_P(PhonebookStoreTest, ImportAppliesDeletionUpdatesAndAdditionsInOrder)
{
    CreateStore();
    auto m = Connect();
    CMAdminFacade admin = m->GetAdminFacade();
    const int keep = admin.AddEditablePhoneBookEntry(L"Keep", L"1", L"1", L"", false);
    admin.AddEditablePhoneBookEntry(L"Other", L"2", L"2", L"", false);

    // Updates of one entry apply in order; texts that mean something to SQL or to arrays arrive as
    // they are.
    CMEditablePhoneBookChanges changes;
    // Both rows carry the same key, so the later one must win: the entry ends as "Kept" with
    // number 11. Applied the other way round, it would read "first" and 10.
    changes.updates = {Row(QStringLiteral("first"), QStringLiteral("10"), keep), Row(QStringLiteral("Kept"), QStringLiteral("11"), keep)};
    for (int i = 0; i < 2500; ++i)
        changes.additions.push_back(Row(QStringLiteral("Entry %1").arg(i), QString::number(5000 + i)));
    // Holds a double quote, a backslash, braces, a comma, the word NULL, and a single quote
    // followed by an SQL comment, so a value pasted into a statement or an array literal without
    // proper quoting would break or change.
    const QString odd = QStringLiteral("a\"b\\c {x},NULL'); --");
    changes.additions[7].description = odd;
    changes.additions[8].description = QString();
    const std::vector<int> keys = admin.ImportEditablePhoneBookEntries(changes);
    ASSERT_EQ(keys.size(), 2500u);
    const auto rows = List(*m);
    ASSERT_EQ(rows.size(), 2502u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Kept"));
    EXPECT_EQ(rows[0].number, QStringLiteral("11"));
    // Names are looked up by key, not by list position, so the check of the returned keys' order
    // doesn't lean on the order of the listing.
    QHash<int, QString> byId;
    for (const Listed& r : rows)
        byId.insert(r.id, r.name);
    for (int i : {0, 999, 1000, 2499})
        EXPECT_EQ(byId.value(keys[static_cast<size_t>(i)]), QStringLiteral("Entry %1").arg(i)) << "key of addition " << i;
    // The two entries added singly come first, so addition 7 is at index 9 and addition 8 at index
    // 10.
    EXPECT_EQ(rows[2 + 7].description, odd);
    EXPECT_TRUE(rows[2 + 8].description.isEmpty());

    CMEditablePhoneBookChanges replace;
    // The deletion has to run before the addition: 2502 entries go and one stays. In the reverse
    // order "Only" would be deleted too.
    replace.deleteAll = true;
    replace.additions = {Row(QStringLiteral("Only"), QStringLiteral("7"))};
    admin.ImportEditablePhoneBookEntries(replace);
    ASSERT_EQ(List(*m).size(), 1u);
    EXPECT_EQ(List(*m)[0].name, QStringLiteral("Only"));
}

TEST_P(PhonebookStoreTest, FailedImportLeavesThePhonebookAsItWas)
{
    CreateStore();
    auto m = Connect();
    CMAdminFacade admin = m->GetAdminFacade();
    admin.AddEditablePhoneBookEntry(L"Alpha", L"1", L"1", L"", false);
    const int beta = admin.AddEditablePhoneBookEntry(L"Beta", L"2", L"2", L"", false);
    // Taken once both entries are stored, so a lost Alpha or Beta, or a leftover Gamma, would show
    // as a difference.
    const QString before = StoreText();

    // Everything deleted first, so the update of Beta finds nothing: the deletion must come back.
    CMEditablePhoneBookChanges changes;
    changes.deleteAll = true;
    changes.updates = {Row(QStringLiteral("Beta"), QStringLiteral("3"), beta)};
    changes.additions = {Row(QStringLiteral("Gamma"), QStringLiteral("4"))};
    EXPECT_THROW(admin.ImportEditablePhoneBookEntries(changes), CMUserDbException);
    EXPECT_EQ(StoreText(), before);
}

// The import's bulk writes leave the entries that writing the same rows one by one through the
// mapper leaves: the same who, kind, item, before and after for each added, changed and deleted row.
TEST_P(PhonebookStoreTest, ImportLogsWhatOneByOneWritesLog)
{
    CreateStore();
    auto m = Connect();
    auto raw = RawSession();
    // The line break matters because the log puts each field on a line of its own; a value
    // spanning two lines must come out alike on both paths.
    const QString odd = QStringLiteral("a\"b\\c {x},NULL'); --\nsecond line");
    // The descriptions cover three cases: null, awkward text and plain text.
    const std::vector<CMEditablePhoneBookChanges::Row> rows = {
        {0, QStringLiteral("Alice"), QStringLiteral("100"), QString(), false},
        {0, QStringLiteral("Bob"), QStringLiteral("sip:bob@example.com"), odd, true},
        {0, QStringLiteral("Carol"), QStringLiteral("300"), QStringLiteral("Sales"), false},
    };
    const auto wide = [](const QString& s) { return s.isNull() ? std::wstring() : s.toStdWString(); };

    // One by one through the mapper: each row added, two changed, then every row deleted.
    int mark = LastLogId(*raw);
    std::vector<int> slowKeys;
    {
        CMEditablePhonebookEnum e = m->GetEditablePhonebookEnum();
        e.ExecuteFilter();
        CMEditablePhonebookPrimaryCollection coll = e.get_PrimaryCollection();
        for (const auto& r : rows) {
            CMEditablePhonebookEntry entry;
            // The temporary wide string lives until the end of the full statement, so its pointer
            // is valid for the duration of the call.
            entry.set_Name(wide(r.name).c_str());
            entry.set_Number(wide(r.number).c_str());
            // Null is set explicitly, because wide() would turn it into an empty string and the
            // two are different values.
            if (r.description.isNull())
                entry.SetDescriptionNull();
            else
                entry.set_Description(wide(r.description).c_str());
            entry.set_Hide(r.hide);
            coll.Add(entry);
            entry.Update();
            // The key is read only after Update, which writes the new row and so obtains the key
            // from the store.
            slowKeys.push_back(entry.get_EntryID());
        }
        CMEditablePhonebookEntry bob = coll.get_Item(1), carol = coll.get_Item(2);
        bob.set_Name(L"Robert");
        bob.set_Hide(FALSE);
        bob.Update();
        carol.set_Number(L"301");
        carol.set_Description(L"");
        carol.Update();
        // Removing index 0 each time deletes the rows in the order they were added, and updating
        // after each removal writes them one by one.
        while (coll.get_Count() > 0) {
            coll.RemoveAt(0);
            e.Update();
        }
    }
    const std::vector<Logged> slow = LogSince(*raw, mark, slowKeys);
    // One log entry per written row: three additions, two changes, three deletions. Carol's change
    // touches two fields and still counts once.
    ASSERT_EQ(slow.size(), 3u + 2u + 3u);

    // The same through the import: additions, then the changes, then everything deleted.
    mark = LastLogId(*raw);
    CMAdminFacade admin = m->GetAdminFacade();
    CMEditablePhoneBookChanges add;
    add.additions = rows;
    const std::vector<int> keys = admin.ImportEditablePhoneBookEntries(add);
    ASSERT_EQ(keys.size(), 3u);
    CMEditablePhoneBookChanges change;
    // An import row carries the whole entry, so Robert's unchanged number and description are
    // passed along, yet the log must list only the name and the hide flag. Carol's description is
    // empty rather than null, matching the empty string set through the mapper.
    change.updates = {{keys[1], QStringLiteral("Robert"), rows[1].number, odd, false},
                      {keys[2], QStringLiteral("Carol"), QStringLiteral("301"), QStringLiteral(""), false}};
    admin.ImportEditablePhoneBookEntries(change);
    CMEditablePhoneBookChanges wipe;
    wipe.deleteAll = true;
    admin.ImportEditablePhoneBookEntries(wipe);
    const std::vector<Logged> bulk = LogSince(*raw, mark, keys);

    // A fatal check, since the loop indexes both lists with the same position.
    ASSERT_EQ(bulk.size(), slow.size());
    for (size_t i = 0; i < slow.size(); ++i) {
        EXPECT_EQ(bulk[i].who.toStdString(), slow[i].who.toStdString()) << i;
        EXPECT_EQ(bulk[i].kind, slow[i].kind) << i;
        EXPECT_EQ(bulk[i].item.toStdString(), slow[i].item.toStdString()) << i;
        EXPECT_EQ(bulk[i].before.toStdString(), slow[i].before.toStdString()) << i;
        EXPECT_EQ(bulk[i].after.toStdString(), slow[i].after.toStdString()) << i;
    }
    // Fixed texts guard against both paths agreeing on a wrong log. Index 3 is the first change
    // after the three additions, Bob's renaming.
    EXPECT_EQ(slow[0].item, QStringLiteral("Editable Phonebook: Alice"));
    EXPECT_TRUE(slow[1].after.contains(QStringLiteral("Description: ") + odd)) << slow[1].after.toStdString();
    EXPECT_EQ(slow[3].before, QStringLiteral("Name: Bob\nHide: yes"));
}

// A large import that the store refuses in a later batch (of its entries, or of their change log
// entries, written batch by batch while the next is made ready) leaves the phonebook and the log
// as they were, and the connection takes the next import.
TEST_P(PhonebookStoreTest, ImportRefusedInALaterBatchLeavesTheStoreAsItWas)
{
    CreateStore();
    auto m = Connect();
    CMAdminFacade admin = m->GetAdminFacade();
    admin.AddEditablePhoneBookEntry(L"Alpha", L"1", L"1", L"", false);
    const QString before = StoreText();
    const bool sqlite = GetParam() == Backend::SQLite;
    // A PostgreSQL trigger needs a function to call, while SQLite raises the error within the
    // trigger body.
    if (!sqlite)
        RawExec(QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
    CMEditablePhoneBookChanges changes;
    // Only row 22000 of 25000 is refused, so many rows come before it and must be undone as well.
    for (int i = 0; i < 25000; ++i)
        changes.additions.push_back(Row(i == 22000 ? QStringLiteral("Refused") : QStringLiteral("Entry %1").arg(i), QString::number(i)));
    const struct {
        const char* table;
        const char* condition;
    } refusals[] = {
        {"phonebook_entries", R"(NEW."Name" = 'Refused')"},
        {"change_log", R"(NEW."ItemName" = 'Editable Phonebook: Refused')"},
    };
    for (const auto& r : refusals) {
        // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction
        // open, so rows written by earlier statements vanish only when the import's transaction is
        // rolled back.
        RawExec(sqlite ? QStringLiteral(R"(CREATE TRIGGER refuse_row BEFORE INSERT ON "%1" WHEN %2 BEGIN SELECT RAISE(ABORT, 'refused'); END)")
                             .arg(QLatin1String(r.table), QLatin1String(r.condition))
                       : QStringLiteral(R"(CREATE TRIGGER refuse_row BEFORE INSERT ON "%1" FOR EACH ROW WHEN (%2) EXECUTE FUNCTION refuse_row())")
                             .arg(QLatin1String(r.table), QLatin1String(r.condition)));
        EXPECT_THROW(admin.ImportEditablePhoneBookEntries(changes), CMUserDbException) << r.table;
        EXPECT_EQ(StoreText(), before) << r.table;
        // The trigger must go before the next round, which reuses its name, and before the final
        // import. PostgreSQL names triggers per table, hence the table in its statement.
        RawExec(sqlite ? QStringLiteral("DROP TRIGGER refuse_row") : QStringLiteral(R"(DROP TRIGGER refuse_row ON "%1")").arg(QLatin1String(r.table)));
    }
    CMEditablePhoneBookChanges next;
    next.additions = {Row(QStringLiteral("Beta"), QStringLiteral("2"))};
    // Uses the same facade as the failed imports, so a transaction left open or broken would
    // surface here. Alpha and Beta make the two entries expected below.
    EXPECT_EQ(admin.ImportEditablePhoneBookEntries(next).size(), 1u);
    EXPECT_EQ(List(*m).size(), 2u);
}
