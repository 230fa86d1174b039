// The file store dialog and the upload dialog over a real store: totals, filters, uploads that
// replace a listed file, attributes, deletes without the file store's right, downloads that never
// leave the chosen folder nor overwrite, drops, and the upload dialog's category rules.
#include "serverdialogfixture.h"

#include "server/filesselectiondlg.h"
#include "server/serverids.h"
#include "server/uploadfiledlg.h"

#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

namespace {

// Finds a control by its resource id. A control that is absent or of another class comes back as
// null, and the modal drivers use that to tell the dialogs apart: a window with IDC_UPLOAD_BROWSE
// is the upload dialog.
template <typename T> T* Control(QWidget* window, int id)
{
    return qobject_cast<T*>(qmfc::FindControl(window, id));
}

QmfcListView* FileList(QWidget* window)
{
    return Control<QmfcListView>(window, IDC_FILES_LIST);
}

// Reads the texts in the model's row order, so a comparison with a fixed list checks the sorting
// as well as the content.
QStringList Column(QWidget* window, int column)
{
    QStringList out;
    QmfcListView* list = FileList(window);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        out << list->model()->text(row, column);
    return out;
}

// Replaces the selection by every row whose first column is among the names. Rows sharing a name
// are all taken, and a name that is not listed is passed over silently, so a misspelt one selects
// nothing.
void SelectRows(QWidget* window, const QStringList& names)
{
    QmfcListView* list = FileList(window);
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (names.contains(list->model()->text(row, 0)))
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Lets the dialog react to the new selection before a test asks which buttons are enabled.
    qmfc::ProcessPending();
}

// The store-wide view's scope filter: any, 1, 2, 64, 128.
void SelectScope(QWidget* window, int scope)
{
    auto* combo = Control<QComboBox>(window, IDC_FILES_SCOPE);
    // The position in this list is the combo's index, so 64 selects entry 3. The order has to
    // follow the combo's; a scope that is not in it gives -1 and clears the choice.
    const QList<int> order{0x7FFFFFFF, 1, 2, 64, 128};
    combo->setCurrentIndex(static_cast<int>(order.indexOf(scope)));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    Q_EMIT combo->activated(combo->currentIndex());
    qmfc::ProcessPending();
}

// A click that opens a modal dialog returns only after the driver has handled that dialog, so the
// caller can check the outcome on the next line. A disabled button ignores click().
void Click(QWidget* window, int id)
{
    Control<QAbstractButton>(window, id)->click();
    qmfc::ProcessPending();
}

// Fills in the name field of Qt's own file dialog and confirms it. Several files are given as
// quoted names separated by spaces; relative names count from the directory the driver set before.
void TypeInFileDialog(QWidget* window, const QString& text)
{
    auto* fd = qobject_cast<QFileDialog*>(window);
    ASSERT_TRUE(fd);
    fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(text);
    // accept is a protected slot of QFileDialog, so it is called by name through the meta object.
    QMetaObject::invokeMethod(fd, "accept");
}

// Categories count from 1 in these tests while the combo counts from 0; with nothing chosen the
// result is 0, which no case expects.
int CategoryOf(QWidget* upload)
{
    auto* combo = Control<QComboBox>(upload, IDC_UPLOAD_CATEGORY);
    return combo->currentIndex() + 1;
}

void SetCategory(QWidget* upload, int item)
{
    Control<QComboBox>(upload, IDC_UPLOAD_CATEGORY)->setCurrentIndex(item - 1);
}

} // namespace

// Each dialog test installs a modal driver before DoModal, because DoModal blocks until the driver
// has closed the window. The driver is entered again for every nested window, so it first has to
// find out which one it got.
class FilesDialogTest : public ServerDialogTest {};

