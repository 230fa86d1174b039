// Records edited in place from their lists, through the console host with the real module and a real
// store (SQLite, and PostgreSQL when QUADREL_TEST_PG_URL is set): an edit that changes nothing and one
// that changes a single field each save, without being taken for a duplicate of itself; and a page's
// button that opens a dialog offers Apply only once the dialog changed something.
#include "servernodehostfixture.h"
#include "trunkgrouprow.h"
#include "store/trunkrecords.h"
#include "../fixtures/pgrequired.h"

#include "consolesheetsteps.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>

#include <functional>
#include <initializer_list>

namespace {

class InPlaceEditsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        // The fax node shows only on a server with a fax service.
        fixture->SetGlobalItem(QStringLiteral("Setup"), QStringLiteral("Update"), QStringLiteral("FaxConfig"), QStringLiteral("1"));
        fixture->Scalar(QStringLiteral("INSERT INTO \"fax_service_state\" (\"StateID\", \"Host\", \"Version\", \"StatusText\") "
                                       "VALUES (1, 'faxhost', '7.1', 'Running')"));
    }
    QVariant Scalar(const QString& sql, const QVariantList& binds = {}) { return fixture->Scalar(sql, binds); }
    int Id(const QString& sql, const QVariantList& binds = {}) { return Scalar(sql, binds).toInt(); }
    QString Text(const QString& sql) { return Scalar(sql).toString(); }

    // The server's child of that name, selected (and expanded).
    HSCOPEITEM Child(const QString& name)
    {
        if (!server)
            OpenServer(&server);
        const HSCOPEITEM item = ConsoleSheetSteps::SelectChild(host.get(), server, name);
        if (item)
            host->ExpandScope(item);
        QApplication::processEvents();
        return item;
    }
    // Selects the child of `parent` of that name and opens its sheet.
    QWidget* OpenNodeSheet(HSCOPEITEM parent, const QString& name)
    {
        if (!parent)
            return nullptr;
        host->ExpandScope(parent);
        QApplication::processEvents();
        return ConsoleSheetSteps::SelectChild(host.get(), parent, name) ? ConsoleSheetSteps::OpenProperties(host.get()) : nullptr;
    }
    // Opens the sheet of the result row whose first column reads `name` in the selected node.
    QWidget* OpenRowSheet(const QString& name)
    {
        for (int r = 0; r < host->ResultRowCount(); ++r)
            if (host->ResultText(r, 0) == name) {
                host->SelectResultRows({r});
                QApplication::processEvents();
                return ConsoleSheetSteps::OpenProperties(host.get());
            }
        return nullptr;
    }
    // The list's view the administrator sees: a list control also holds a hidden one for its other modes.
    static QAbstractItemView* List(QWidget* window, const char* name)
    {
        QWidget* list = window->findChild<QWidget*>(QString::fromLatin1(name));
        for (QAbstractItemView* view : list ? list->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>())
            if (!qobject_cast<QHeaderView*>(view) && view->isVisibleTo(list))
                return view;
        return nullptr;
    }
    // Selects the list's first row and clicks the button: what an administrator's Edit does.
    static void EditFirstRow(QWidget* window, const char* list, const char* button)
    {
        QAbstractItemView* view = List(window, list);
        ASSERT_TRUE(view) << list;
        ASSERT_GE(view->model()->rowCount(), 1) << list;
        view->setCurrentIndex(view->model()->index(0, 0));
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        qmfc::ProcessPending();
        Click(window, button);
    }
    static void Click(QWidget* window, const char* name)
    {
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
        qmfc::ProcessPending();
        QApplication::processEvents();
    }
    static void Type(QWidget* window, const char* name, const QString& text)
    {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        emit edit->textEdited(text);
        qmfc::ProcessPending();
    }
    // Confirms a dialog or a sheet the way its OK button does.
    static void Ok(QWidget* window)
    {
        if (auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("sheetOk")))
            ok->click();
        else if (auto* ok = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, IDOK)))
            ok->click();
        qmfc::ProcessPending();
    }

    // A record in each list: trunk group "DDI" with trunk "S2M", a routing record, a number range and
    // a replacement; a phonebook entry, a fax channel and a rights profile "Office" with one rule.
    void AddListRecords();
    // Opens the sheet of trunk group "DDI" at that tab.
    std::function<QWidget*()> GroupSheet(const QString& tab)
    {
        return [this, tab] {
            QWidget* sheet = OpenNodeSheet(Child(QStringLiteral("Trunk Groups")), QStringLiteral("DDI"));
            if (sheet)
                ConsoleSheetSteps::ShowTab(sheet, tab);
            return sheet;
        };
    }
    // Edits each list's record unchanged (false) and with one field changed (true).
    void EditEachList(std::initializer_list<bool> changes);

    HSCOPEITEM server = 0;
    QStringList boxes;
};

