// The server's file store through the access layer on a real store: the list and its filters,
// dates and owners, uploads with the time-out rule and overwriting, local copies in the
// connection's private folder, and the rights of system files.
#include "savewatch.h"
#include "storefixture.h"
#include "../fixtures/pgrequired.h"

#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "store/accesscds.h"
#include "store/credentialprompt.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace ZConfigStore;

namespace {

// The store is created under this name in SetUp and the tests connect with it, so both sides have
// to use the same string.
const QString kServer = QStringLiteral("pbx-files");
// Stored with the account in SetUp and typed in again by NoSystemPrompt. If the two places held
// different texts, the restricted logon would fail before any right is tested.
const QString kNoSystemPassword = QStringLiteral("Nils-secret-4");

// Stands in for the credentials dialog, so that a logon that asks for an account gets the
// restricted one without anybody at the screen. It is put in place through
// CCredentialPrompt::SetFactory.
class NoSystemPrompt : public ICredentialComponent {
public:
    // Reports FlagOk as a confirmed dialog would and replaces the user and password with the
    // restricted account. The remaining parameters are left unnamed and untouched.
    HRESULT Prompt(int, const CString&, const CString&, CString*, CString* user, CString* password, int*, DWORD* flags) override
    {
        *flags = FlagOk;
        *user = L"nils";
        *password = CString(kNoSystemPassword);
        return S_OK;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        *accepted = TRUE;
        return S_OK;
    }
};

// Reaches the facade's time-out as the access object holds it.
class FilesProbe : public CAccessCDS {
public:
    void SetTimeout(int ms)
    {
        // Runs before the setter because a test may set the time-out when no file call has yet
        // been made on this access object.
        EnsureFilesFacade();
        m_filesFacade.set_Timeout(ms);
    }
    // Reads the facade without ensuring it first, so call it after SetTimeout or a file call.
    int Timeout() const { return m_filesFacade.get_Timeout(); }
};

// Gives each test a new store with one user, Anna, and an access object already connected to it.
// Rows are planted through the raw session, past the access layer, and then read or changed
// through `access`. The test parameter picks the backend, so the expectations have to hold for
// both kinds of store unless a test asks for one of them.
class FilesStoreTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        // Stands before CreateAdministered, which would have no PostgreSQL server to create the
        // store on.
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        // The sink keeps a pointer to this fixture and collects only the text of the line.
        // TearDown has to take it out again, or a later trace would write into a destroyed object.
        CMZExternalTraceSource::SetSink([this](const QString&, const QString&, const QString& line) { traces << line; });
        ASSERT_TRUE(store.CreateAdministered(GetParam(), kServer)) << store.error().toStdString();
        // Every right but the file store's.
        const int noSystem = store.AddProfile(QStringLiteral("No system files"), {});
        // Adds 56 of the 57 roles from 0 to 56. Role 26 is the one named in the refusal that
        // SystemFilesNeedTheFileStoreRight expects, so a refusal there can be put down to this
        // single role.
        for (int role = 0; role <= 56; ++role)
            if (role != 26)
                store.AddProfileRole(noSystem, role);
        store.AddStoreAccount(QStringLiteral("nils"), kNoSystemPassword, noSystem);
        // Needed before AddUser on the next line, since AddUser and Exec both work through this
        // session.
        session = store.RawSession();
        anna = AddUser(QStringLiteral("Anna"));
        CString user;
        // Connecting with an empty user name gives the access object most tests use. No prompt is
        // installed at this point.
        ASSERT_EQ(access.Connect(CString(kServer), user), 0);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // Both registrations are static and outlive the test, so they are cleared here. TearDown
        // also runs after a failed ASSERT in the test body, which a reset at the end of a test
        // would not.
        CCredentialPrompt::SetFactory(nullptr);
        CMZExternalTraceSource::SetSink(nullptr);
    }

    // finish() gives up the statement's result at once, so the raw session holds no active query
    // while the access object works on the same store.
    void Exec(const QString& sql, const QVariantList& binds = {}) { session->Exec(sql, binds).finish(); }
    int AddUser(const QString& name)
    {
        // RETURNING hands back the key the store chose. The value must be fetched before finish(),
        // which discards the row.
        QSqlQuery q = session->Exec(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""), {name});
        q.next();
        const int id = q.value(0).toInt();
        q.finish();
        return id;
    }
    // A file as the telephone server would keep it.
    void AddFile(const QString& name, const QString& category, int scope, int userId, bool system = false,
                 const QVariant& modified = QVariant(qlonglong(1700000000000)))
    {
        // Static, so the counter runs on through all tests of the process and no two files get the
        // same id. The first file ends in 000000000001, padded to twelve digits.
        static int n = 0;
        // The size is fixed at 3 to agree with the content "abc". A userId of 0 is stored as a
        // null owner and not as a user with key 0.
        Exec(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Category\", \"Scope\", \"UserID\", \"SystemFile\", "
                            "\"FileSize\", \"LastModificationUTC\", \"Content\") VALUES (?, ?, ?, ?, ?, ?, 3, ?, ?)"),
             {QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0')), name, category, scope,
              userId > 0 ? QVariant(userId) : QVariant(QMetaType::fromType<int>()), system ? 1 : 0, modified, QByteArray("abc")});
    }
    QString LocalFile(const QString& name, const QByteArray& content)
    {
        // The file lies in the fixture's temporary folder and goes away with it. QFile closes in
        // its destructor when this method returns, so the content is complete on disk before the
        // caller uses the path.
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Builds the filter from plain strings. An empty pattern or category and a user of 0 leave
    // that part of the filter unset. Pass `result` to tell a call that failed from one that found
    // nothing, since both give an empty list.
    std::list<FileRecord> List(const QString& pattern, const QString& category, int userId, BOOL* result = nullptr)
    {
        FileListFilter filter;
        filter.NamePattern = CString(pattern);
        filter.Category = CString(category);
        filter.UserID = userId;
        std::list<FileRecord> out;
        const BOOL ok = access.GetFileList(&out, &filter);
        if (result)
            *result = ok;
        return out;
    }
    // Keeps the order of the list, so a comparison with expected names also checks the sorting.
    static QStringList Names(const std::list<FileRecord>& files)
    {
        QStringList names;
        for (const FileRecord& f : files)
            names << f.Name.q();
        return names;
    }
    // Uploads with overwriting allowed and returns the record as UploadFile left it, which lets a
    // test compare the ids of two uploads. The defaults describe a file without an owner in the
    // category HoldMusic. A failure is reported but doesn't end the test.
    FileRecord Upload(const QString& name, const QString& path, int scope = 64, int userId = 0, const QString& category = QStringLiteral("HoldMusic"))
    {
        FileRecord r;
        InitFileRecord(&r);
        r.Name = CString(name);
        r.LocalPath = CString(path);
        r.Scope = scope;
        r.UserID = userId;
        r.Category = CString(category);
        r.FileSize = static_cast<int>(QFileInfo(path).size());
        EXPECT_TRUE(access.UploadFile(&r, TRUE)) << access.LastErrorText.q().toStdString();
        return r;
    }

    // Declared first and therefore destroyed last, after the session and the access object that
    // work on it.
    StoreFixture store;
    std::shared_ptr<CMSession> session;
    FilesProbe access;
    // Holds the source files for uploads. It is separate from the private folder the connection
    // makes for downloaded copies.
    QTemporaryDir folder;
    // Grows with each trace line, so a test clears it before the call whose lines it wants to look
    // at.
    QStringList traces;
    int anna = 0;
};

