/*
 * Checks how accounts are picked from a server's list or typed in, and how names and SID strings
 * are turned into each other, all against an in-memory directory. Pick runs its dialog modally, so
 * a test first installs a driver callback, which receives the dialog, selects rows or types a
 * name, and accepts or rejects. The chosen names are read back from the picker afterwards. The
 * conversion test shows no dialog: it calls the free functions with a directory passed in, then
 * through the process-wide one.
 */
#include "controlsfixture.h"

#include "console/controls/accountnames.h"
#include "console/controls/adobjectpicker.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/picker/accountpickerdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QTest>

namespace {
// A server's accounts: two local users and a domain user.
class FakeDirectory : public IAccountDirectory {
public:
    CString ComputerName() override { return L"PBX1"; }
    // The BOOL is ignored, so domain users are listed whatever the caller asks for. The cut keeps
    // the front of the fixed order: a maxCount of 2 leaves alice and bob and drops carol.
    std::vector<AccountEntry> ListAccounts(BOOL, std::size_t maxCount) override
    {
        std::vector<AccountEntry> all = {entry(L"alice", L"PBX1", TRUE), entry(L"bob", L"CORP", FALSE),
                                         entry(L"carol", L"PBX1", TRUE)};
        if (all.size() > maxCount)
            all.resize(maxCount);
        return all;
    }
    // dave is known here but is not in ListAccounts, so a dialog can reach him only by looking up
    // a typed name. Both outputs are optional, and a miss writes neither.
    BOOL FindAccount(const CString& name, AccountEntry* e, CString* sid) override
    {
        if (name == L"dave" || name == L"PBX1\\dave") {
            if (e)
                *e = entry(L"dave", L"PBX1", TRUE);
            if (sid)
                *sid = L"S-1-22-1-1004";
            return TRUE;
        }
        return FALSE;
    }
    // Unlike FindAccount, this needs a valid entry pointer. SYSTEM has an empty domain, which is
    // the case that yields a name without a backslash.
    BOOL FindSid(const CString& sid, AccountEntry* e) override
    {
        if (sid == L"S-1-5-18") {
            *e = entry(L"SYSTEM", L"", TRUE);
            return TRUE;
        }
        if (sid == L"S-1-22-1-1004") {
            *e = entry(L"dave", L"PBX1", TRUE);
            return TRUE;
        }
        return FALSE;
    }
    static AccountEntry entry(const wchar_t* name, const wchar_t* domain, BOOL local)
    {
        AccountEntry e;
        e.name = name;
        e.domain = domain;
        e.local = local;
        return e;
    }
};

class FakeServer : public IServerAccounts {
public:
    FakeDirectory directory;
    std::wstring name = L"pbx1";
    // The pointer handed out leads into the name member, so it holds only while this object lives
    // and name is not changed.
    BOOL GetServerName(const wchar_t** out) override
    {
        if (!out)
            return FALSE;
        *out = name.c_str();
        return TRUE;
    }
    IAccountDirectory* GetAccountDirectory() override { return &directory; }
};

// Names are compared with the row's display text, so a domain user must be given as CORP\bob but a
// local one as plain alice. Rows are added to the selection without clearing it, and a name that
// matches no row is skipped silently.
void selectRows(QListView* list, const QStringList& names)
{
    QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (names.contains(m->index(r, 0).data().toString()))
            list->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select);
}

// GetNext moves pos on by itself and ends the loop by returning FALSE after the last name.
QStringList picked(const CADObjectPicker& picker)
{
    QStringList out;
    int pos = 0;
    CString name;
    while (picker.GetNext(pos, &name))
        out << name.q();
    return out;
}
} // namespace

class AccountPickerTest : public ControlsTest {};