INSTANTIATE_TEST_SUITE_P(Stores, InPlaceEditsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

void InPlaceEditsHostTest::AddListRecords()
{
    // A group of extension numbers: its trunks' ranges are a head number with a span of extensions.
    const int ddi = AddTrunkGroupRow(fixture.get(), QStringLiteral("DDI"), 2, QString::fromWCharArray(kExtensionNumberProfile));
    const int s2m = Id(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\", \"Host\", \"Enabled\", \"MaxCalls\") "
                                      "VALUES (?, 'S2M', 'pbx', 1, 30) RETURNING \"PortID\""),
                       {ddi});
    const int route = Id(QStringLiteral("INSERT INTO \"routed_numbers\" (\"PortBundleID\", \"Description\", \"NumberFilter\", \"Prefix\") "
                                        "VALUES (?, 'night', '0049', '') RETURNING \"RoutedNumbersEntryID\""),
                         {ddi});
    for (int day = 0; day < 7; ++day)
        Scalar(QStringLiteral("INSERT INTO \"time_slices\" (\"RoutedNumbersEntryID\", \"DayOfWeek\", \"StartMinOfDay\", \"EndMinOfDay\") "
                              "VALUES (?, ?, 0, 1440)"),
               {route, day});
    Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", \"HeadNumber\", "
                          "\"TailNumberStart\", \"TailNumberEnd\") VALUES (?, 0, '49', '30', '100', '10', '19')"),
           {s2m});
    Scalar(QStringLiteral("INSERT INTO \"line_out_number_replacements\" (\"PortBundleID\", \"ReplacementType\", \"PartyType\", \"Number\", "
                          "\"Replacement\") VALUES (?, 1, 0, '0049', '0')"),
           {ddi});
    Scalar(QStringLiteral("INSERT INTO \"phonebook_entries\" (\"Name\", \"Number\", \"Description\", \"Hide\") VALUES ('Reception', '100', 'desk', 0)"));
    Scalar(QStringLiteral("INSERT INTO \"fax_channels\" (\"Name\", \"Status\", \"Description\", \"StationID\", \"ReservationMode\", "
                          "\"DefaultNumbers\") VALUES ('Fax channel 1', 0, 'ground floor', 'old', 0, '')"));
    const int office = Id(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\") VALUES ('Office') RETURNING \"ProfileID\""));
    Scalar(QStringLiteral("INSERT INTO \"access_profile_items\" (\"ProfileID\", \"CalledParty\", \"Deny\", \"PublicAccessPrefix\") "
                          "VALUES (?, '0', 0, '')"),
           {office});
}