// Five files, three without an owner and two of Anna's, are listed through seven filters. Expected
// names are in name order, which is how the list comes back.
TEST_P(FilesStoreTest, FiltersOfTheList)
{
    AddFile(QStringLiteral("music.wav"), QStringLiteral("HoldMusic"), 64, 0);
    AddFile(QStringLiteral("blue.cab"), QStringLiteral("Skins"), 128, 0);
    AddFile(QStringLiteral("anna.wav"), QStringLiteral("RingTones"), 1, anna);
    AddFile(QStringLiteral("shared.wav"), QStringLiteral("RingTones"), 2, anna);
    AddFile(QStringLiteral("100%_x.wav"), QStringLiteral("HoldMusic"), 64, 0);

    // The last case shows a rule that is easy to miss: a pattern without a user lists only files
    // without an owner, so "%.wav" leaves out anna.wav and shared.wav, while the wholly empty
    // filter lists them too. In the case of the unknown category the pattern "%" would match by
    // itself, so the empty result is due to the category. With "m_sic%" an underscore read as a
    // wildcard would have found music.wav.
    struct Case {
        const char* what;
        QString pattern, category;
        int user;
        QStringList names;
    } cases[] = {
        {"empty filter: every file", {}, {}, 0, {"100%_x.wav", "anna.wav", "blue.cab", "music.wav", "shared.wav"}},
        {"only a user: that user's files", {}, {}, anna, {"anna.wav", "shared.wav"}},
        {"category without regard to case", {}, QStringLiteral("skins"), 0, {"blue.cab"}},
        {"a category outside the table", QStringLiteral("%"), QStringLiteral("Other"), 0, {}},
        {"pattern: % matches, _ only itself", QStringLiteral("100%_%"), {}, 0, {"100%_x.wav"}},
        {"pattern is not a wildcard for _", QStringLiteral("m_sic%"), {}, 0, {}},
        {"server files of a pattern", QStringLiteral("%.wav"), {}, 0, {"100%_x.wav", "music.wav"}},
    };
    for (const Case& c : cases) {
        // Starts as FALSE so that a TRUE has to come from the call. Finding no file counts as
        // success.
        BOOL ok = FALSE;
        EXPECT_EQ(Names(List(c.pattern, c.category, c.user, &ok)), c.names) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST_P(FilesStoreTest, DatesAndOwnersOfListedFiles)
{
    // A null modification time, as opposed to the default that AddFile would store.
    AddFile(QStringLiteral("undated.wav"), QStringLiteral("HoldMusic"), 64, 0, false, QVariant(QMetaType::fromType<qlonglong>()));
    AddFile(QStringLiteral("anna.wav"), QStringLiteral("RingTones"), 1, anna);
    const auto files = List({}, {}, 0);
    // An ASSERT, because front() and back() below need two entries. Sorted by name, anna.wav comes
    // first and undated.wav last.
    ASSERT_EQ(files.size(), 2u);
    const FileRecord& owned = files.front();
    const FileRecord& undated = files.back();
    EXPECT_EQ(owned.UserName.q(), QStringLiteral("Anna"));
    EXPECT_TRUE(undated.UserName.IsEmpty());
    EXPECT_EQ(undated.Scope, 64);
    // A file without a date reads as one fixed moment in both fields, with no shift between local
    // time and UTC.
    for (const COleDateTime& d : {undated.LastModificationLocal, undated.LastModificationUTC})
        EXPECT_EQ(d, COleDateTime(1980, 12, 6, 10, 0, 0));
    // AddFile's default of 1700000000000 milliseconds is 1700000000 seconds after the start of
    // 1970, which is 22:13:20 UTC on 14 November 2023. The local field isn't compared, since it
    // depends on the time zone of the machine.
    EXPECT_EQ(owned.LastModificationUTC, COleDateTime(2023, 11, 14, 22, 13, 20));
    EXPECT_EQ(owned.FileSize, 3);

    if (GetParam() == StoreFixture::SQLite) {
        // An owner the users list does not hold (the store lost the user) reads without a name.
        Exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        AddFile(QStringLiteral("lost.wav"), QStringLiteral("RingTones"), 1, 999);
        Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Filtering by 999 leaves out the two files added earlier, so the size of 1 concerns the
        // orphaned file alone.
        const auto lost = List({}, {}, 999);
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost.front().UserID, 999);
        EXPECT_TRUE(lost.front().UserName.IsEmpty());
    }
}

// The larger of two values applies during an upload: the configured time-out or the one the size
// calls for. For 1 MiB the latter is 4000 ms, so 3000 is raised to 4000 while 5000 stays.
// Afterwards the facade holds the configured value again.
TEST_P(FilesStoreTest, UploadLengthensTheTimeOutForTheCallOnly)
{
    const QString big = LocalFile(QStringLiteral("big.wav"), QByteArray(1048576, 'x'));
    access.SetTimeout(3000);
    // Cleared so that the line looked for below can only come from this upload. The value in force
    // during the call can't be read afterwards, which is why the trace is used.
    traces.clear();
    const FileRecord r = Upload(QStringLiteral("big.wav"), big);
    EXPECT_TRUE(traces.contains(QStringLiteral("Timeout: 4000 ms"))) << traces.join(u'|').toStdString();
    EXPECT_EQ(access.Timeout(), 3000);
    EXPECT_EQ(r.FileSize, 1048576);

    // Now the configured value is above what the size needs, so the upload must not shorten it to
    // 4000.
    access.SetTimeout(5000);
    traces.clear();
    Upload(QStringLiteral("big.wav"), big);
    EXPECT_TRUE(traces.contains(QStringLiteral("Timeout: 5000 ms"))) << traces.join(u'|').toStdString();
    EXPECT_EQ(access.Timeout(), 5000);

    // A failed upload restores it as well.
    access.SetTimeout(3000);
    // The record claims 1 MiB although no such file exists. The size that lengthened the time-out
    // above is thus present when the upload fails.
    FileRecord missing;
    InitFileRecord(&missing);
    missing.Name = L"gone.wav";
    missing.LocalPath = CString(folder.filePath(QStringLiteral("gone.wav")));
    missing.FileSize = 1048576;
    EXPECT_FALSE(access.UploadFile(&missing, TRUE));
    EXPECT_EQ(access.LastErrorCode, 15);
    EXPECT_EQ(access.Timeout(), 3000);
}

// A file is recognised by its name without regard to case, together with its owner and category. A
// second upload of the same file replaces the content and keeps the row.
TEST_P(FilesStoreTest, OverwritingUploadKeepsOneRowAndItsId)
{
    const FileRecord first = Upload(QStringLiteral("Hold.wav"), LocalFile(QStringLiteral("a.wav"), "first"));
    // Differs from the first upload in the case of the name and in the length of the content, 7
    // bytes against 5, so leftovers of the old content would show.
    const FileRecord second = Upload(QStringLiteral("hold.wav"), LocalFile(QStringLiteral("b.wav"), "second!"));
    EXPECT_EQ(second.FileID, first.FileID);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\"")).toInt(), 1);
    std::vector<BYTE> content;
    ASSERT_TRUE(access.GetFileBuffer(&second, &content));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(content.data()), static_cast<qsizetype>(content.size())), QByteArray("second!"));
    // Another user's or another category's file of that name is another file.
    Upload(QStringLiteral("hold.wav"), LocalFile(QStringLiteral("c.wav"), "x"), 1, anna);
    Upload(QStringLiteral("hold.wav"), LocalFile(QStringLiteral("d.wav"), "x"), 64, 0, QStringLiteral("Announcements"));
    // The overwritten file, Anna's file and the one in Announcements make three rows, though all
    // three have the same name apart from case.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\"")).toInt(), 3);
}

