/*
 * Sets up what the dialog tests share: one Qt application and resource library for the process,
 * and a fresh administered store with a connected access object for each test. SetUpTestSuite has
 * to come first, as texts and windows depend on it; SetUp then creates the store, adds the
 * restricted account and connects. The tests fill tables through Exec and the Add helpers, and
 * drive windows through SelectListRow and NoteBox. ConnectWithoutFileStoreRight logs on a second
 * access object by replacing the credential prompt, and TearDown takes that replacement and the
 * modal driver out again.
 */
#include "serverdialogfixture.h"

#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmlogonthrottle.h"
#include "platform/storeclient/cmsession.h"
#include "store/credentialprompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlQuery>

namespace {

const QString kServer = QStringLiteral("pbx-dialogs");
const QString kPassword = QStringLiteral("Nora-secret-3");
// Owns the library whose bare pointer is made the current one, so it has to live as long as texts
// are loaded.
std::unique_ptr<CResourceLibrary> g_library;

class NoFileStorePrompt : public ICredentialComponent {
public:
    // Answers without a window. Returning S_OK with FlagOk stands for a user who filled in the
    // account and pressed OK.
    HRESULT Prompt(int, const CString&, const CString&, CString*, CString* user, CString* password, int*, DWORD* flags) override
    {
        *flags = FlagOk;
        *user = L"nora";
        *password = CString(kPassword);
        return S_OK;
    }
    HRESULT Confirm(const CString&, const CString&, const CString&, int, int, BOOL* accepted) override
    {
        *accepted = TRUE;
        return S_OK;
    }
};

} // namespace

void ServerDialogTest::SetUpTestSuite()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so all of them are
    // static. The application is created once and not deleted, as a process can have just one.
    static int argc = 1;
    static char name[] = "qserver_dialogs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // A later suite on this fixture finds the library already open and keeps it.
    if (!g_library) {
        QString error;
        g_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_PATH), &error);
        ASSERT_TRUE(g_library) << error.toStdString();
        CResourceLibrary::SetCurrent(g_library.get());
    }
}

void ServerDialogTest::SetUp()
{
    ASSERT_TRUE(store.CreateAdministered(StoreFixture::SQLite, kServer)) << store.error().toStdString();
    const int noFileStore = store.AddProfile(QStringLiteral("No file store"), {});
    // Gives the profile the roles 0 to 56 except 26, which makes 56 roles, so a refusal seen with
    // this account comes from that one right.
    for (int role = 0; role <= 56; ++role)
        if (role != 26)
            store.AddProfileRole(noFileStore, role);
    store.AddStoreAccount(QStringLiteral("nora"), kPassword, noFileStore);
    CString user;
    ASSERT_EQ(access.Connect(CString(kServer), user), 0);
    ASSERT_TRUE(folder.isValid());
}

void ServerDialogTest::TearDown()
{
    // A driver usually captures locals of the test by reference; it is removed before the pending
    // events run, so none of them can reach it.
    qmfc::SetModalDriver({});
    CCredentialPrompt::SetFactory(nullptr);
    qmfc::ProcessPending();
}

void ServerDialogTest::Exec(const QString& sql, const QVariantList& binds)
{
    store.RawSession()->Exec(sql, binds).finish();
}

int ServerDialogTest::AddUser(const QString& name)
{
    return store.Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES (?) RETURNING \"UserID\""), {name}).toInt();
}

// A userId of 0 or less is stored as a typed NULL, not as user 0. The content is size bytes long,
// so FileSize and the real length agree.
QString ServerDialogTest::AddFile(const QString& name, const QString& category, int scope, int userId, int size, bool system)
{
    const QString id = QString::fromStdWString(GuidToString(NewGuid()));
    Exec(QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Category\", \"Scope\", \"UserID\", \"SystemFile\", "
                        "\"FileSize\", \"LastModificationUTC\", \"Content\") VALUES (?, ?, ?, ?, ?, ?, ?, 1700000000000, ?)"),
         {id, name, category, scope, userId > 0 ? QVariant(userId) : QVariant(QMetaType::fromType<int>()), system ? 1 : 0, size,
          QByteArray(size, 'd')});
    return id;
}

QString ServerDialogTest::LocalFile(const QString& name, const QByteArray& content)
{
    const QString path = folder.filePath(name);
    // The name may hold subfolders, such as a/b.txt; opening the file would fail if they did not
    // exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

std::unique_ptr<CAccessCDS> ServerDialogTest::ConnectWithoutFileStoreRight()
{
    // The throttle is reset so that earlier logons do not count against this one. The name passed
    // to Connect is blank, so the account comes from the prompt, whose factory must be set before.
    ZConfigStore::CMLogOnThrottle::Reset();
    CCredentialPrompt::SetFactory([] { return std::make_unique<NoFileStorePrompt>(); });
    auto limited = std::make_unique<CAccessCDS>();
    CString user = L"     ";
    EXPECT_EQ(limited->Connect(CString(kServer), user), 0);
    return limited;
}

QString ServerDialogTest::Screenshot(QWidget* window, const QString& name)
{
    QDir().mkpath(QStringLiteral(QUADREL_TEST_OUTPUT));
    const QString path = QStringLiteral(QUADREL_TEST_OUTPUT "/%1.png").arg(name);
    window->grab().save(path);
    return path;
}

void ServerDialogTest::SelectListRow(QmfcListView* list, int row)
{
    // Select adds to what is already selected, so the old selection is cleared first.
    list->selectionModel()->clearSelection();
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    qmfc::ProcessPending();
}

// Returns false for a window that is not a message box and leaves it untouched, so a driver can go
// on to handle it as a dialog.
bool ServerDialogTest::NoteBox(QWidget* window, QStringList* boxes, int answer)
{
    auto* box = qobject_cast<QMessageBox*>(window);
    if (!box) return false;
    *boxes << box->text();
    QAbstractButton* button = qmfc::MessageBoxButton(box, answer);
    (button ? button : qmfc::MessageBoxButton(box, IDOK))->click();
    return true;
}
