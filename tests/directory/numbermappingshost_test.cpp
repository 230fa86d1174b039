// The number-mappings node through the console host with the real module and a real store: a new
// mapping through the wizard, a range of ten mappings four digits wide, a public number changed by
// double-click, and two mappings deleted.
#include "servernodehostfixture.h"
#include "../fixtures/pgrequired.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <QLabel>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <functional>

namespace {

QWidget* PageControl(QWidget* window, int id)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == id && qmfc::ControlOf(w) == w && w->isVisible())
            return w;
    return nullptr;
}

void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(PageControl(window, id));
    ASSERT_TRUE(edit) << id;
    edit->setText(text);
    qmfc::ProcessPending();
}

void Press(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, id));
    ASSERT_TRUE(button) << id;
    button->click();
    qmfc::ProcessPending();
}

void SelectFirstUser(QWidget* window)
{
    // The module has its own copy of the list's class: reach the list through Qt's view.
    QWidget* list = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qmfc::ControlId(w) == IDC_NM_USER_LIST && w->isVisible() && w->findChild<QTreeView*>())
            list = w;
    ASSERT_TRUE(list);
    QTreeView* view = list->findChild<QTreeView*>();
    ASSERT_GT(view->model()->rowCount(), 0);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    qmfc::ProcessPending();
}

// Drives every wizard with `drive`; message boxes are noted and answered Yes (or OK).
void DriveWizards(const std::function<void(QWidget*)>& drive, QStringList* boxes)
{
    qmfc::SetModalDriver([drive, boxes](QWidget* window, qmfc::ModalKind kind) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            if (boxes)
                *boxes << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->buttons().first())->click();
            return;
        }
        if (kind == qmfc::ModalKind::Wizard)
            drive(window);
        else if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
}

class NumberMappingsHostTest : public ServerNodeHostFixture, public ::testing::WithParamInterface<StoreFixture::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreFixture::PostgreSQL && StoreFixture::PostgresUrl().isEmpty())
            QUADREL_SKIP_WITHOUT_PG("QUADREL_TEST_PG_URL is not set: no PostgreSQL server to test against");
        ASSERT_NO_FATAL_FAILURE(StartHost(GetParam()));
        fixture->Scalar(QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('Anna')"));
        const int group = fixture->Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\") VALUES ('ISDN') RETURNING \"PortBundleID\"")).toInt();
        const int trunk = fixture->Scalar(QStringLiteral("INSERT INTO \"ports\" (\"PortBundleID\", \"Name\") VALUES (?, 'S0-1') RETURNING \"PortID\""),
                                          {group}).toInt();
        fixture->Scalar(QStringLiteral("INSERT INTO \"port_number_ranges\" (\"PortID\", \"NumberType\", \"CountryCode\", \"AreaCode\", "
                                       "\"HeadNumber\", \"TailNumberStart\", \"TailNumberEnd\") VALUES (?, 0, '+49', '30', '2', '0000', '0999')"),
                        {trunk});
    }
    HSCOPEITEM OpenMappings()
    {
        HSCOPEITEM server = 0;
        OpenServer(&server);
        for (HSCOPEITEM c : host->ChildItems(server))
            if (host->ScopeText(c) == QStringLiteral("Number Mappings")) {
                host->SelectScopeItem(c);
                QApplication::processEvents();
                return c;
            }
        return 0;
    }
    int Count(const QString& where)
    {
        return fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"public_numbers\" p JOIN \"internal_numbers\" i "
                                              "ON i.\"InternalNumberID\" = p.\"InternalNumberID\" WHERE %1").arg(where)).toInt();
    }
    int RowOf(const QString& publicNumber)
    {
        for (int i = 0; i < host->ResultRowCount(); ++i)
            if (host->ResultText(i, 0) == publicNumber)
                return i;
        return -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, NumberMappingsHostTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(NumberMappingsHostTest, CreateRangeChangeAndDelete)
{
    const HSCOPEITEM node = OpenMappings();
    ASSERT_TRUE(node);
    EXPECT_EQ(host->ResultRowCount(), 0);
    QStringList boxes;

    // One mapping: internal number 300, the offered public number that ends with it, user Anna.
    DriveWizards([](QWidget* window) {
        Type(window, IDC_NM_NUMBER, QStringLiteral("300"));
        Press(window, ID_WIZNEXT);
        auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NM_PUBLIC_COMBO));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentText(), QStringLiteral("+493020300"));
        Press(window, ID_WIZNEXT);
        SelectFirstUser(window);
        Press(window, ID_WIZFINISH);
    }, &boxes);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), QStringLiteral("New Number Mapping...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    ASSERT_EQ(host->ResultRowCount(), 1);
    EXPECT_EQ(host->ResultText(0, 0), QStringLiteral("+493020300"));
    EXPECT_EQ(host->ResultText(0, 1), QStringLiteral("S0-1"));
    EXPECT_EQ(host->ResultText(0, 2), QStringLiteral("Anna"));
    EXPECT_EQ(host->ResultText(0, 3), QStringLiteral("300"));

    // Ten mappings 0100 to 0109, four digits kept, public numbers advancing with them.
    DriveWizards([](QWidget* window) {
        Type(window, IDC_NM_NUMBER, QStringLiteral("0100"));
        Type(window, IDC_NM_LAST_NUMBER, QStringLiteral("0109"));
        Press(window, ID_WIZNEXT);
        auto* last = qobject_cast<QLabel*>(PageControl(window, IDC_NM_RANGE_LAST_PUBLIC));
        ASSERT_TRUE(last);
        EXPECT_EQ(last->text(), QStringLiteral("+493020109"));
        Press(window, ID_WIZNEXT);
        SelectFirstUser(window);
        Press(window, ID_WIZFINISH);
    }, &boxes);
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(host->BuildScopeContextMenu(node), QStringLiteral("New Range of Number Mappings...")));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("i.\"Number\" BETWEEN '0100' AND '0109' AND p.\"Number\" = '+49302' || i.\"Number\"")), 10);
    ASSERT_EQ(host->ResultRowCount(), 11);

    // Double-click: the mapping's own number is offered; another public number replaces the old.
    const int row = RowOf(QStringLiteral("+493020105"));
    ASSERT_GE(row, 0);
    DriveWizards([](QWidget* window) {
        Press(window, ID_WIZNEXT);
        auto* combo = qobject_cast<QComboBox*>(PageControl(window, IDC_NM_PUBLIC_COMBO));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentText(), QStringLiteral("+493020105"));
        combo->setEditText(QStringLiteral("+493020999"));
        emit combo->lineEdit()->textEdited(QStringLiteral("+493020999"));
        qmfc::ProcessPending();
        Press(window, ID_WIZFINISH);
    }, &boxes);
    host->DoubleClickResultRow(row);
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("i.\"Number\" = '0105' AND p.\"Number\" = '+493020999'")), 1);
    EXPECT_EQ(Count(QStringLiteral("p.\"Number\" = '+493020105'")), 0);
    EXPECT_GE(RowOf(QStringLiteral("+493020999")), 0);

    // Two mappings deleted after one question.
    host->SelectResultRows({RowOf(QStringLiteral("+493020100")), RowOf(QStringLiteral("+493020101"))});
    QStringList questions;
    AnswerBoxes(&questions, QMessageBox::Yes);
    ASSERT_TRUE(host->RunVerb(MMC_VERB_DELETE));
    QApplication::processEvents();
    qmfc::SetModalDriver(nullptr);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("p.\"Number\" IN ('+493020100', '+493020101')")), 0);
    EXPECT_EQ(host->ResultRowCount(), 9);
}

} // namespace