TEST_P(FilesStoreTest, FilesAboveTheBoundAreRefusedBeforeTheyAreRead)
{
    const QString path = folder.filePath(QStringLiteral("huge.wav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte more than 64 MiB, the smallest size that is over the bound.
    ASSERT_TRUE(f.resize(64LL * 1024 * 1024 + 1)); // sparse: nothing is written
    f.close();
    // FileSize isn't filled in here, so the refusal has to come from the size of the file on disk
    // and not from what the record says.
    FileRecord r;
    InitFileRecord(&r);
    r.Name = L"huge.wav";
    r.LocalPath = CString(path);
    EXPECT_FALSE(access.UploadFile(&r, TRUE));
    EXPECT_TRUE(access.LastErrorText.q().contains(QStringLiteral("64 MiB"))) << access.LastErrorText.q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\"")).toInt(), 0);
}

// The stored names hold both kinds of path separator and steps to a parent folder. The local copy
// is named from the file's id first, so these names must not decide where it is written.
TEST_P(FilesStoreTest, LocalCopiesStayInThePrivateFolder)
{
    AddFile(QStringLiteral("../x"), QStringLiteral("HoldMusic"), 64, 0);
    AddFile(QStringLiteral("..\\..\\evil.w/a\\v"), QStringLiteral("HoldMusic"), 64, 0);
    const auto files = List({}, {}, 0);
    ASSERT_EQ(files.size(), 2u);
    QString privateFolder;
    // Each record is copied because DownloadFile writes the local path into it and the list is
    // const.
    for (FileRecord f : files) {
        ASSERT_TRUE(access.DownloadFile(&f)) << access.LastErrorText.q().toStdString();
        const QFileInfo copy(f.LocalPath.q());
        privateFolder = copy.absolutePath();
        EXPECT_TRUE(copy.isFile());
        // GuidToString puts braces round the id; mid(1, 36) drops them and leaves the 36
        // characters the copy's name must begin with.
        EXPECT_TRUE(copy.fileName().startsWith(QString::fromStdWString(GuidToString(f.FileID)).mid(1, 36)))
            << copy.fileName().toStdString();
        EXPECT_EQ(copy.size(), 3);
    }
    const QFileInfo dir(privateFolder);
    // No permission bit for the group or for others may be set on the folder, only the owner's.
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                   QFile::ExeOther),
              QFile::Permissions());
    // privateFolder holds the folder of the last copy. Finding two files in it shows that both
    // copies went to the same place.
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::Files).size(), 2);
    // Disconnecting removes the folder with its content, so a LocalPath from a download is only
    // good while the connection lasts.
    access.Disconnect();
    EXPECT_FALSE(QFileInfo::exists(privateFolder));
}