TEST_F(FilesDialogTest, UploadDialogSuggestsTheCategoryOfTheChosenFiles)
{
    // Both numbers are categories counted from 1: current is set before browsing, expected is read
    // afterwards. Starting at 1, a .wav with a .cab moves to 13, while two .wav files leave a
    // chosen 5 alone.
    struct Case {
        const char* what;
        int current;
        QStringList files;
        int expected;
    } cases[] = {
        {".wav and .cab: Other", 1, {"x.wav", "y.cab"}, 13},
        {"two .wav keep hold music", 5, {"a.wav", "b.wav"}, 5},
        {"one .pcx: the first category listing it", 1, {"cover.pcx"}, 11},
        {"an unknown extension: Other", 1, {"notes.xyz"}, 13},
    };
    for (const Case& c : cases) {
        QString typed;
        for (const QString& f : c.files) {
            // The file has to exist, since the file dialog is asked to open it by name.
            LocalFile(f, "data");
            typed += QStringLiteral("\"%1\" ").arg(f);
        }
        CUploadFileDlg dialog;
        dialog.SetUp(nullptr, &access, FALSE, CUploadFileDlg::NewFiles, nullptr);
        int category = 0;
        // The two OK flags start as the opposite of what is expected, so a driver that never ran
        // fails the test.
        bool okBefore = true, okAfter = false, nameReadOnly = false;
        QString name;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
            if (kind == qmfc::ModalKind::FileDialog) {
                qobject_cast<QFileDialog*>(window)->setDirectory(folder.path());
                // A single name goes in bare, several go in as "x.wav" "y.cab", without the
                // trailing space the loop leaves.
                TypeInFileDialog(window, c.files.size() == 1 ? c.files.front() : typed.trimmed());
                return;
            }
            okBefore = Control<QAbstractButton>(window, IDOK)->isEnabled();
            // The category is set before browsing because choosing the files is what triggers the
            // suggestion; set later, it would overwrite the answer under test.
            SetCategory(window, c.current);
            Click(window, IDC_UPLOAD_BROWSE);
            category = CategoryOf(window);
            okAfter = Control<QAbstractButton>(window, IDOK)->isEnabled();
            nameReadOnly = Control<QLineEdit>(window, IDC_UPLOAD_NAME)->isReadOnly();
            name = Control<QLineEdit>(window, IDC_UPLOAD_NAME)->text();
            // Leaves without OK, as only the state of the controls matters here.
            qobject_cast<QDialog*>(window)->reject();
        });
        dialog.DoModal();
        EXPECT_FALSE(okBefore) << c.what << ": OK before a file is chosen";
        EXPECT_TRUE(okAfter) << c.what;
        EXPECT_EQ(category, c.expected) << c.what;
        // With several files the name field turns read-only and shows the names joined, such as
        // "x.wav; y.cab".
        EXPECT_EQ(nameReadOnly, c.files.size() > 1) << c.what;
        if (c.files.size() > 1) {
            EXPECT_EQ(name, c.files.join(QStringLiteral("; "))) << c.what;
        }
    }
}

// The record lives only in memory here: it goes in through SetUp, is edited in the dialog and
// comes back through GetResult, without a row in the store.
TEST_F(FilesDialogTest, AttributesModeKeepsPathScopeAndOwner)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    FileRecord record;
    record.Name = L"anna.wav";
    record.Scope = 1;
    record.UserID = anna;
    record.UserName = L"Anna";
    record.Category = L"RingTones";
    AddUser(QStringLiteral("Aaron")); // listed first: never taken for the file's owner
    CUploadFileDlg dialog;
    dialog.SetUp(&record, &access, FALSE, CUploadFileDlg::Attributes, nullptr);
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // Path, browse button, scope and user are locked in this mode; the name and the
        // description belong to what can still be edited.
        EXPECT_FALSE(Control<QWidget>(window, IDC_UPLOAD_PATH)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, IDC_UPLOAD_BROWSE)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, IDC_UPLOAD_SCOPE)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, IDC_UPLOAD_USER)->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(window, IDC_UPLOAD_NAME)->maxLength(), 256);
        Control<QLineEdit>(window, IDC_UPLOAD_DESCRIPTION)->setText(QStringLiteral("for Anna"));
        Click(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Starts from the original record, so the checks on user and scope fail if GetResult writes
    // anything else over them, such as the first user of the list.
    FileRecord out = record;
    dialog.GetResult(&out, nullptr);
    EXPECT_EQ(out.UserID, anna);
    EXPECT_EQ(out.UserName, L"Anna");
    EXPECT_EQ(out.Scope, 1);
    EXPECT_EQ(out.Description, L"for Anna");
}

