#pragma once
// What the sheet tests over the server node share: a console of their own (its node, its open sheet),
// the table of sheets they open (what each adds to the store first, the node and item whose sheet it
// is, the modal sheets its pages open), the fields the pages' binding tables name and how a control
// is given another value as the administrator would, and a fixture with a store, two consoles and
// the modal hook answering what the sheets ask.
#include "../../fixtures/pgrequired.h"
#include "console/basepropertypage.h"
#include "console/bindingtable.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/sheetcontroller.h"
#include "console/snapinrootstate.h"
#include "directory/directoryids.h"
#include "directory/scopepanefeaturesprofile.h"
#include "directory/scopepanefeaturesprofiles.h"
#include "directory/scopepanelocation.h"
#include "directory/scopepanelocations.h"
#include "directory/scopepaneusergroup.h"
#include "directory/scopepaneusergroups.h"
#include "directory/scopepanerightprofile.h"
#include "directory/scopepanerightprofiles.h"
#include "directory/phonebookfolder.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/scopepanetrunkgroups.h"
#include "trunks/scopepaneroutingtable.h"
// The trunks' column ids repeat the directory's; the test uses neither.
#define IDS_COLUMN_NAME IDS_TRUNK_COLUMN_NAME
#define IDS_COLUMN_DESCRIPTION IDS_TRUNK_COLUMN_DESCRIPTION
#define IDS_COLUMN_NUMBER IDS_TRUNK_COLUMN_NUMBER
#include "trunks/trunkids.h"
#undef IDS_COLUMN_NAME
#undef IDS_COLUMN_DESCRIPTION
#undef IDS_COLUMN_NUMBER
#include "users/userdata.h"
#include "users/userfolder.h"
#include "users/usersheetdata.h"
// The users' ids repeat column ids of the trunks and the directory: the test takes them apart.
#include "console/consoleids.h"
#include "platform/win/wintypes.h"
namespace userids {
#include "users/userids.h"
}
namespace serverids {
#include "server/serverids.h"
}
#include "fakeconsole.h"
#include "platform/storeclient/cmsession.h"
#include "platform/mfc/ui/ipaddresswidget.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/wnd.h"
#include "platform/res/resourcelibrary.h"
// The store names its caption id like the console does; the test uses the store's under another name.
#define IDS_APP_TITLE IDS_STORE_APP_TITLE
#include "store/accesscds.h"
#undef IDS_APP_TITLE
// The fax column ids repeat the directory's; the test uses neither.
#define IDS_COLUMN_NAME IDS_FAX_COLUMN_NAME
#define IDS_COLUMN_DESCRIPTION IDS_FAX_COLUMN_DESCRIPTION
#include "fax/scopepanefax.h"
#include "fax/scopepanefaxchannels.h"
#undef IDS_COLUMN_NAME
#undef IDS_COLUMN_DESCRIPTION
#include "store/accessmessagebox.h"
#include "store/userrecords.h"
#include "storefixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include <functional>
#include <string>
#include <vector>

namespace sheetwalk {

inline constexpr wchar_t kServer[] = L"pbx";

// One console: its own root, node and connection, and the sheet of one of its nodes while it is open.
struct Console {
    FakeConsole console;
    SnapinRootState root;
    std::unique_ptr<CPBXServer> node;
    std::unique_ptr<CPropertySheet> sheet;