// The restricted account may see system files and may change or delete ordinary ones. It may not
// touch a system file, nor turn an ordinary file into one.
TEST_P(FilesStoreTest, SystemFilesNeedTheFileStoreRight)
{
    AddFile(QStringLiteral("system.wav"), QStringLiteral("SystemAnnouncements"), 64, 0, true);
    AddFile(QStringLiteral("plain.wav"), QStringLiteral("Announcements"), 64, 0, false);
    // The throttle is reset through a static call and its state outlasts a test, so logons of
    // earlier tests are cleared before this one.
    CMLogOnThrottle::Reset();
    CCredentialPrompt::SetFactory([] { return std::make_unique<NoSystemPrompt>(); });
    CAccessCDS limited;
    // Unlike the empty name used in SetUp, this blank name leads to the prompt, which then
    // supplies the restricted account.
    CString user = L"     ";
    ASSERT_EQ(limited.Connect(CString(kServer), user), 0);
    FileListFilter all;
    std::list<FileRecord> files;
    ASSERT_TRUE(limited.GetFileList(&files, &all));
    ASSERT_EQ(files.size(), 2u);
    // By name plain.wav sorts before system.wav, so front and back are known without searching.
    FileRecord plain = files.front(), system = files.back();
    // Untouched copies of what was read. ModifyFileAttributes compares against them, so the edits
    // below must go into the other pair.
    const FileRecord plainRead = plain, systemRead = system;
    EXPECT_FALSE(limited.DeleteFile(&system));
    EXPECT_EQ(limited.LastErrorText.q(), QStringLiteral("You do not have the right to make this change (role 26)."));
    system.Description = L"changed";
    EXPECT_FALSE(limited.ModifyFileAttributes(&system, &systemRead));
    // The file isn't a system file in the store yet. The right is asked for because the save would
    // make it one.
    plain.SystemFile = TRUE;
    EXPECT_FALSE(limited.ModifyFileAttributes(&plain, &plainRead));
    // Takes the flag back so that the description is the only difference left, and that save needs
    // no file store right.
    plain.SystemFile = FALSE;
    plain.Description = L"changed";
    EXPECT_TRUE(limited.ModifyFileAttributes(&plain, &plainRead)) << limited.LastErrorText.q().toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\"")).toInt(), 2);
    EXPECT_TRUE(limited.DeleteFile(&plain));
    // The same record that was refused above is deleted through the unrestricted connection, which
    // shows that the refusal came from the account and not from the record.
    EXPECT_TRUE(access.DeleteFile(&system));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\"")).toInt(), 0);
}

