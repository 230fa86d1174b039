/*
 * Gives a test of user pages a fresh store per test, reached through one access object, with two
 * users, Anna and Bernd, already in it. A test loads a user into a record, makes pages with
 * NewPage and puts them in a sheet with Show; the sheet is not modal, so the test goes on to drive
 * the controls itself. Modal windows come to the driver set in SetUp: message boxes are recorded
 * and answered there, other windows go to onDialog. Answers and onDialog must therefore be set
 * before the click that opens the window.
 */
#pragma once
// User pages on their own over a real store: a user read into CUserData, a page shown in a sheet of
// its own, message boxes answered (and their texts kept) by the modal hook.
#include "../fixtures/pgrequired.h"
#include "loadeduser.h"
#include "storefixture.h"

#include "platform/mfc/ui/messagebox.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "users/userdata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The store's access object; the test says whether its server is one of type one.
class PagesAccess : public CAccessCDS {
public:
    BOOL IsServerTypeOne() override { return typeOne; }
    BOOL typeOne = FALSE;
};

class UserPagesTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static and outlast this function.
        static int argc = 1;
        static char name[] = "userpages-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
        // Opened once and released from its owner, so the library stays loaded for later tests;
        // SetUp and TearDown only make it current and take it back.
        if (!s_library)
            s_library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
    }
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server for this test");
        ASSERT_NE(s_library, nullptr);
        CResourceLibrary::SetCurrent(s_library);
        ASSERT_TRUE(store.CreateAdministered(GetParam(), QStringLiteral("pbx-userpages"))) << store.error().toStdString();
        CString user;
        ASSERT_EQ(access.Connect(CString(L"pbx-userpages"), user), 0);
        anna = AddUser(QStringLiteral("Anna"));
        bernd = AddUser(QStringLiteral("Bernd"));
        // Each message box adds one entry to boxes, captions and icons, so the same index in all
        // three means the same box. Its answer is taken from the front of answers, or is IDOK when
        // none is left: with {IDNO} queued, the first box gets No and the second OK. A box without
        // the wanted button is accepted instead, so that the modal call returns.
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                captions << box->windowTitle();
                icons << box->icon();
                const int answer = answers.empty() ? IDOK : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                if (QAbstractButton* b = qmfc::MessageBoxButton(box, answer))
                    b->click();
                else
                    box->accept();
                return;
            }
            if (onDialog)
                onDialog(w, kind);
        });
    }
    void TearDown() override
    {
        // The driver holds this fixture's pointer and has to go before the fixture does. The sheet
        // is closed while the library is still current.
        qmfc::SetModalDriver(nullptr);
        sheet.reset();
        CResourceLibrary::SetCurrent(nullptr);
    }

    int AddUser(const QString& name)
    {
        return store.Scalar(QStringLiteral(R"(INSERT INTO "users" ("Name") VALUES (?) RETURNING "UserID")"), {name}).toInt();
    }
    std::unique_ptr<CUserData> Loaded(int userId) { return LoadedUser(access, userId); }
    // Saves the record and reads it again.
    std::unique_ptr<CUserData> SavedAndReloaded(CUserData& user)
    {
        EXPECT_EQ(user.Save(), S_OK) << access.GetLastErrorText().q().toStdString();
        return Loaded(user.UserID);
    }
    // Shows the pages in a sheet of their own (the first is active); the sheet lives until the test ends.
    void Show(std::initializer_list<CPropertyPage*> pages)
    {
        sheet = std::make_unique<CPropertySheet>(L"User");
        for (CPropertyPage* page : pages)
            sheet->AddPage(page);
        ASSERT_TRUE(sheet->Create());
    }
    void Click(CWnd* page, int id)
    {
        // A missing control, or one that is not a button, gives null here. The assertion then
        // leaves only Click; the calling test runs on, marked as failed.
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(id));
        ASSERT_TRUE(button) << id;
        button->click();
    }
    static CString Format(UINT id, const CString& a, const CString& b = CString())
    {
        CString s;
        s.FormatMessage(id, a.GetString(), b.GetString());
        return s;
    }
    static QString Text(UINT id) { return LoadText(id).q(); }

    static inline CResourceLibrary* s_library = nullptr;
    StoreFixture store;
    PagesAccess access;
    int anna = 0;
    int bernd = 0;
    QStringList boxes;
    QStringList captions;
    QList<QMessageBox::Icon> icons;
    std::deque<int> answers;
    std::function<void(QWidget*, qmfc::ModalKind)> onDialog;
    // Pages outlive the sheet that shows them.
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    // Declared after pages, so that it is destroyed before them even if TearDown did not reset it.
    std::unique_ptr<CPropertySheet> sheet;

    template <typename Page>
    Page* NewPage()
    {
        // The fixture owns the page. The returned pointer stays valid when more pages are added,
        // because a growing vector moves the unique_ptrs and not the pages.
        pages.push_back(std::make_unique<Page>());
        return static_cast<Page*>(pages.back().get());
    }
};