void InPlaceEditsHostTest::EditEachList(std::initializer_list<bool> changes)
{
    AddListRecords();
    // What opens the sheet, what starts the edit in it, and what the edit's own dialog does; the
    // field the one-field edit changes, as stored before and after.
    struct Case {
        const char* what;
        std::function<QWidget*()> open;
        std::function<void(QWidget* sheet, bool change)> start;
        std::function<void(QWidget* dialog, bool change)> dialog;
        QString stored;
        QString before;
        QString after;
    };
    const Case cases[] = {
        {"routing record", GroupSheet(QStringLiteral("Routing Records")),
         [](QWidget* sheet, bool) { EditFirstRow(sheet, "IDC_TG_ROUTES", "IDC_TG_ROUTE_EDIT"); },
         [](QWidget* dialog, bool change) {
             if (change)
                 Type(dialog, "IDC_ROUTING_DESCRIPTION", QStringLiteral("day"));
             Ok(dialog);
         },
         QStringLiteral("SELECT \"Description\" FROM \"routed_numbers\""), QStringLiteral("night"), QStringLiteral("day")},
        {"routing record disabled", GroupSheet(QStringLiteral("Routing Records")),
         [](QWidget* sheet, bool) { EditFirstRow(sheet, "IDC_TG_ROUTES", "IDC_TG_ROUTE_EDIT"); },
         [](QWidget* dialog, bool change) {
             if (change)
                 Click(dialog, "IDC_ROUTING_ENABLED");
             Ok(dialog);
         },
         QStringLiteral("SELECT \"Enabled\" FROM \"routed_numbers\""), QStringLiteral("1"), QStringLiteral("0")},
        {"number range",
         [this] {
             Child(QStringLiteral("Trunks"));
             QWidget* sheet = OpenRowSheet(QStringLiteral("S2M"));
             if (sheet)
                 ConsoleSheetSteps::ShowTab(sheet, QStringLiteral("Numbers"));
             return sheet;
         },
         [](QWidget* sheet, bool) { EditFirstRow(sheet, "IDC_TRUNK_RANGES", "IDC_TRUNK_RANGE_EDIT"); },
         [](QWidget* dialog, bool change) {
             if (change)
                 Type(dialog, "IDC_DDI_END", QStringLiteral("29"));
             Ok(dialog);
         },
         QStringLiteral("SELECT \"TailNumberEnd\" FROM \"port_number_ranges\""), QStringLiteral("19"), QStringLiteral("29")},
        {"number replacement", GroupSheet(QStringLiteral("Provider")),
         [](QWidget* sheet, bool) { Click(sheet, "IDC_TG_REPLACEMENTS"); },
         [](QWidget* dialog, bool change) {
             if (dialog->findChild<QWidget*>(QStringLiteral("IDC_REPLACE_LIST_1_0"))) {
                 EditFirstRow(dialog, "IDC_REPLACE_LIST_1_0", "IDC_REPLACE_EDIT_1_0");
             } else if (change) {
                 Type(dialog, "IDC_REPLACE_REPLACEMENT", QStringLiteral("00"));
             }
             Ok(dialog);
         },
         QStringLiteral("SELECT \"Replacement\" FROM \"line_out_number_replacements\""), QStringLiteral("0"), QStringLiteral("00")},
        {"phonebook entry",
         [this] {
             Child(QStringLiteral("Phonebook"));
             return OpenRowSheet(QStringLiteral("Reception"));
         },
         [](QWidget* sheet, bool change) {
             if (change)
                 Type(sheet, "IDC_PHONEBOOK_ENTRY_DESCRIPTION", QStringLiteral("front desk"));
         },
         {}, QStringLiteral("SELECT \"Description\" FROM \"phonebook_entries\""), QStringLiteral("desk"), QStringLiteral("front desk")},
        {"fax channel",
         [this] {
             const HSCOPEITEM fax = Child(QStringLiteral("Fax Server"));
             QWidget* none = nullptr;
             for (HSCOPEITEM c : fax ? host->ChildItems(fax) : QList<HSCOPEITEM>())
                 if (host->ScopeText(c) == QStringLiteral("Fax Channels")) {
                     host->SelectScopeItem(c);
                     QApplication::processEvents();
                     return OpenRowSheet(QStringLiteral("Fax channel 1"));
                 }
             return none;
         },
         [](QWidget* sheet, bool change) {
             if (change)
                 Type(sheet, "IDC_FAX_CHANNEL_DESCRIPTION", QStringLiteral("first floor"));
         },
         {}, QStringLiteral("SELECT \"Description\" FROM \"fax_channels\""), QStringLiteral("ground floor"), QStringLiteral("first floor")},
        {"rights profile rule",
         [this] {
             QWidget* sheet = OpenNodeSheet(Child(QStringLiteral("Rights Profiles")), QStringLiteral("Office"));
             if (sheet)
                 ConsoleSheetSteps::ShowTab(sheet, QStringLiteral("Rights"));
             return sheet;
         },
         [](QWidget* sheet, bool) { EditFirstRow(sheet, "IDC_RULE_LIST", "IDC_RULE_EDIT"); },
         [](QWidget* dialog, bool change) {
             if (change)
                 Type(dialog, "IDC_RULE_ALLOWED_NUMBER", QStringLiteral("01*"));
             Ok(dialog);
         },
         QStringLiteral("SELECT \"CalledParty\" || ':' || \"Deny\" FROM \"access_profile_items\""), QStringLiteral("0:0"),
         QStringLiteral("01:0")},
    };

    for (const Case& c : cases) {
        for (const bool change : changes) {
            SCOPED_TRACE(std::string(c.what) + (change ? ", one field changed" : ", unchanged"));
            boxes.clear();
            QPointer<QWidget> sheet = c.open();
            ASSERT_TRUE(sheet);
            bool edited = false;
            qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    boxes << box->text();
                    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
                    return;
                }
                edited = true;
                if (c.dialog)
                    c.dialog(w, change);
                if (w->isVisible())
                    w->close();
            });
            c.start(sheet, change);
            Ok(sheet);
            RunEvents(100);
            qmfc::SetModalDriver(nullptr);
            // An edit that never opened its dialog would pass unchanged without trying anything.
            EXPECT_TRUE(edited || !c.dialog) << "the edit's dialog did not open";
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
            EXPECT_FALSE(sheet && sheet->isVisible()) << "OK after a good save closes the sheet";
            if (sheet)
                sheet->close();
            RunEvents(50);
            EXPECT_EQ(Text(c.stored), change ? c.after : c.before);
        }
    }
}