// The attributes dialog writes against what it read: a file whose culture is null, whose
// description and category are empty and whose private and hidden flags hold 5 keeps all of that
// through a save without an edit, and an edit writes only its column.
TEST_P(FilesStoreTest, AttributesSavedAgainstWhatWasReadWriteOnlyTheEditedField)
{
    AddFile(QStringLiteral("odd.wav"), QStringLiteral("RingTones"), 1, anna);
    // RETURNING 1 gives the UPDATE a row to fetch, so it can be run through Scalar. The 5 is
    // neither 0 nor 1: a save that wrote flags back as plain booleans would change it and be
    // noticed.
    store.Scalar(QStringLiteral(R"(UPDATE "stored_files" SET "Culture" = NULL, "Description" = '', "Category" = '', "Private" = 5, "Hidden" = 5 RETURNING 1)"));
    struct Case {
        const char* name;
        std::function<void(FileRecord&)> edit;
        QStringList columns;
    };
    const Case cases[] = {
        {"no edit", [](FileRecord&) {}, {}},
        {"description", [](FileRecord& f) { f.Description = L"for Anna"; }, {QStringLiteral("stored_files.Description")}},
        {"hidden", [](FileRecord& f) { f.Hidden = FALSE; }, {QStringLiteral("stored_files.Hidden")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because the previous case has saved and its row was then reset.
        const FileRecord read = List({}, {}, anna).front();
        // Made after the read and before the save, so it sees the changes of this save alone. The
        // query leaves out Content, which an attribute save has no part in.
        SaveWatch watch(store, {{QStringLiteral("stored_files"), QStringLiteral(R"(SELECT "FileID", "Name", "Description", "Scope", "Category",
            "Culture", "UserID", "Private", "SystemFile", "Hidden", "FileSize", "LastModificationUTC" FROM "stored_files")")}});
        // The edit goes into a copy; `read` must stay as it was, being the other side of the
        // comparison.
        FileRecord edited = read;
        c.edit(edited);
        ASSERT_TRUE(access.ModifyFileAttributes(&edited, &read)) << access.LastErrorText.q().toStdString();
        // The changed columns of the row and the columns in the log are checked separately, since
        // either could be wrong while the other is right.
        EXPECT_EQ(watch.Changed(), c.columns);
        EXPECT_EQ(watch.Logged(), SaveWatch::ColumnNames(c.columns));
        // Puts back the two columns the cases edit, so the next case starts from the same odd row.
        store.Scalar(QStringLiteral(R"(UPDATE "stored_files" SET "Description" = '', "Hidden" = 5 RETURNING 1)"));
    }
}

// The attributes dialog of another console saved first: a field both changed is refused, naming it
// and the file, again at a second try, and the other console's value stays; a field only this
// dialog changed is written beside theirs, and the same value in both is no conflict.
TEST_P(FilesStoreTest, AttributesSavedAfterTheOtherConsolesEditRefuseOnlyWhatBothChanged)
{
    // A second access object on the same store plays the other console.
    CAccessCDS other;
    CString user;
    ASSERT_EQ(other.Connect(CString(kServer), user), 0);
    // `refused` also decides how often the save is tried. `stored` is the row at the end, so it
    // shows what a refused save left alone as well as what a successful one wrote.
    const struct Case {
        const char* what;
        std::function<void(FileRecord&)> theirs, mine;
        const char* refused;  // the field named, or null when the save goes through
        const char* stored;   // Description|Hidden|Category afterwards
    } cases[] = {
        {"both the description", [](FileRecord& f) { f.Description = L"theirs"; }, [](FileRecord& f) { f.Description = L"mine"; },
         "Description", "theirs|0|RingTones"},
        {"both the category, mine the description too", [](FileRecord& f) { f.Category = L"HoldMusic"; },
         [](FileRecord& f) {
             f.Category = L"Announcements";
             // Nobody else edited the description, yet the expected row keeps it empty: one field
             // in conflict refuses the whole save, not just that field.
             f.Description = L"mine";
         },
         "Category", "|0|HoldMusic"},
        {"their description, my hidden", [](FileRecord& f) { f.Description = L"theirs"; }, [](FileRecord& f) { f.Hidden = TRUE; }, nullptr,
         "theirs|1|RingTones"},
        {"the same description", [](FileRecord& f) { f.Description = L"same"; }, [](FileRecord& f) { f.Description = L"same"; }, nullptr,
         "same|0|RingTones"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral(R"(DELETE FROM "stored_files")"));
        AddFile(QStringLiteral("notes.wav"), QStringLiteral("RingTones"), 1, anna);
        // Both consoles start from this one read. Reading again after the other console's save
        // would hide the conflict.
        const FileRecord read = List({}, {}, anna).front();
        FileRecord their = read;
        c.theirs(their);
        ASSERT_TRUE(other.ModifyFileAttributes(&their, &read)) << other.LastErrorText.q().toStdString();
        FileRecord edited = read;
        c.mine(edited);
        // A refused save is tried twice with the same read. This would catch a first refusal that
        // quietly took over the other console's values and let the second try through.
        for (int attempt = 0; attempt < (c.refused ? 2 : 1); ++attempt) {
            const BOOL saved = access.ModifyFileAttributes(&edited, &read);
            if (c.refused) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(access.LastErrorText.q().contains(
                    QStringLiteral("The field %1 of File: notes.wav was changed by ").arg(QLatin1String(c.refused))))
                    << access.LastErrorText.q().toStdString();
            } else {
                EXPECT_TRUE(saved) << access.LastErrorText.q().toStdString();
            }
        }
        // COALESCE is needed because a null description would make the whole joined text null.
        EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COALESCE("Description", '') || '|' || CAST("Hidden" AS INTEGER) || '|' || "Category" FROM "stored_files")")).toString(),
                  QLatin1String(c.stored));
    }
}

// Every attribute of the file is compared with the dialog's read: another console's change of one
// stays when this dialog saves a change of another, and one both changed to different values is
// refused, naming it, with theirs kept (a flag has no second value to differ by). A save without
// the read is refused.
TEST_P(FilesStoreTest, EveryAttributeIsComparedWithTheDialogsRead)
{
    // Plays the other console, as a second connection to the same store.
    CAccessCDS other;
    CString user;
    ASSERT_EQ(other.Connect(CString(kServer), user), 0);
    using Edit = std::function<void(FileRecord&)>;
    const struct Case {
        const char* field;
        Edit theirs;
        Edit mine;  // the same attribute, another value; null for a flag
    } cases[] = {
        {"Name", [](FileRecord& f) { f.Name = L"theirs.wav"; }, [](FileRecord& f) { f.Name = L"mine.wav"; }},
        {"Description", [](FileRecord& f) { f.Description = L"theirs"; }, [](FileRecord& f) { f.Description = L"mine"; }},
        {"Scope", [](FileRecord& f) { f.Scope = 2; }, [](FileRecord& f) { f.Scope = 3; }},
        {"Category", [](FileRecord& f) { f.Category = L"HoldMusic"; }, [](FileRecord& f) { f.Category = L"Announcements"; }},
        {"Culture", [](FileRecord& f) { f.Culture = L"de-DE"; }, [](FileRecord& f) { f.Culture = L"fr-FR"; }},
        {"Private", [](FileRecord& f) { f.Private = TRUE; }, nullptr},
        {"SystemFile", [](FileRecord& f) { f.SystemFile = TRUE; }, nullptr},
        {"Hidden", [](FileRecord& f) { f.Hidden = TRUE; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Gives the tested field, the description and the name as one text, with "-" for null, so
        // that null and empty stay apart.
        const auto stored = [&] {
            return store.Scalar(QStringLiteral(R"(SELECT COALESCE(CAST("%1" AS TEXT), '-') || '|' || COALESCE("Description", '-') || '|' || "Name" FROM "stored_files")")
                                    .arg(QLatin1String(c.field)))
                .toString()
                .toStdString();
        };
        // Theirs first, each time from a fresh file.
        const auto theirsSaved = [&] {
            Exec(QStringLiteral(R"(DELETE FROM "stored_files")"));
            AddFile(QStringLiteral("notes.wav"), QStringLiteral("RingTones"), 1, anna);
            // The read is taken before their save and returned after it, so the caller always
            // edits against a state that is out of date.
            const FileRecord read = List({}, {}, anna).front();
            FileRecord their = read;
            c.theirs(their);
            EXPECT_TRUE(other.ModifyFileAttributes(&their, &read)) << other.LastErrorText.q().toStdString();
            return read;
        };
        FileRecord read = theirsSaved();
        const std::string theirs = stored();
        FileRecord edited = read;
        // My edit must be of another field than theirs. The description serves for all fields but
        // itself, where the category is used instead.
        if (QLatin1String(c.field) == QLatin1String("Description"))
            edited.Category = L"Announcements";
        else
            edited.Description = L"mine";
        EXPECT_TRUE(access.ModifyFileAttributes(&edited, &read)) << access.LastErrorText.q().toStdString();
        // Only the part before the first bar is compared, since my own edit changes the rest. With
        // Scope the text is "2|mine|notes.wav" after my save, and the leading 2 is their change.
        EXPECT_EQ(stored().substr(0, stored().find('|')), theirs.substr(0, theirs.find('|'))) << "their change stays beside mine";
        if (!c.mine)
            continue;
        read = theirsSaved();
        edited = read;
        c.mine(edited);
        EXPECT_FALSE(access.ModifyFileAttributes(&edited, &read));
        EXPECT_TRUE(access.LastErrorText.q().contains(QStringLiteral("The field %1 of File: ").arg(QLatin1String(c.field))))
            << access.LastErrorText.q().toStdString();
        // Here the whole text is compared, since a refused save may not alter anything.
        EXPECT_EQ(stored(), theirs);
    }
    FileRecord unread = List({}, {}, anna).front();
    // AsRead carries the values as they were read. Without them the record can't serve as the
    // read, so the save is refused just as with a null pointer.
    unread.AsRead.clear();
    FileRecord edited = unread;
    edited.Description = L"unread";
    EXPECT_FALSE(access.ModifyFileAttributes(&edited, &unread));
    EXPECT_FALSE(access.ModifyFileAttributes(&edited, nullptr));
    EXPECT_EQ(store.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "stored_files" WHERE "Description" = 'unread')")).toInt(), 0);
}

// The owner stays Anna even though the record is saved with a UserID of 0, so the later list by
// user still finds the file.
TEST_P(FilesStoreTest, AttributesCopyAndTotal)
{
    AddFile(QStringLiteral("anna.wav"), QStringLiteral("RingTones"), 1, anna);
    const FileRecord listed = List({}, {}, anna).front();
    FileRecord r = listed;
    r.Name = L"renamed.wav";
    r.Description = L"for Anna";
    r.UserID = 0; // the owner never changes
    ASSERT_TRUE(access.ModifyFileAttributes(&r, &listed));
    const FileRecord after = List({}, {}, anna).front();
    EXPECT_EQ(after.Name.q(), QStringLiteral("renamed.wav"));
    EXPECT_EQ(after.Description.q(), QStringLiteral("for Anna"));
    EXPECT_EQ(after.UserID, anna);

    FileRecord target;
    InitFileRecord(&target);
    target.Name = L"copy.wav";
    target.Category = L"RingTones";
    target.Scope = 64;
    ASSERT_TRUE(access.CopyFile(&after, &target, TRUE));
    // The copy's id isn't written back into the target record. Whoever needs it has to list the
    // files.
    EXPECT_EQ(target.FileID, GUID_NULL);
    EXPECT_EQ(Names(List({}, {}, 0)), QStringList({"copy.wav", "renamed.wav"}));
    LONGLONG total = -1;
    ASSERT_TRUE(access.GetTotalFileSize(&total));
    // Two files of 3 bytes each: the copy counts with its full size.
    EXPECT_EQ(total, 6);
}

// Runs each test once per backend, with the backend's name in the test name so that a failure
// shows which store it came from.
INSTANTIATE_TEST_SUITE_P(Backends, FilesStoreTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

} // namespace