    void Connect()
    {
        root.m_console = &console;
        console.onBox = ExpectConsoleWords;
        node = std::make_unique<CPBXServer>(&root, kServer);
        root.AddServer(kServer, node.get());
        node->CreateChildren();
    }
    // Opens the sheet of the node (item 0) or of one of its result items and shows every page
    // once, so that each has its controls; `placed` is handed the window before that.
    bool Open(CFolder* target, LPARAM item = 0, const std::function<void(QWidget*)>& placed = {})
    {
        if (!target) return false;
        sheet = std::make_unique<CPropertySheet>(L"Properties");
        int pages = 0;
        HPROPSHEETPAGE_VALUE handle = nullptr;
        const auto create = [&] {
            return item ? target->CreateResultPage(item, pages, item, 1, &handle)
                        : target->CreateScopePage(pages, reinterpret_cast<LPARAM>(target), 1, &handle);
        };
        while (create()) {
            sheet->AddPage(static_cast<HPROPSHEETPAGE>(handle));
            ++pages;
        }
        if (pages == 0 || !sheet->Create()) return false;
        if (placed) placed(Window());
        for (int i = 0; i < pages; ++i) sheet->SetActivePage(i);
        QApplication::processEvents();
        return true;
    }
    // Apply, changed or not: every page's values are collected and saved.
    bool Apply()
    {
        CBasePropertyPage* first = Page(0);
        const bool saved = first && first->m_controller && first->m_controller->Apply();
        QApplication::processEvents();
        return saved;
    }
    void Close()
    {
        if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
        QApplication::processEvents();
        sheet.reset();
    }
    // Connects anew, so that what the node reads when it connects (the pages its sheet offers) is
    // read again.
    void Reconnect()
    {
        Close();
        root.RemoveServer(node.get());
        node.reset();
        Connect();
    }
    QWidget* Window() const { return sheet ? static_cast<QWidget*>(sheet->GetSafeHwnd()) : nullptr; }
    CBasePropertyPage* Page(int page) const { return dynamic_cast<CBasePropertyPage*>(sheet->GetPage(page)); }
    QWidget* Control(int page, int id) const
    {
        CBasePropertyPage* p = Page(page);
        return p ? p->GetDlgItemWidget(id) : nullptr;
    }
    // Clicks a button of a page (one that opens a modal sheet runs it to its end).
    bool Press(int page, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(Control(page, id));
        if (!button || !button->isEnabled()) return false;
        button->click();
        QApplication::processEvents();
        return true;
    }
};

// The first child of the node of that kind. The children are made anew only when none of that kind
// is there yet: making them anew deletes every child handed out before (and the sheets open on it).
template <typename Node>
Node* ChildOf(CFolder* parent)
{
    if (!parent) return nullptr;
    const auto first = [parent]() -> Node* {
        CFolderChildList list = parent->GetChildList();
        for (int i = 0; i < list.GetCount(); ++i)
            if (auto* node = dynamic_cast<Node*>(list.GetAt(i))) return node;
        return nullptr;
    };
    if (Node* node = first()) return node;
    parent->CreateChildren();
    return first();
}

// A modal sheet that a page's button opens over the sheet's data and that saves through it.
struct SubSheet {
    int page;
    int button;
    // Walked by the two-consoles test too (the others only by the one-edit table).
    bool twoConsoles = true;
};

// A check list of a page that the page fills itself, and the member its rows stand for.
struct CheckList {
    int page;
    int controlId;
    const char* member;
};

// A sheet the test runs: what it adds to the store first, the node whose sheet it is, the object
// as the console names it ("%1": its name) and the name's field (null: the name is not edited);
// for a sheet of a result item, the item of the node; the modal sheets its pages open.
struct SheetKind {
    const char* what;
    std::function<void(CAccessCDS&, StoreFixture&)> prepare;
    std::function<CFolder*(CPBXServer&)> node;
    QString item;
    QString name;
    const char* nameMember;
    std::function<LPARAM(CFolder*, StoreFixture&)> resultItem = {};
    std::vector<SubSheet> subSheets = {};
    // Fields a page shows in a label and takes from a dialog it opens (an account picker): the
    // test cannot type them.
    std::vector<std::string> fromDialog = {};
    // Fields the walk leaves alone: a routing record moved to another trunk group is added there
    // anew, with another key, so the other console's sheet no longer has it; the time page's
    // switches change the store only with the days or hours they enable.
    std::vector<std::string> leftAlone = {};
    // Whether the consoles connect again after `prepare`: what it adds changes the pages offered.
    bool reconnect = false;
    // Check lists a page fills itself, without a binding row (a profile's features): each of
    // their rows is walked as a field of two values, named by the list's label.
    std::vector<CheckList> checkLists = {};
    // Walked by the two-consoles test too (the others only by the one-edit table).
    bool twoConsoles = true;
    // Fields of a record the sheet writes besides the object's own, by member: that record as a
    // refusal names it (a server's phone controller).
    std::map<std::string, QString> recordOf = {};
    // The fields the one-edit table walks (empty: every field): a kind that repeats another in a
    // seeded state of its own walks only what that state enables.
    std::vector<std::string> onlyFields = {};
    // The fields whose value the list names the object by, by a part of their name, where it is not
    // the name's field (a routing record, listed by its filters); "": the list keeps the name it
    // read (the users list); null: `nameMember`.
    const char* listedBy = nullptr;
};

// Every sheet kind the tests open, in the order they are walked.
const std::vector<SheetKind>& AllSheets();
// The kind of that name (null: none).
const SheetKind* SheetNamed(const std::string& what);

// The feature profile a kind adds, found by its key.
extern int g_featureProfile;
CFolder* FeatureProfileNode(CPBXServer& s);
// A group of that name added; its key (0: refused).
int AddGroupNamed(CAccessCDS& a, const wchar_t* name);
// The node of the group of that name (null: none).
CFolder* GroupNamed(CPBXServer& s, const wchar_t* name);
// The first row of a node's result list that has a sheet, the list read first.
LPARAM FirstItemWithSheet(CFolder* node);
// The routing record's trunk group, with the record; the record's key.
int AddRoutedGroup(CAccessCDS& a, StoreFixture& store, const wchar_t* group, const wchar_t* description, const wchar_t* filter);
// The fax server set up, once: a console connected since offers its node.
void SetUpFax(StoreFixture& store);

// A field of a page, as its binding table names it: of the sheet, or of the modal sheet `subSheet`.
// Where several rows share a control (the rows of a check list), `row` is the field's place among them.
struct Field {
    int page;
    int controlId;
    std::string member;
    int subSheet = -1;
    int row = 0;
    // Not a row of a binding table: a control of a page without one, or a secret the page keeps
    // beside its table.
    bool unbound = false;
    // Of a control a form names beside a page's binding table (one that shows a field as several
    // controls, or that a page exchanges itself): the stored field it names, "table.column".
    QString storeField = {};
};

QList<QRadioButton*> RadioGroup(QRadioButton* radio);
// The checkable row of a check list, else null.
QListWidgetItem* CheckRow(QWidget* w, int row);
// How many values the control (or its row) can be given; 0 for a kind the test does not know.
int ValueCount(QWidget* w, int row);
// A control whose values the test's changes go round (a switch, a set of options, a fixed list).
bool IsChoice(QWidget* w, int row);
QString ValueOf(QWidget* w, int row = 0);
// Types the text over what the line edit shows, as the administrator would.
void Type(QWidget* w, const QString& text);
// Gives the control (or its row) its `step`th other value (1 or 2) as the administrator would.
void Change(QWidget* w, int step, int row = 0);
// Changes the control and fills in what the change makes required (see its definition).
void ChangeWithWhatItNeeds(CBasePropertyPage* page, QWidget* w, int step, int row, bool secrets = false);

// The label a page shows for a control, read from its widgets as the administrator reads them
// (never from the forms the change log reads): a box's or button's own text, else the label that
// names it (its buddy, else the label or choice before it on its line, else its group's title),
// with a unit shown after it on its line ("Limit the file size to (KB)"); without "&" and ":".
QString PageLabelOf(QWidget* w);
// What names a group of radio buttons on its page, read from its widgets: its group box's title,
// a label before its first button on that button's line, a label alone on the line above it;
// else `title`, the page's.
QString PageGroupLabelOf(QRadioButton* radio, const QString& title);
// Every text a window shows that names something (labels, buttons' and boxes' texts, group
// titles, tabs, the window's title), as labels read: without "&" and a closing ":".
QSet<QString> PageTexts(QWidget* window);

// An entry as the change-log node lists it, with its id in the store.
struct NodeEntry {
    qint64 id = 0;
    QString item, before, after;
};
// The open period's entries as its change-log node lists them (its item column, and each value
// whole as the entry's window shows it), in the node's order, each with its id.
std::vector<NodeEntry> NodeEntries(CPBXServer* server, ZConfigStore::CMSession& session);
// A line's label and value ("Label: value", "Label:" for a blank field); false for no field's line.
bool SplitLine(const QString& line, QString* label, QString* value);

// A control of a page without a binding table, named by its form name (a check list's rows each
// by the list's name and the row's place).
struct UnboundControl {
    int controlId;
    std::string member;
    int row = 0;
};
// Every control of such a page the administrator can give a value: switches, choices, texts,
// numbers and the rows of check lists; of a set of options the first.
std::vector<UnboundControl> UnboundControls(CBasePropertyPage* page);
// The list that chooses the key whose title `control` is (null: none).
QComboBox* KeyChoice(QWidget* control);

// A store with an administrator holding every right, two consoles connected to it, and the modal hook
// answering what the sheets ask. A test's SetUp calls SetUpWalk and its TearDown TearDownWalk.
class SheetWalkFixture {
protected:
    struct Box {
        QString text;
        QWidget* owner;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    // What the consoles showed, each text checked for the store's words as it is noted.
    struct BoxList : std::vector<Box> {
        void push_back(Box b)
        {
            ExpectConsoleWords(b.text);
            std::vector<Box>::push_back(std::move(b));
        }
    };
    struct NoteList : QStringList {
        NoteList& operator<<(const QString& text)
        {
            ExpectConsoleWords(text);
            append(text);
            return *this;
        }
    };

