#pragma once
// The users node in process over a real store, as the users node's tests drive it: a server node
// connected as the running account with the rights a test gives, the node's list read, a user's
// console sheet opened as the console does, and modal windows noted and answered.
#include "../fixtures/pgrequired.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "console/usercacheentry.h"
#include "fakeconsole.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "store/userrecords.h"
#include "storefixture.h"
#include "users/userconsolesheet.h"
#include "users/userdata.h"
#include "users/userfolder.h"
#include "users/userids.h"
#include "users/userpropadminsheet.h"
#include "users/userpropfaxclientsheet.h"
#include "users/userpropertiesmain.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>
#include <functional>

inline const wchar_t kServer[] = L"pbx-usernode";

// Answers a file dialog of a window the test drives (not the console's): the path typed, the
// dialog accepted. False when no file dialog shows; it need not be the active window yet.
inline bool AcceptShownFileDialog(const QString& path)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(top);
        if (!dialog || !dialog->isVisible())
            continue;
        // selectFile leaves the name edit alone while it has the focus, so type the name.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        else
            dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    }
    return false;
}
inline const std::initializer_list<int> kAllRoles = {0, 1, 7, 9, 10, 36};

class UserNodeTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    static void SetUpTestSuite()
    {
        EnsureTestApplication();
        s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    }
    void SetUp() override
    {
        ASSERT_NE(s_library, nullptr);
        CResourceLibrary::SetCurrent(s_library);
        InstallTestStrings({{IDS_ADMIN_SHEET, QStringLiteral("Administration of %1")},
                            {IDS_USER_NOT_SAVED, QStringLiteral("%1 was not saved.")}});
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->Create(GetParam(), QString::fromWCharArray(kServer))) << fixture->error().toStdString();
        // IDs apart from the administrator account's, so that no user is taken for the
        // administrator's own by chance.
        anna = AddUser(QStringLiteral("Anna"), QString(), 101);
        fax = AddUser(QStringLiteral("Fax Service"), QStringLiteral("FAX"), 102);
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) { Drive(w, kind); });
    }
    void TearDown() override
    {
        if (sheet) {
            if (UserConsoleSheet* open = CUserFolder::OpenSheetOf(Entry(anna))) open->controller->Close();
            QApplication::processEvents();
            sheet.reset();
        }
        folder.reset();
        server.reset();
        fixture.reset();
        qmfc::SetModalDriver(nullptr);
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Connects as the running account with these roles (again, after a change of roles) and
    // lists the users.
    void Connect(std::initializer_list<int> roles = kAllRoles)
    {
        if (sheet) {
            if (UserConsoleSheet* open = CUserFolder::OpenSheetOf(Entry(anna))) open->controller->Close();
            QApplication::processEvents();
            sheet.reset();
        }
        folder.reset();
        if (server) root.RemoveServer(server.get());
        server.reset();
        if (profile == 0) {
            profile = fixture->AddProfile(QStringLiteral("p"), {});
            fixture->AddRunningAccount(profile);
        }
        fixture->Scalar(QStringLiteral(R"(DELETE FROM "admin_profile_roles" WHERE "AdminProfileID" = ? RETURNING 1)"), {profile});
        for (int role : roles) fixture->AddProfileRole(profile, role);
        root.m_console = &console;
        server = std::make_unique<CPBXServer>(&root, kServer);
        root.AddServer(kServer, server.get());
        server->CreateChildren();
        ASSERT_TRUE(server->IsConnected());
        folder = std::make_unique<CUserFolder>(&root, server.get(), 0, -1);
        UINT_PTR cursor = 0;
        FolderResultRecord* record = nullptr;
        int image = 0;
        while (folder->GetNextResultItem(&cursor, &record, &image)) {}
    }
    int AddUser(const QString& name, const QString& shortName, int id = 0)
    {
        const QVariant shortValue = shortName.isEmpty() ? QVariant() : QVariant(shortName);
        if (id > 0)
            return fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("UserID", "Name", "ShortName") VALUES (?, ?, ?) RETURNING "UserID")"),
                                   {id, name, shortValue})
                .toInt();
        return fixture->Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name", "ShortName") VALUES (?, ?) RETURNING "UserID")"),
                               {name, shortValue})
            .toInt();
    }
    UserCacheEntry* Entry(int userId) const { return server ? server->FindCachedUser(userId) : nullptr; }
    // Opens the user's console sheet as the console does; the number of pages it got.
    int OpenSheet(int userId)
    {
        UserItem* item = folder->FindUserItemById(userId);
        if (!item) return 0;
        auto built = std::make_unique<CPropertySheet>(L"User");
        int pages = 0;
        HPROPSHEETPAGE_VALUE handle = nullptr;
        while (folder->CreateResultPage(item->value, pages, reinterpret_cast<LPARAM>(item), 1, &handle)) {
            built->AddPage(static_cast<HPROPSHEETPAGE>(handle));
            ++pages;
        }
        if (pages == 0) return 0;
        EXPECT_TRUE(built->Create());
        sheet = std::move(built);
        QApplication::processEvents();
        return pages;
    }
    UserConsoleSheet* Open() const { return CUserFolder::OpenSheetOf(Entry(anna)); }
    CUserData* SheetRecord() const
    {
        UserConsoleSheet* open = Open();
        return open ? static_cast<UserSheetData*>(open->controller->Data())->user : nullptr;
    }
    // Apply as the administrator presses it after a change on the main page.
    void Apply()
    {
        sheet->GetPage(0)->SetModified(TRUE);
        sheet->PressButton(PSBTN_APPLYNOW);
        QApplication::processEvents();
    }
    QString Comment(int userId) const
    {
        return fixture->Scalar(QStringLiteral(R"(SELECT "Comment" FROM "users" WHERE "UserID" = ?)"), {userId}).toString();
    }
    void Press(int controlId)
    {
        auto* main = dynamic_cast<CUserPropertiesMain*>(sheet->GetPage(0));
        ASSERT_TRUE(main);
        auto* button = qobject_cast<QAbstractButton*>(main->GetDlgItemWidget(controlId));
        ASSERT_TRUE(button);
        button->click();
        QApplication::processEvents();
    }
    bool Enabled(int controlId) const
    {
        auto* main = dynamic_cast<CUserPropertiesMain*>(sheet->GetPage(0));
        QWidget* w = main ? main->GetDlgItemWidget(controlId) : nullptr;
        return w && w->isEnabled();
    }
    // Modal windows: a modal sheet is noted with its title, tabs and OK state, then closed by
    // `sheetAnswer`; a message box is noted and accepted.
    void Drive(QWidget* w, qmfc::ModalKind kind)
    {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (kind == qmfc::ModalKind::PropertySheet) {
            modalTitles << w->windowTitle();
            const auto tabs = w->findChildren<QTabBar*>();
            modalTabs = tabs.isEmpty() ? -1 : tabs.first()->count();
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("sheetOk"));
            modalOkEnabled = ok && ok->isEnabled();
            if (onModalSheet) onModalSheet(w);
            auto* button = w->findChild<QPushButton*>(QString::fromLatin1(sheetAnswer));
            if (button && button->isEnabled()) button->click();
            else dialog->reject();
            return;
        }
        if (kind == qmfc::ModalKind::FileDialog) {
            ++fileDialogs;
            if (filePath.isEmpty()) {
                dialog->reject();
                return;
            }
            if (auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(filePath);
            dialog->accept();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            if (!boxAnswers.isEmpty()) {
                const QMessageBox::StandardButton answer = boxAnswers.takeFirst();
                if (QAbstractButton* b = box->button(answer)) {
                    b->click();
                    return;
                }
            }
        }
        dialog->accept();
    }

    static inline CResourceLibrary* s_library = nullptr;
    std::unique_ptr<StoreFixture> fixture;
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> server;
    std::unique_ptr<CUserFolder> folder;
    std::unique_ptr<CPropertySheet> sheet;
    int anna = 0, fax = 0, profile = 0;
    QStringList modalTitles, boxes;
    int modalTabs = 0;
    bool modalOkEnabled = false;
    const char* sheetAnswer = "sheetOk";
    std::function<void(QWidget*)> onModalSheet;
    QString filePath; // what a file dialog takes; empty: it is cancelled
    int fileDialogs = 0;
    QList<QMessageBox::StandardButton> boxAnswers; // answers of the window layer's boxes, in order
    LPARAM Value(int userId) const
    {
        UserItem* item = folder->FindUserItemById(userId);
        return item ? item->value : 0;
    }
    void LogOn(int userId, const QString& device = QStringLiteral("d1"))
    {
        fixture->Scalar(QStringLiteral(R"(INSERT INTO "user_current_devices" ("EntryID", "UserID", "DeviceType", "LoginTime") VALUES (?, ?, 1, 1700000000) RETURNING 1)"),
                        {device, userId});
    }
    // Reads the node's list again, as a refresh does.
    void Refresh()
    {
        FolderInsertion out;
        folder->ReloadResultData(&out);
    }
};

