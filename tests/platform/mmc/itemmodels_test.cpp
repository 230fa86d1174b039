// The console's two models under Qt's model checker: every change a view may see keeps the
// model's answers consistent (rows, parents, persistent indexes, signals).
#include "platform/mmc/consolehost.h"
#include "platform/mmc/resultmodel.h"
#include "platform/mmc/scopetreemodel.h"
#include "tests/platform/mmc/testsnapin/testsnapin.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {
constexpr int kRows = 10000;

// QApplication keeps references to argc and argv for its whole life, hence the statics. The
// application is created once and not deleted, and one made by another test is reused.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "qmmc_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Collects what the checker reports instead of letting it abort the run.
class CheckerMessages {
public:
    CheckerMessages()
    {
        // The list is static because a Qt message handler is a plain function without a context
        // pointer. Two collectors alive at once would share it, so each test makes one.
        s_messages.clear();
        m_previous = qInstallMessageHandler(&Collect);
    }
    ~CheckerMessages() { qInstallMessageHandler(m_previous); }
    QStringList Messages() const { return s_messages; }

private:
    static void Collect(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // In Warning mode the model tester logs under the category qt.modeltest. Messages of other
        // categories are dropped here and not passed to the previous handler.
        if (context.category && QByteArray(context.category).startsWith("qt.modeltest")) s_messages.push_back(text);
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

QIcon IconFor(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(image % 2 ? Qt::red : Qt::blue);
    return QIcon(pixmap);
}

// The number n goes into lParam, so a test can still tell which row it holds after sorting has
// moved it.
CResultModel::Item Row(int n, bool callback)
{
    CResultModel::Item item;
    item.lParam = n;
    item.image = n % 3;
    item.callbackText = callback;
    item.text = QStringLiteral("row %1").arg(n);
    return item;
}
} // namespace

TEST(ItemModels, ResultModelStaysConsistentThroughInsertRemoveSortAndReset)
{
    EnsureApp();
    CheckerMessages messages;
    CResultModel model;
    model.SetSources([](const CResultModel::Item& item, int column) { return QStringLiteral("%1/%2").arg(item.lParam).arg(column); },
                     [](const CResultModel::Item& item) { return static_cast<int>(item.lParam % 5); }, &IconFor);
    // The checker looks at the whole model after each change: it watches from 10 000 rows on.
    std::vector<HRESULTITEM> ids;
    // Insert's ids are stored in order, so ids[n] belongs to the row with lParam n wherever that
    // row moves. Even rows ask for their text by callback, odd ones carry it.
    for (int n = 0; n < kRows; ++n) ids.push_back(model.Insert(Row(n, n % 2 == 0)));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTreeView view;
    view.setModel(&model);

    // Columns come and go, also the last one (the list keeps one column for its names).
    model.InsertColumn(0, QStringLiteral("Name"));
    EXPECT_EQ(model.columnCount(), 1);
    model.RemoveColumn(0);
    EXPECT_EQ(model.columnCount(), 1);
    model.SetColumns({QStringLiteral("Name"), QStringLiteral("Number")});
    model.InsertColumn(1, QStringLiteral("Description"));
    EXPECT_EQ(model.columnCount(), 3);
    model.SetColumnTitle(2, QStringLiteral("Numbers"));

    for (int n = kRows; n < kRows + 20; ++n) ids.push_back(model.Insert(Row(n, false)));
    ASSERT_EQ(model.rowCount(), kRows + 20);
    // A persistent index on the row with lParam 9999. The removals and the sort below have to move
    // it along with its row.
    const QPersistentModelIndex kept = model.index(kRows - 1, 1);
    // Takes out n = 0, 3, 6 up to 39, fourteen rows. Ids are used and not row numbers, so earlier
    // removals don't shift the later ones.
    for (int n = 0; n < 40; n += 3) model.Remove(ids[static_cast<size_t>(n)]);
    model.Remove(ids.back());
    model.UpdateRow(5);
    model.Sort([](const CResultModel::Item& a, const CResultModel::Item& b) { return static_cast<int>(a.lParam - b.lParam); },
               true);
    ASSERT_TRUE(kept.isValid());
    // The row number may have changed, but the index must still lead to lParam 9999.
    EXPECT_EQ(model.ItemAt(kept.row())->lParam, kRows - 1);
    // There are just ten different keys, so about a thousand rows tie on each: the model has to
    // cope with a comparison that often returns 0.
    model.Sort([](const CResultModel::Item& a, const CResultModel::Item& b) { return static_cast<int>(a.lParam % 10 - b.lParam % 10); },
               false);
    // Removed from the last to the first, so the positions still to be removed stay the same.
    model.RemoveColumn(2);
    model.RemoveColumn(1);
    model.RemoveColumn(0);
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(QLatin1Char('\n')).toStdString();
}

TEST(ItemModels, ScopeTreeModelStaysConsistentThroughInsertRemoveSortAndReset)
{
    EnsureApp();
    CheckerMessages messages;
    CScopeTreeModel model;
    std::vector<HSCOPEITEM> expanded;
    model.SetSources([](QStandardItem* item) { return QStringLiteral("node %1").arg(item->data(CScopeTreeModel::CookieRole).toLongLong()); },
                     &IconFor, [&](HSCOPEITEM id) { expanded.push_back(id); });
    // One structure is reused for all nodes: each NewItem call takes the values set at that
    // moment.
    SCOPEDATAITEM data{};
    data.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM | SDI_CHILDREN;
    data.displayname = MMC_CALLBACK;
    data.cChildren = 1;
    QStandardItem* root = model.NewItem(data);
    QList<QStandardItem*> rows;
    for (int n = 0; n < kRows; ++n) {
        data.lParam = n;
        // Nodes 1, 1001, 2001 up to 9001 announce children, ten in all. The checks below use node
        // 1 as one that does and node 2 as one that doesn't.
        data.cChildren = n % 1000 == 1 ? 1 : 0;
        rows.push_back(model.NewItem(data));
    }
    // The rows are added before the tester is attached, which keeps it from checking the whole
    // model after each of them.
    root->appendRows(rows);
    model.appendRow(root);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTreeView view;
    view.setModel(&model);

    // A node is asked for its children once, and only one that announced children: the checker
    // fetches like any view.
    QStandardItem* announced = root->child(1);
    view.expand(announced->index());
    QCoreApplication::processEvents();
    // Sorting puts equal ids side by side for adjacent_find, and binary_search needs the order
    // too.
    std::sort(expanded.begin(), expanded.end());
    EXPECT_EQ(std::adjacent_find(expanded.begin(), expanded.end()), expanded.end());
    for (HSCOPEITEM id : expanded) EXPECT_NE(model.ItemOf(id)->data(CScopeTreeModel::ChildrenMarkRole).toInt(), 0);
    EXPECT_TRUE(std::binary_search(expanded.begin(), expanded.end(), model.IdOf(announced)));
    EXPECT_FALSE(std::binary_search(expanded.begin(), expanded.end(), model.IdOf(root->child(2))));
    data.lParam = -1;
    announced->appendRow(model.NewItem(data));
    ASSERT_EQ(root->rowCount(), kRows);
    // Goes through rows 40, 31, 22, 13 and 4 from the bottom up, so a removal doesn't shift the
    // rows still to come. Forget comes before removeRow, because removeRow deletes the item.
    for (int n = 40; n >= 0; n -= 9) {
        model.Forget(root->child(n));
        root->removeRow(n);
    }
    data.mask = SDI_STR | SDI_STATE;
    data.nState = MMC_SCOPE_ITEM_STATE_BOLD;
    model.Apply(root->child(3), data);
    model.sort(0, Qt::DescendingOrder);
    model.sort(0, Qt::AscendingOrder);
    model.Forget(root);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(QLatin1Char('\n')).toStdString();
}

TEST(ItemModels, TheHostsModelsStayConsistentWhileTheConsoleWorks)
{
    EnsureApp();
    // Declared before the host, so the directory is removed only after the host is destroyed. The
    // variables must be set before RegisterModule, so that registration goes to this directory.
    QTemporaryDir registry;
    qputenv("QUADREL_REGISTRY_DIR", registry.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", registry.path().toUtf8());
    QString error;
    ASSERT_EQ(CConsoleHost::RegisterModule(QStringLiteral(QUADREL_TEST_SNAPIN), &error), S_OK) << error.toStdString();
    // Loading the same library again gives a handle to the copy already in the process, so the
    // probe found here is the one the running snap-in uses.
    void* module = dlopen(QUADREL_TEST_SNAPIN, RTLD_NOW | RTLD_LOCAL);
    auto probe = reinterpret_cast<TestSnapinProbeFn>(dlsym(module, "TestSnapinProbeGet"));
    ASSERT_NE(probe, nullptr);
    *probe() = TestSnapinProbe();
    // The checker looks at the whole model after each row the snap-in inserts: a few hundred rows.
    probe()->rowsPerFolder = 300;

    CheckerMessages messages;
    CConsoleHost host;
    auto* scope = host.findChild<CScopeTreeModel*>();
    auto* result = host.findChild<CResultModel*>();
    ASSERT_TRUE(scope && result);
    // Attached before the snap-in is added, so the filling of both models is watched from the
    // first row.
    QAbstractItemModelTester scopeTester(scope, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester resultTester(result, QAbstractItemModelTester::FailureReportingMode::Warning);
    host.resize(1000, 640);
    host.show();
    ASSERT_EQ(host.AddSnapin(CLSID_TestSnapin), S_OK);
    HSCOPEITEM users = 0;
    for (HSCOPEITEM c : host.ChildItems(host.RootItem()))
        if (host.ScopeText(c) == QStringLiteral("Users")) users = c;
    ASSERT_NE(users, 0);
    ASSERT_EQ(host.SelectScopeItem(users), S_OK);
    EXPECT_EQ(host.ResultRowCount(), 300);
    host.ClickColumn(1);
    host.ClickColumn(1);
    // Leaving the folder and coming back makes the result list empty itself and fill again under
    // the checker.
    ASSERT_EQ(host.SelectScopeItem(host.RootItem()), S_OK);
    ASSERT_EQ(host.SelectScopeItem(users), S_OK);
    QApplication::processEvents();
    EXPECT_TRUE(host.CloseConsole());
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(QLatin1Char('\n')).toStdString();
}