TEST_F(FilesDialogTest, StoreWideViewListsFiltersAndUploads)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    AddFile(QStringLiteral("music.wav"), QStringLiteral("HoldMusic"), 64, 0, 4096);
    AddFile(QStringLiteral("blue.cab"), QStringLiteral("Skins"), 128, 0, 2048);
    AddFile(QStringLiteral("anna.wav"), QStringLiteral("RingTones"), 1, anna, 1024);
    // The fax has scope 64 like the hold music but must show up in neither the list nor the total,
    // where its megabyte would be plain to see.
    AddFile(QStringLiteral("fax.tif"), QStringLiteral("FaxAttachments"), 64, 0, 1 << 20);
    const QString newFile = LocalFile(QStringLiteral("up/new.wav"), QByteArray(3000, 'n'));
    // Has the name, category and scope of the listed music.wav but 5000 bytes instead of 4096, so
    // the replacement can be told by its size.
    const QString replacing = LocalFile(QStringLiteral("up/music.wav"), QByteArray(5000, 'm'));

    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    bool shot = false;
    // One driver serves three windows: the list dialog, the upload dialog opened from it and the
    // file dialog opened from that. The most specific are tested first, since the upload dialog
    // would otherwise be taken for the list.
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::FileDialog) {
            qobject_cast<QFileDialog*>(window)->setDirectory(QFileInfo(newFile).absolutePath());
            TypeInFileDialog(window, QStringLiteral("\"new.wav\" \"music.wav\""));
            return;
        }
        if (Control<QWidget>(window, IDC_UPLOAD_BROWSE)) {
            // The upload dialog: two files, hold music, server scope.
            Click(window, IDC_UPLOAD_BROWSE);
            // Set after browsing, because choosing files may change the category.
            SetCategory(window, 5);
            Click(window, IDOK);
            return;
        }
        if (kind != qmfc::ModalKind::Dialog)
            return;
        EXPECT_EQ(Column(window, 0), QStringList({"anna.wav", "blue.cab", "music.wav"})) << "no fax attachments";
        // 4096 + 2048 + 1024 bytes are 7168, which is exactly 7 KB.
        EXPECT_EQ(Control<QLabel>(window, IDC_FILES_TOTAL)->text(), QStringLiteral("7 KB"));
        EXPECT_EQ(Column(window, 4), QStringList({"Anna", "", ""}));
        // The user box is enabled for scopes 1 and 2 alone, the ones whose files have an owner in
        // these tests.
        for (int scope : {0x7FFFFFFF, 64, 128, 1, 2}) {
            SelectScope(window, scope);
            EXPECT_EQ(Control<QWidget>(window, IDC_FILES_USER)->isEnabled(), scope == 1 || scope == 2) << scope;
        }
        // The filter stays at 64 for the upload, so the rows checked afterwards are those of that
        // scope.
        SelectScope(window, 64);
        EXPECT_EQ(Column(window, 0), QStringList({"music.wav"}));
        EXPECT_EQ(Control<QLabel>(window, IDC_FILES_TOTAL)->text(), QStringLiteral("4 KB"));
        Click(window, IDC_FILES_UPLOAD);
        EXPECT_EQ(Column(window, 0), QStringList({"music.wav", "new.wav"})) << "the replaced file keeps one row";
        // Sizes are cut down to whole kilobytes: 5000 bytes show as 4 KB and 3000 as 2 KB.
        EXPECT_EQ(Column(window, 8), QStringList({"4 KB", "2 KB"}));
        shot = !Screenshot(window, QStringLiteral("filesselection")).isEmpty();
        Click(window, IDOK);
    });
    dialog.DoModal();
    EXPECT_TRUE(shot);
    // The store must agree with the list: one row under the name, holding the new size.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\" WHERE \"Name\" = 'music.wav'")).toInt(), 1);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"FileSize\" FROM \"stored_files\" WHERE \"Name\" = 'music.wav'")).toInt(), 5000);
}