TEST_P(InPlaceEditsHostTest, AnUnchangedEditSaves)
{
    EditEachList({false});
}

TEST_P(InPlaceEditsHostTest, AOneFieldEditSaves)
{
    EditEachList({true});
}

// Escape in the dialog a page's button opened leaves the sheet unchanged: its Apply stays off. OK after
// a real change offers it.
TEST_P(InPlaceEditsHostTest, ADialogButtonOffersApplyOnlyForAChange)
{
    AddListRecords();
    const auto trunkSheet = [this] {
        Child(QStringLiteral("Trunks"));
        QWidget* sheet = OpenRowSheet(QStringLiteral("S2M"));
        if (sheet)
            ConsoleSheetSteps::ShowTab(sheet, QStringLiteral("Numbers"));
        return sheet;
    };
    const auto serverSheet = [this] {
        // The server's own sheet opens from its summary: the server node selected again.
        if (server)
            host->SelectScopeItem(server);
        QApplication::processEvents();
        QWidget* sheet = OpenServerSheet(&server);
        if (sheet)
            ConsoleSheetSteps::ShowTab(sheet, QStringLiteral("Reporting"));
        return sheet;
    };
    const auto routeDescription = [](QWidget* dialog) {
        Type(dialog, "IDC_ROUTING_DESCRIPTION", QStringLiteral("day"));
        Ok(dialog);
    };
    // What opens the sheet, the list whose first row is selected (if any), the button, what the
    // dialog does before it is closed (nothing: Escape), and whether Apply is offered then.
    struct Case {
        const char* what;
        std::function<QWidget*()> open;
        const char* list;
        const char* button;
        std::function<void(QWidget* dialog)> dialog;
        bool applies;
    };
    const Case cases[] = {
        {"routing record, Edit", GroupSheet(QStringLiteral("Routing Records")), "IDC_TG_ROUTES", "IDC_TG_ROUTE_EDIT", {}, false},
        {"routing record, Add", GroupSheet(QStringLiteral("Routing Records")), nullptr, "IDC_TG_ROUTE_ADD", {}, false},
        {"number range, Add", trunkSheet, nullptr, "IDC_TRUNK_RANGE_ADD", {}, false},
        {"number replacements", GroupSheet(QStringLiteral("Provider")), nullptr, "IDC_TG_REPLACEMENTS", {}, false},
        {"server reports", serverSheet, nullptr, "IDC_REPORTING_REPORTS", {}, false},
        {"routing record, Edit with a change", GroupSheet(QStringLiteral("Routing Records")), "IDC_TG_ROUTES", "IDC_TG_ROUTE_EDIT",
         routeDescription, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        bool clicked = false;
        bool opened = false;
        const auto noDriver = qScopeGuard([] { qmfc::SetModalDriver(nullptr); });
        qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
                return;
            }
            opened = clicked;
            if (clicked && c.dialog)
                c.dialog(w);
            if (w->isVisible())
                w->close();
        });
        QPointer<QWidget> sheet = c.open();
        ASSERT_TRUE(sheet);
        auto* apply = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetApply"));
        ASSERT_TRUE(apply);
        ASSERT_FALSE(apply->isEnabled()) << "Apply before anything was done";
        clicked = true;
        if (c.list)
            EditFirstRow(sheet, c.list, c.button);
        else
            Click(sheet, c.button);
        RunEvents(50);
        EXPECT_TRUE(opened) << "the button opened no dialog";
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(apply->isEnabled(), c.applies);
        if (sheet)
            Click(sheet, "sheetCancel");
        RunEvents(50);
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT \"Description\" FROM \"routed_numbers\"")), QStringLiteral("night")) << "Cancel saved the edit";
}

} // namespace