    void SetUpWalk(StoreFixture::Backend backend)
    {
        EnsureTestApplication();
        InstallTestStrings({{IDS_SHEET_ITEM_SERVER, QStringLiteral("server %1")},
                            {IDS_SHEET_ITEM_GROUP, QStringLiteral("group %1")},
                            {IDS_SHEET_ITEM_LOCATION, QStringLiteral("location %1")},
                            {IDS_SHEET_ITEM_TRUNK_GROUP, QStringLiteral("trunk group %1")},
                            {IDS_SHEET_ITEM_TRUNK, QStringLiteral("trunk %1")},
                            {userids::IDS_SHEET_ITEM_USER, QStringLiteral("user %1")},
                            {IDS_SHEET_ITEM_ROUTING_RECORD, QStringLiteral("routing record %1")},
                            {IDS_SHEET_ITEM_PHONEBOOK_ENTRY, QStringLiteral("phonebook entry %1")}});
        if (backend == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        static CResourceLibrary* library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        ASSERT_TRUE(library);
        CResourceLibrary::SetCurrent(library);
        fixture = std::make_unique<StoreFixture>();
        ASSERT_TRUE(fixture->Create(backend, QString::fromWCharArray(kServer))) << fixture->error().toStdString();
        const int profile = fixture->AddProfile(QStringLiteral("all"), {});
        for (int role = 0; role <= 56; ++role) fixture->AddProfileRole(profile, role);
        fixture->AddRunningAccount(profile);
        // A remote reporting server, so that the general page's address can be edited; what other
        // fields require once set is there (a mail server its sender).
        fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"LicenseAndReportingServer\" = 'reports.example.com', "
                                       "\"NumberRangeStart\" = '100', \"NumberRangeEnd\" = '199', \"RecFolder\" = '/var/spool/rec', \"RecDTMFOn\" = '71', \"RecDTMFOff\" = '72', \"RecEnabled\" = 0, "
                                       "\"MailServer\" = 'mail.example.com', \"VoiceMailSenderAddress\" = 'pbx@example.com'"));
        CAccessMessageBox::SetHandler([this](const CString& text) { boxes.push_back({text.q(), nullptr}); });
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) {
            if (kind == qmfc::ModalKind::PropertySheet) {
                OnModalSheet(w);
                return;
            }
            if (kind == qmfc::ModalKind::Wizard && onWizard) {
                onWizard(w);
                return;
            }
            if (kind == qmfc::ModalKind::Dialog && onDialog && !qobject_cast<QMessageBox*>(w)) {
                onDialog(w);
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(w);
            // A question the page asks about what was typed is answered yes, and a note (a call-record
            // folder a shared store cannot check) is read: neither refuses anything.
            if (box) notes << box->text();
            if (box && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            if (box && box->icon() == QMessageBox::Information) {
                box->accept();
                return;
            }
            if (box) boxes.push_back({box->text(), box->parentWidget(), box->icon()});
            qobject_cast<QDialog*>(w)->accept();
        });
        for (Console& c : consoles) c.Connect();
    }
    // A modal sheet is the test's (`onSheet`) while it runs, every page shown once; the driver's
    // layer cancels it afterwards.
    void OnModalSheet(QWidget* w)
    {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(w));
        if (!sheet || !onSheet) return;
        for (int i = 0; i < sheet->GetPageCount(); ++i) sheet->SetActivePage(i);
        QApplication::processEvents();
        onSheet(*sheet);
    }
    void TearDownWalk()
    {
        for (Console& c : consoles) {
            c.Close();
            c.node.reset();
        }
        qmfc::SetModalDriver(nullptr);
        CAccessMessageBox::SetHandler(nullptr);
        fixture.reset();
        CResourceLibrary::SetCurrent(nullptr);
    }
    // Every field the pages' binding tables name, with the control each shows it in, of the sheet
    // and of the modal sheets its pages open.
    // `everySubSheet`: also the modal sheets only the one-edit table walks.
    std::vector<Field> Fields(const SheetKind& kind, CFolder* target, LPARAM item, bool everySubSheet = false)
    {
        std::vector<Field> fields;
        Console& c = consoles[0];
        if (!c.Open(target, item)) return fields;
        const auto take = [&fields, everySubSheet](CPropertySheet& sheet, int subSheet) {
            for (int page = 0; page < sheet.GetPageCount(); ++page) {
                auto* p = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(page));
                // The modal sheets' pages without a binding table: their controls.
                if (p && !p->Bindings() && everySubSheet && subSheet >= 0) {
                    for (const UnboundControl& u : UnboundControls(p)) fields.push_back({page, u.controlId, u.member, subSheet, u.row, true});
                    continue;
                }
                if (!p || !p->Bindings()) continue;
                // The secrets a page keeps beside its table (a password, a PIN), without their confirmations.
                if (everySubSheet)
                    for (QLineEdit* e : static_cast<QWidget*>(p->GetSafeHwnd())->findChildren<QLineEdit*>()) {
                        const int id = qmfc::ControlId(e);
                        if (e->echoMode() == QLineEdit::Normal || id <= 0 || e->objectName().contains(QLatin1String("CONFIRM"))) continue;
                        const auto& rows = p->Bindings()->Rows();
                        if (std::none_of(rows.begin(), rows.end(), [id](const CBindingTable::Row& r) { return r.controlId == id; }))
                            fields.push_back({page, id, "secret " + e->objectName().toStdString(), subSheet, 0, true});
                    }
                std::map<int, int> rows; // of each control so far
                for (const CBindingTable::Row& row : p->Bindings()->Rows())
                    if (row.controlId && row.exchange && *row.member)
                        fields.push_back({page, row.controlId, row.member, subSheet, rows[row.controlId]++});
                // Every other control the form names a stored field by, that the administrator can
                // give a value (not a button that runs something): walked as its field.
                if (everySubSheet)
                    for (QWidget* w : static_cast<QWidget*>(p->GetSafeHwnd())->findChildren<QWidget*>()) {
                        const QString named = w->property("storeField").toString();
                        const int id = qmfc::ControlId(w);
                        auto* line = qobject_cast<QLineEdit*>(w);
                        // A secret is walked with the page's secrets above; a list of rows its dialogs edit
                        // (a trunk's number ranges) by the walks of those dialogs; a control that stands
                        // for one value of a field (a button of a choice) with the row of that field.
                        if (named.isEmpty() || id <= 0 || rows.count(id) || qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) ||
                            (line && line->echoMode() != QLineEdit::Normal) || ValueCount(w, 0) == 0 ||
                            w->property("storeValue").isValid())
                            continue;
                        fields.push_back({page, id, "form " + w->objectName().toStdString(), subSheet, 0, true, named});
                        rows[id] = 1;
                    }
            }
        };
        take(*c.sheet, -1);
        for (const CheckList& list : kind.checkLists)
            if (auto* rows = qobject_cast<QListWidget*>(c.Control(list.page, list.controlId)))
                for (int row = 0; row < rows->count(); ++row) fields.push_back({list.page, list.controlId, list.member, -1, row});
        for (int s = 0; s < static_cast<int>(kind.subSheets.size()); ++s) {
            if (!everySubSheet && !kind.subSheets[static_cast<std::size_t>(s)].twoConsoles) continue;
            bool ran = false;
            onSheet = [&](CPropertySheet& sheet) {
                ran = true;
                take(sheet, s);
            };
            c.Press(kind.subSheets[static_cast<std::size_t>(s)].page, kind.subSheets[static_cast<std::size_t>(s)].button);
            onSheet = nullptr;
            EXPECT_TRUE(ran) << "the modal sheet of button " << kind.subSheets[static_cast<std::size_t>(s)].button << " did not run";
        }
        c.Close();
        return fields;
    }
    // Runs `act` with the field's page and control: in the console's sheet, or in the modal sheet
    // that holds it while that runs (cancelled afterwards: what `act` saved stays saved).
    void OnField(Console& c, const SheetKind& kind, const Field& f, const std::function<void(CBasePropertyPage*, QWidget*)>& act)
    {
        // The administrator goes to the field's page first.
        if (f.subSheet < 0) {
            c.sheet->SetActivePage(f.page);
            QApplication::processEvents();
            act(c.Page(f.page), c.Control(f.page, f.controlId));
            return;
        }
        bool ran = false;
        onSheet = [&](CPropertySheet& sheet) {
            ran = true;
            sheet.SetActivePage(f.page);
            QApplication::processEvents();
            auto* page = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(f.page));
            act(page, page ? page->GetDlgItemWidget(f.controlId) : nullptr);
        };
        const SubSheet& sub = kind.subSheets[static_cast<std::size_t>(f.subSheet)];
        c.Press(sub.page, sub.button);
        onSheet = nullptr;
        EXPECT_TRUE(ran) << "the modal sheet of button " << sub.button << " did not run";
    }
    // Apply on the page's sheet, as its button does: the shown page is left, then every page's
    // values are collected and saved (a modal sheet's through the sheet that opened it).
    static bool Save(CBasePropertyPage* page)
    {
        CPropertySheet* sheet = page ? page->GetSheet() : nullptr;
        const bool saved = sheet && sheet->SendMessage(PSM_APPLY) != 0;
        QApplication::processEvents();
        return saved;
    }
    // Opens the modal sheet of a button of the sheet's first page, gives the control of that form
    // name its `step`th other value and presses Apply there; the sheet is cancelled afterwards.
    // Whether the save went through; `value`: what the control shows then.
    bool EditInModal(Console& c, int button, const char* control, int step, QString* value = nullptr)
    {
        bool saved = false;
        bool found = false;
        onSheet = [&](CPropertySheet& sheet) {
            for (int i = 0; i < sheet.GetPageCount() && !found; ++i) {
                auto* page = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(i));
                auto* form = page ? static_cast<QWidget*>(page->GetSafeHwnd()) : nullptr;
                QWidget* w = form ? form->findChild<QWidget*>(QLatin1String(control)) : nullptr;
                if (!w) continue;
                found = true;
                sheet.SetActivePage(i);
                QApplication::processEvents();
                Change(w, step);
                saved = Save(page);
                if (value) *value = ValueOf(w);
            }
        };
        c.Press(0, button);
        onSheet = nullptr;
        EXPECT_TRUE(found) << "no " << control << " in the modal sheet of button " << button;
        return saved;
    }
    QString Boxes() const
    {
        QStringList texts;
        for (const Box& b : boxes) texts << b.text;
        return texts.join(u'\n');
    }

    std::unique_ptr<StoreFixture> fixture;
    Console consoles[2];
    BoxList boxes;
    // Every box's text, the questions and notes answered too.
    NoteList notes;
    // What the test does in a modal sheet while it runs.
    std::function<void(CPropertySheet&)> onSheet;
    // What the test does in a modal dialog (not a sheet, not a box) while it runs.
    std::function<void(QWidget*)> onDialog;
    // What the test does in a wizard while it runs.
    std::function<void(QWidget*)> onWizard;
};

} // namespace sheetwalk