// The upload runs as long work on a connection of its own: a file that cannot be read is refused
// and named afterwards, the others are written and listed.
TEST_F(FilesDialogTest, AnUploadRunNamesTheFilesItCouldNotWrite)
{
    const QString kept = LocalFile(QStringLiteral("run/kept.wav"), QByteArray(2000, 'k'));
    const QString gone = LocalFile(QStringLiteral("run/gone.wav"), QByteArray(2000, 'g'));
    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    QStringList boxes, listed;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        // Message boxes are noted and dealt with first, so the branches below see only dialogs.
        if (NoteBox(window, &boxes)) return;
        if (kind == qmfc::ModalKind::FileDialog) {
            qobject_cast<QFileDialog*>(window)->setDirectory(QFileInfo(kept).absolutePath());
            TypeInFileDialog(window, QStringLiteral("\"kept.wav\" \"gone.wav\""));
            return;
        }
        if (Control<QWidget>(window, IDC_UPLOAD_BROWSE)) {
            Click(window, IDC_UPLOAD_BROWSE);
            SetCategory(window, 5);
            // The file must still exist while the file dialog accepts it and be missing when the
            // upload reads it, so it is removed between browsing and OK.
            QFile::remove(gone);
            Click(window, IDOK);
            return;
        }
        if (kind != qmfc::ModalKind::Dialog) return;
        SelectScope(window, 64);
        Click(window, IDC_FILES_UPLOAD);
        // Copied while the window is still there; after DoModal only the copy is left to check.
        listed = Column(window, 0);
        Click(window, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(listed, QStringList({"kept.wav"}));
    // One box covers the whole run. The assertion also guards the indexing below.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("gone.wav"))) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("kept.wav")));
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\" WHERE \"Name\" = 'kept.wav'")).toInt(), 1);
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"stored_files\" WHERE \"Name\" = 'gone.wav'")).toInt(), 0);
}

TEST_F(FilesDialogTest, UsersViewSortsBySizeWithoutTheUserColumn)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    AddFile(QStringLiteral("b.wav"), QStringLiteral("RingTones"), 1, anna, 9000);
    AddFile(QStringLiteral("a.wav"), QStringLiteral("RingTones"), 1, anna, 500);
    AddFile(QStringLiteral("c.wav"), QStringLiteral("RingTones"), 2, anna, 3000);
    // Belongs to no user and has to stay out of this view.
    AddFile(QStringLiteral("server.wav"), QStringLiteral("HoldMusic"), 64, 0, 100);
    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    // Must come before DoModal: the user id turns the store-wide view into that of a single user,
    // with the user box hidden and three scopes to choose from instead of five.
    dialog.SetUserID(anna);
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        EXPECT_FALSE(Control<QWidget>(window, IDC_FILES_USER)->isVisible());
        EXPECT_EQ(Control<QComboBox>(window, IDC_FILES_SCOPE)->count(), 3);
        QmfcListView* list = FileList(window);
        // Size is the eighth column here: the user column is missing.
        auto* header = list->reportView()->header();
        // Emits the header's signal directly, so no mouse position has to be worked out.
        const auto clickColumn = [&](int column) {
            Q_EMIT header->sectionClicked(column);
            qmfc::ProcessPending();
        };
        // The first click sorts upwards, 500, 3000, 9000 bytes, and a second one on the same
        // column turns the order round.
        clickColumn(7);
        EXPECT_EQ(Column(window, 0), QStringList({"a.wav", "c.wav", "b.wav"}));
        clickColumn(7);
        EXPECT_EQ(Column(window, 0), QStringList({"b.wav", "c.wav", "a.wav"}));
        Click(window, IDOK);
    });
    dialog.DoModal();
}

TEST_F(FilesDialogTest, DeletingWithoutTheRightSkipsSystemFiles)
{
    AddFile(QStringLiteral("plain.wav"), QStringLiteral("Announcements"), 64, 0, 10);
    // The last argument marks a system file, which a connection without the file store right may
    // not delete.
    AddFile(QStringLiteral("system.wav"), QStringLiteral("SystemAnnouncements"), 64, 0, 10, true);
    // Kept in a variable declared before the dialog, which only gets a raw pointer, so the
    // connection outlives it.
    const auto limited = ConnectWithoutFileStoreRight();
    CFilesSelectionDlg dialog;
    dialog.SetAccess(limited.get());
    QString question;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            question = box->text();
            qmfc::MessageBoxButton(box, IDYES)->click();
            return;
        }
        if (kind != qmfc::ModalKind::Dialog)
            return;
        // With nothing but a system file selected there is nothing this user may change, so both
        // buttons are off.
        SelectRows(window, {"system.wav"});
        EXPECT_FALSE(Control<QWidget>(window, IDC_FILES_PROPERTIES)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, IDC_FILES_DELETE)->isEnabled());
        // One deletable file in the selection is enough to enable the button; the system file is
        // then skipped.
        SelectRows(window, {"plain.wav", "system.wav"});
        EXPECT_TRUE(Control<QWidget>(window, IDC_FILES_DELETE)->isEnabled());
        Click(window, IDC_FILES_DELETE);
        EXPECT_EQ(Column(window, 0), QStringList({"system.wav"}));
        Click(window, IDOK);
    });
    dialog.DoModal();
    // The question counts both selected files, the skipped one included, and adds the note that
    // system files stay.
    EXPECT_TRUE(question.contains(LoadText(IDS_FILES_SYSTEM_SKIPPED).q())) << question.toStdString();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Delete the 2 selected files"))) << question.toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Name\" FROM \"stored_files\"")).toString(), QStringLiteral("system.wav"));
}

