// The page buttons that store at once: each press is one write, a refused one stores nothing and
// says why, and the sheet's Apply afterwards, with nothing else edited, writes none of it again.
#include "sheetwalk.h"
#include "storesnapshot.h"

#include "fax/faxids.h"

#include <QFileDialog>
#include <QTemporaryDir>

namespace {

using namespace sheetwalk;

// A button of a page of a sheet kind; what the press may leave for the Apply to write (the file
// the page then shows chosen: the administrator's choice, an edit of its own).
struct ButtonCase {
    const char* what;
    const char* kind;
    const char* button;
    QStringList chosen;
};

class StoresAtOnceTest : public ::testing::TestWithParam<StoreFixture::Backend>, protected SheetWalkFixture {
protected:
    void SetUp() override
    {
        SetUpWalk(GetParam());
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("cover.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Quadrel cover page\n");
        f.close();
        session = fixture->RawSession();
        shape = StoreShape::Read(*session, {QStringLiteral("change_log")});
        // Every file dialog chooses the test's file; every box is noted and closed.
        qmfc::SetModalDriver([this](QWidget* w, qmfc::ModalKind kind) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->setDirectory(folder.path());
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(w)) boxes.push_back({box->text(), box->parentWidget()});
            if (kind != qmfc::ModalKind::PropertySheet) qobject_cast<QDialog*>(w)->reject();
        });
    }
    void TearDown() override { TearDownWalk(); }

    // Prepares the kind's store (once) and opens its sheet on the first console.
    void Open(const SheetKind& kind)
    {
        CAccessCDS& access = *consoles[0].node->GetAccessCDS();
        if (kind.prepare && prepared.insert(kind.what).second) kind.prepare(access, *fixture);
        for (Console& c : consoles) c.Reconnect();
        CFolder* node = kind.node(*consoles[0].node);
        ASSERT_TRUE(node) << kind.what;
        ASSERT_TRUE(consoles[0].Open(node, kind.resultItem ? kind.resultItem(node, *fixture) : LPARAM(0))) << kind.what;
    }
    // Presses the button of the open sheet, wherever its page is.
    bool Press(const char* button)
    {
        QWidget* window = consoles[0].Window();
        for (auto* b : window->findChildren<QAbstractButton*>(QLatin1String(button))) {
            if (!b->isEnabled()) continue;
            b->click();
            QApplication::processEvents();
            return true;
        }
        return false;
    }
    static QStringList Texts(const std::vector<StoreChange>& changes)
    {
        QStringList out;
        for (const StoreChange& c : changes) out << c.Text();
        return out;
    }

    QTemporaryDir folder;
    QString file;
    std::set<std::string> prepared;
    std::shared_ptr<ZConfigStore::CMSession> session;
    StoreShape shape;
};

TEST_P(StoresAtOnceTest, ApressIsOneWriteAndTheApplyAfterItWritesItNotAgain)
{
    const ButtonCase cases[] = {
        {"fax cover page upload", "fax server", "IDC_FAX_COVER_UPLOAD", {QStringLiteral("fax_server_config.CoverPageFile")}},
        {"phone controller Start", "server with its firmware, rates and phone controller", "IDC_PHONECTRL_START", {}},
        {"phone controller Stop", "server with its firmware, rates and phone controller", "IDC_PHONECTRL_STOP", {}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SheetKind* kind = SheetNamed(c.kind);
        ASSERT_TRUE(kind);
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(Open(*kind));
        const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
        ASSERT_TRUE(Press(c.button)) << c.button;
        const StoreSnapshot pressed = StoreSnapshot::Take(*session, shape);
        EXPECT_FALSE(DiffStores(shape, before, pressed).empty()) << "the press stored nothing";
        EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
        const int logged = fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt();
        EXPECT_TRUE(consoles[0].Apply()) << Boxes().toStdString();
        EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"change_log\"")).toInt() - logged, c.chosen.size())
            << "the change log gets the choice alone";
        const QStringList again = Texts(DiffStores(shape, pressed, StoreSnapshot::Take(*session, shape)));
        QStringList unexpected;
        for (const QString& t : again)
            if (!c.chosen.contains(t)) unexpected << t;
        EXPECT_TRUE(unexpected.isEmpty()) << "the Apply without an edit wrote: " << unexpected.join(u'|').toStdString();
        consoles[0].Close();
        std::cout << "[ button   ] " << c.what << ": " << (unexpected.isEmpty() ? "Apply writes nothing more" : "Apply writes again") << std::endl;
    }
}

// The upload and the fax server's request to read it are one write: the request refused at the
// commit takes the file back, and the box says why.
TEST_P(StoresAtOnceTest, ARefusedPressStoresNothingAndSaysWhy)
{
    const SheetKind* kind = SheetNamed("fax server");
    ASSERT_TRUE(kind);
    ASSERT_NO_FATAL_FAILURE(Open(*kind));
    const StoreSnapshot before = StoreSnapshot::Take(*session, shape);
    fixture->Refuse(QStringLiteral("INSERT"), QStringLiteral("server_requests"), true);
    ASSERT_TRUE(Press("IDC_FAX_COVER_UPLOAD"));
    fixture->Allow();
    const QStringList stored = Texts(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)));
    EXPECT_TRUE(stored.isEmpty()) << stored.join(u'|').toStdString();
    ASSERT_EQ(boxes.size(), 1u) << Boxes().toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QLatin1String("cover.txt"))) << boxes[0].text.toStdString();
    // Pressed again, it stores.
    boxes.clear();
    ASSERT_TRUE(Press("IDC_FAX_COVER_UPLOAD"));
    EXPECT_TRUE(boxes.empty()) << Boxes().toStdString();
    EXPECT_FALSE(DiffStores(shape, before, StoreSnapshot::Take(*session, shape)).empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoresAtOnceTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == StoreFixture::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