TEST_F(AccountPickerTest, NamesInTheFormsAsked)
{
    struct Case {
        QStringList rows;
        BOOL keepPath;
        QStringList names;
    };
    // keepPath decides only about local accounts: alice becomes PBX1\alice when it is TRUE. bob
    // keeps his CORP prefix even when it is FALSE, since the bare name would not tell where he
    // belongs.
    const Case cases[] = {
        {{"alice"}, FALSE, {"alice"}},
        {{"alice"}, TRUE, {"PBX1\\alice"}},
        {{"CORP\\bob", "carol"}, FALSE, {"CORP\\bob", "carol"}},
    };
    FakeServer server;
    for (const Case& c : cases) {
        CADObjectPicker picker;
        qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
            auto* dialog = qobject_cast<CAccountPickerDialog*>(window);
            ASSERT_TRUE(dialog);
            selectRows(dialog->AccountList(), c.rows);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_TRUE(picker.Pick(nullptr, &server, TRUE, c.keepPath));
        QStringList names = picked(picker);
        // Sorting makes the check independent of the order in which the picker returns the names;
        // the expected lists are written in sorted order.
        names.sort();
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(AccountPickerTest, CancelKeepsThePreviousNames)
{
    FakeServer server;
    CADObjectPicker picker;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* dialog = qobject_cast<CAccountPickerDialog*>(window);
        selectRows(dialog->AccountList(), {"carol"});
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(picker.Pick(nullptr, &server, FALSE, FALSE));
    // The second run rejects the dialog, so Pick returns FALSE and carol from the first run must
    // still be there.
    qmfc::SetModalDriver([](QWidget* window, qmfc::ModalKind) { qobject_cast<QDialog*>(window)->reject(); });
    EXPECT_FALSE(picker.Pick(nullptr, &server, FALSE, FALSE));
    EXPECT_EQ(picked(picker), QStringList{"carol"});
}

TEST_F(AccountPickerTest, TypedNameIsLookedUp)
{
    FakeServer server;
    CADObjectPicker picker;
    QString message;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* dialog = qobject_cast<CAccountPickerDialog*>(window);
        dialog->FilterEdit()->setText(QStringLiteral("nobody"));
        QMetaObject::invokeMethod(dialog, "accept");
        EXPECT_TRUE(dialog->isVisible()) << "an unknown name keeps the picker open";
        // Read between the two accepts, because the message belongs to the failed lookup of
        // nobody; the second accept, with dave, closes the dialog.
        message = dialog->MessageLabel()->text();
        dialog->FilterEdit()->setText(QStringLiteral("dave"));
        ControlsTest::Screenshot(dialog, QStringLiteral("accountpicker"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(picker.Pick(nullptr, &server, FALSE, FALSE));
    EXPECT_TRUE(message.contains(QStringLiteral("nobody")));
    EXPECT_EQ(picked(picker), QStringList{"dave"});
}

TEST_F(AccountPickerTest, OverlongServerNameIsRefused)
{
    FakeServer server;
    // A name of exactly kMaxServerName characters is already too long, so the longest one accepted
    // is shorter than the constant.
    server.name = std::wstring(CADObjectPicker::kMaxServerName, L'x');
    CADObjectPicker picker;
    EXPECT_EQ(picker.Initialize(&server, FALSE), E_INVALIDARG);
    bool shown = false;
    qmfc::SetModalDriver([&](QWidget*, qmfc::ModalKind) { shown = true; });
    EXPECT_FALSE(picker.Pick(nullptr, &server, FALSE, FALSE));
    EXPECT_FALSE(shown);
}

TEST_F(AccountPickerTest, NameAndSidConversions)
{
    FakeDirectory server;
    CString out(L"stale");
    EXPECT_EQ(*AccountNameToSidString(&out, L"PBX1\\dave", &server), L"S-1-22-1-1004");
    // out still holds dave's SID here, so the empty result shows that a failed conversion clears
    // it. ResolveAccountSid below does the opposite: it returns FALSE and leaves the caller's
    // string alone.
    EXPECT_TRUE(AccountNameToSidString(&out, L"nobody", &server)->IsEmpty());
    CString sid(L"kept");
    EXPECT_FALSE(ResolveAccountSid(&server, L"nobody", &sid));
    EXPECT_EQ(sid, L"kept");
    EXPECT_EQ(*SidStringToAccountName(&out, L"S-1-22-1-1004", &server), L"PBX1\\dave");
    EXPECT_EQ(*SidStringToAccountName(&out, L"S-1-5-18", &server), L"SYSTEM") << "no domain: the bare name";
    EXPECT_TRUE(SidStringToAccountName(&out, L"not a sid", &server)->IsEmpty());

    // The process-wide directory answers for this computer by default.
    SetAccountDirectory(&server);
    EXPECT_EQ(*AccountNameToSidString(&out, L"dave"), L"S-1-22-1-1004");
    // Null brings the default directory back. It also drops the pointer to the local server object
    // before that goes out of scope. root has uid 0, hence the SID ending in 0.
    SetAccountDirectory(nullptr);
    EXPECT_EQ(*AccountNameToSidString(&out, L"root"), L"S-1-22-1-0");
    EXPECT_TRUE(SidStringToAccountName(&out, L"S-1-22-1-0")->q().endsWith(QStringLiteral("\\root")));
}