TEST_F(FilesDialogTest, PropertiesChangeTheRowAndTheStore)
{
    AddFile(QStringLiteral("music.wav"), QStringLiteral("HoldMusic"), 64, 0, 10);
    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // Properties opens the same dialog class as an upload, so the browse button identifies it
        // here too.
        if (Control<QWidget>(window, IDC_UPLOAD_BROWSE)) {
            Control<QLineEdit>(window, IDC_UPLOAD_DESCRIPTION)->setText(QStringLiteral("waiting loop"));
            Click(window, IDOK);
            return;
        }
        SelectRows(window, {"music.wav"});
        Click(window, IDC_FILES_PROPERTIES);
        // The row has to show the new text at once, without the list dialog being opened again.
        EXPECT_EQ(Column(window, 1), QStringList({"waiting loop"}));
        Click(window, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Description\" FROM \"stored_files\"")).toString(), QStringLiteral("waiting loop"));
}

// Another writer changed the description after the dialog listed the file: the Properties' save of
// a description of its own is refused, naming the field by the dialog's label and the file, and
// the other writer's text stays.
TEST_F(FilesDialogTest, PropertiesAfterAnotherChangeAreRefusedByTheLabel)
{
    AddFile(QStringLiteral("music.wav"), QStringLiteral("HoldMusic"), 64, 0, 10);
    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    QStringList errors;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // The refusal arrives as a message box while Properties is saving, so it is handled before
        // the dialogs.
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            errors << box->text();
            box->accept();
            return;
        }
        if (Control<QWidget>(window, IDC_UPLOAD_BROWSE)) {
            Control<QLineEdit>(window, IDC_UPLOAD_DESCRIPTION)->setText(QStringLiteral("mine"));
            Click(window, IDOK);
            return;
        }
        // Written straight to the store once the list is loaded and before Properties opens, so
        // the dialog still works from the old description. Any earlier and there would be no
        // conflict.
        Exec(QStringLiteral(R"(UPDATE "stored_files" SET "Description" = 'theirs')"));
        SelectRows(window, {"music.wav"});
        Click(window, IDC_FILES_PROPERTIES);
        Click(window, IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    // The text is compared only up to the name of whoever made the change.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("The field \"Description\" of file music.wav was changed by "))) << errors[0].toStdString();
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT \"Description\" FROM \"stored_files\"")).toString(), QStringLiteral("theirs"));
}

TEST_F(FilesDialogTest, DownloadsStayInTheFolderAndNeverOverwrite)
{
    const int anna = AddUser(QStringLiteral("Anna"));
    // Three stored files share one name and differ in category or scope; their sizes of 11 to 13
    // bytes differ as well.
    AddFile(QStringLiteral("a.wav"), QStringLiteral("HoldMusic"), 64, 0, 11);
    AddFile(QStringLiteral("a.wav"), QStringLiteral("Announcements"), 64, 0, 12);
    AddFile(QStringLiteral("a.wav"), QStringLiteral("RingTones"), 1, anna, 13);
    AddFile(QStringLiteral("../evil.wav"), QStringLiteral("RingTones"), 1, anna, 14);
    // Two levels deep, so that a name starting with ../ would land in target, still inside the
    // test's folder, where the last check looks for it.
    const QString target = folder.filePath(QStringLiteral("target/inner"));
    LocalFile(QStringLiteral("target/inner/a.wav"), "kept");
    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        if (kind == qmfc::ModalKind::FolderDialog) {
            TypeInFileDialog(window, target);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            ADD_FAILURE() << box->text().toStdString();
            return;
        }
        if (kind != qmfc::ModalKind::Dialog)
            return;
        // Selects four rows, as all three files called a.wav match.
        SelectRows(window, {"a.wav", "../evil.wav"});
        Click(window, IDC_FILES_DOWNLOAD);
        Click(window, IDOK);
    });
    dialog.DoModal();
    // Hidden is needed because .._evil.wav starts with a dot and would be left out of the list on
    // Unix.
    QStringList written = QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // a.wav is already taken by the local file, so the three downloads get the numbers 1 to 3.
    EXPECT_EQ(written, QStringList({".._evil.wav", "a.wav", "a[1].wav", "a[2].wav", "a[3].wav"}));
    QFile kept(QDir(target).filePath(QStringLiteral("a.wav")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("target/evil.wav"))));
}

// Slash and backslash each become an underscore, so no stored name can point to another folder.
// Names that are empty, blank or made up of one or two dots are replaced by "file".
TEST_F(FilesDialogTest, LocalNamesOfStoredNames)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* local;
    } cases[] = {{L"a.wav", L"a.wav"}, {L"../x", L".._x"}, {L"..\\x", L".._x"}, {L"..", L"file"}, {L".", L"file"}, {L"", L"file"},
                 {L"  ", L"file"}};
    for (const Case& c : cases)
        EXPECT_EQ(CFilesSelectionDlg::LocalFileName(c.stored), CString(c.local)) << CString(c.stored).q().toStdString();
}

TEST_F(FilesDialogTest, DroppingOnlyAFolderIsRefused)
{
    const QString file = LocalFile(QStringLiteral("drop/a.wav"), "x");
    const QString dir = QFileInfo(file).absolutePath();
    CFilesSelectionDlg dialog;
    dialog.SetAccess(&access);
    // Both start as the opposite of the expected answer, so a driver that never ran is noticed.
    bool folderAccepted = true, fileAccepted = false;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        // Item views receive drag events on their viewport, not on the view itself.
        QWidget* viewport = FileList(window)->reportView()->viewport();
        const auto enter = [&](const QString& path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once, so the event and its data can live on the stack and the
            // answer can be read right after.
            QCoreApplication::sendEvent(viewport, &e);
            return e.isAccepted();
        };
        folderAccepted = enter(dir);
        fileAccepted = enter(file);
        Click(window, IDOK);
    });
    dialog.DoModal();
    EXPECT_FALSE(folderAccepted);
    EXPECT_TRUE(fileAccepted);
}

#include "platform/mfc/ui/propertysheet.h"
#include "server/pbxserverpropfilespage.h"

TEST_F(FilesDialogTest, FilesPageShowsTheTotalAndReadsItAgainAfterTheDialog)
{
    // A total below one kilobyte that is not zero shows as 1 KB instead of 0 KB.
    AddFile(QStringLiteral("a.wav"), QStringLiteral("HoldMusic"), 64, 0, 1023);
    auto* page = new CPBXServerPropFilesPage;
    page->m_pAccess = &access;
    CPropertySheet sheet(L"Server");
    sheet.AddPage(page);
    QString before, after;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind kind) {
        // The sheet arrives with another kind, so this branch catches only the dialog opened by
        // the page's button.
        if (kind == qmfc::ModalKind::Dialog) {
            // The file store dialog: a second file arrives meanwhile.
            AddFile(QStringLiteral("b.wav"), QStringLiteral("HoldMusic"), 64, 0, 2048);
            Click(window, IDOK);
            return;
        }
        qmfc::ProcessPending();
        auto* total = window->findChild<QLabel*>(QStringLiteral("IDC_SERVER_FILES_TOTAL"));
        ASSERT_TRUE(total) << "no total on the page";
        before = total->text();
        window->findChild<QAbstractButton*>(QStringLiteral("IDC_SERVER_FILES_OPEN"))->click();
        // Lets the page read the total again before the same label is compared.
        qmfc::ProcessPending();
        after = total->text();
        qobject_cast<QDialog*>(window)->reject();
    });
    sheet.DoModal();
    EXPECT_EQ(before, QStringLiteral("1 KB"));
    // 1023 + 2048 bytes are 3071, one short of 3 KB, and are cut down to 2 KB.
    EXPECT_EQ(after, QStringLiteral("2 KB"));
}
