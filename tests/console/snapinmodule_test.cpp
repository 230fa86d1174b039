// The real module libquadrel.so driven through the console host: registration, the empty console's
// add-server path, saved consoles in both forms, the toolbar and the verbs.
#include "platform/mmc/consolehost.h"

#include "console/coreids.h"
#include "fakeconsole.h"
#include "platform/com/comptr.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/components/serverlistsource.h"
#include "platform/storeclient/cmserverdirectory.h"
#include "platform/win/registry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QRadioButton>
#include <QFile>
#include <QHostInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Every text the module asks the resource library for must be there: the library reports a
// missing id as a warning, which the module tests collect and fail on.
QStringList missingResources;
QtMessageHandler passOn = nullptr;

void CollectMissingResources(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QStringLiteral("is not in the resource library"))) missingResources << message;
    if (passOn) passOn(type, context, message);
}

class SnapinModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        missingResources.clear();
        static const bool collecting = [] {
            passOn = qInstallMessageHandler(CollectMissingResources);
            return true;
        }();
        (void)collecting;
        EnsureTestApplication();
        ASSERT_TRUE(dir.isValid());
        qputenv("QUADREL_REGISTRY_DIR", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        RegDiscardCache();
        QString error;
        ASSERT_EQ(CConsoleHost::RegisterModule(QStringLiteral(QUADREL_MODULE), &error), S_OK) << error.toStdString();
        // Every window of the module is answered: by default cancelled.
        qmfc::SetModalDriver([](QWidget* w, qmfc::ModalKind) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        host = std::make_unique<CConsoleHost>();
    }
    void TearDown() override
    {
        qmfc::SetModalDriver([](QWidget* w, qmfc::ModalKind) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(IDNO); // never save on the way out
        });
        host.reset();
        qmfc::SetModalDriver({});
        RegDiscardCache();
        EXPECT_TRUE(missingResources.isEmpty()) << missingResources.join('\n').toStdString();
    }
    QStringList Servers()
    {
        QStringList names;
        // A server node shows string 8108 ("Server"), a blank and the server's name.
        for (HSCOPEITEM item : host->ChildItems(host->RootItem())) names << host->ScopeText(item).remove(QStringLiteral("Server "));
        return names;
    }
    QTemporaryDir dir;
    std::unique_ptr<CConsoleHost> host;
};

TEST_F(SnapinModuleTest, RegistersAndLoadsByClassId)
{
    bool found = false;
    for (const auto& info : CConsoleHost::RegisteredSnapins()) found = found || info.clsid == CLSID_PBXRootCompData;
    EXPECT_TRUE(found);
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, nullptr), S_OK);
    EXPECT_FALSE(host->ScopeText(host->RootItem()).isEmpty());
}

TEST_F(SnapinModuleTest, EmptyConsoleAddsAServer)
{
    ASSERT_TRUE(ZConfigStore::CMServerDirectory::Put({QStringLiteral("store-a"), QStringLiteral("sqlite:/tmp/a.db"), {}, false}));
    int boxes = 0;
    QStringList offered;
    bool finishWithLongName = true;
    QString hint;
    QString typed = QString(40, QChar('x'));
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind kind) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (kind == qmfc::ModalKind::MessageBox) {
            ++boxes;
            dialog->done(IDOK);
            return;
        }
        auto* other = dialog->findChild<QRadioButton*>("IDC_OTHER_COMPUTER");
        if (!other) return;
        auto* finish = dialog->findChild<QAbstractButton*>("wizFinish");
        if (typed.isEmpty()) { // this computer
            finish->click();
            return;
        }
        other->click();
        auto* combo = dialog->findChild<QComboBox*>("IDC_SERVER_COMBO");
        offered.clear();
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        combo->lineEdit()->setText(typed);
        emit combo->lineEdit()->textEdited(typed);
        if (typed.size() > 39) {
            // The page refuses the name itself and says why; a picture of it for a look by eye.
            finishWithLongName = finish->isEnabled();
            hint = dialog->findChild<QLabel*>("IDC_SERVER_NAME_HINT")->text();
            dialog->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/add-server-wizard-long-name.png"));
            dialog->reject();
            return;
        }
        finish->click();
    });
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, nullptr), S_OK);
    host->ExpandScope(host->RootItem());
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(finishWithLongName);
    EXPECT_TRUE(hint.contains(QStringLiteral("39"))) << hint.toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("store-a"))) << offered.join(',').toStdString();
    EXPECT_TRUE(Servers().isEmpty());
    EXPECT_TRUE(CServerListSource::Recent().isEmpty()); // a refused name is not remembered
    // The root's add-server command, now with a name that fits.
    auto addServer = [this] {
        std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(host->RootItem()));
        ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Add Server...")));
    };
    typed = QStringLiteral("pbx1");
    addServer();
    EXPECT_EQ(Servers(), QStringList{"pbx1"});
    EXPECT_EQ(CServerListSource::Recent(), QStringList{"pbx1"});
    EXPECT_TRUE(offered.contains(QStringLiteral("store-a")));
    EXPECT_TRUE(host->IsDirty());
    // This computer, twice: the second time its node is selected, not made again.
    typed.clear();
    addServer();
    addServer();
    const QString here = QHostInfo::localHostName();
    EXPECT_EQ(Servers(), (QStringList{"pbx1", here}));
    ASSERT_EQ(host->ChildItems(host->RootItem()).size(), 2);
    EXPECT_EQ(host->SelectedScopeItem(), host->ChildItems(host->RootItem()).at(1));
    // And a typed name of a server in the tree, in other case.
    typed = QStringLiteral("PBX1");
    addServer();
    EXPECT_EQ(Servers(), (QStringList{"pbx1", here}));
    EXPECT_EQ(host->SelectedScopeItem(), host->ChildItems(host->RootItem()).at(0));
    EXPECT_EQ(boxes, 0);
    // A picture of the console with its servers, for a look by eye.
    host->resize(900, 560);
    host->show();
    qmfc::ProcessPending();
    host->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/console-with-server.png"));
}

TEST_F(SnapinModuleTest, SavedConsoleWithTwoServersReloadsBoth)
{
    const QByteArray stream = Fixture("twoservers.zgxw");
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    host->ExpandScope(host->RootItem());
    EXPECT_EQ(Servers(), (QStringList{"alfa", "beta"}));
    EXPECT_FALSE(host->IsDirty());

    const QString path = dir.filePath("two.qcon");
    QString error;
    ASSERT_TRUE(host->SaveConsole(path, &error)) << error.toStdString();
    host = std::make_unique<CConsoleHost>();
    ASSERT_TRUE(host->OpenConsole(path, &error)) << error.toStdString();
    host->ExpandScope(host->RootItem());
    EXPECT_EQ(Servers(), (QStringList{"alfa", "beta"}));
}

TEST_F(SnapinModuleTest, OldFormIsReadAndConvertedOnRequest)
{
    const QByteArray stream = Fixture("oldform45.zgxv");
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    host->ExpandScope(host->RootItem());
    EXPECT_EQ(Servers(), (QStringList{"alfa", "beta"})); // the 45-character name is skipped
    QStringList asked;
    qmfc::SetModalDriver([&asked](QWidget* w, qmfc::ModalKind kind) {
        if (kind != qmfc::ModalKind::MessageBox) return;
        asked << w->windowTitle();
        auto* box = qobject_cast<QMessageBox*>(w);
        box->button(QMessageBox::Yes)->click();
    });
    QString error;
    ASSERT_TRUE(host->SaveConsole(dir.filePath("old.qcon"), &error)) << error.toStdString();
    EXPECT_EQ(asked.size(), 1);
    CComPtr<IPersistStream> persist;
    ASSERT_EQ(host->ComponentData()->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist.p)), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE); // written in the current form
    CComPtr<IStream> saved;
    saved.Attach(CreateMemoryStream());
    ASSERT_EQ(persist->Save(saved, TRUE), S_OK);
    EXPECT_EQ(asked.size(), 1); // converted: not asked again
    EXPECT_TRUE(MemoryStreamBytes(saved).startsWith("ZgXW"));
}

TEST_F(SnapinModuleTest, ZeroLengthValueKeepsTheServerList)
{
    auto record = [](int type, const QString& name, const QByteArray& data) {
        QByteArray r(410 + data.size(), '\0');
        qToLittleEndian<quint32>(410 + data.size(), r.data());
        qToLittleEndian<quint32>(type, r.data() + 4);
        for (int i = 0; i < name.size(); ++i) qToLittleEndian<quint16>(name.at(i).unicode(), r.data() + 8 + 2 * i);
        r.replace(408, data.size(), data);
        return r;
    };
    const QString list = QStringLiteral("pbx1") + QChar(0) + QChar(0);
    const QByteArray stream = QByteArray("ZgXW") + record(2, "pbx0::UserName", {}) +
                              record(3, "Servers", QByteArray(reinterpret_cast<const char*>(list.utf16()), list.size() * 2));
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, &stream), S_OK);
    host->ExpandScope(host->RootItem());
    EXPECT_EQ(Servers(), QStringList{"pbx1"});
}

TEST_F(SnapinModuleTest, RefreshCommandReachesTheConsoleWindow)
{
    // The refresh worker posts through the window's invokable message handler.
    LRESULT result = -1;
    EXPECT_TRUE(QMetaObject::invokeMethod(host.get(), "OnConsoleMessage", Qt::DirectConnection,
                                          Q_RETURN_ARG(LRESULT, result), Q_ARG(UINT, WM_COMMAND),
                                          Q_ARG(WPARAM, MMC_REFRESH_COMMAND), Q_ARG(LPARAM, 0)));
    EXPECT_EQ(result, 0);
}

} // namespace

namespace {
// The root's about box as a new administrator sees it: the module's versions, the text that lies
// beside the module, and no link that leads nowhere.
TEST_F(SnapinModuleTest, AboutBoxShowsTheModulesTexts)
{
    QStringList labels;
    QString information;
    int links = 0;
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        for (auto* label : dialog->findChildren<QLabel*>()) labels << label->text();
        if (auto* text = dialog->findChild<QPlainTextEdit*>()) information = text->toPlainText();
        for (const char* name : {"firstLink", "secondLink"})
            if (auto* link = dialog->findChild<QLabel*>(name); link && link->isVisibleTo(dialog)) ++links;
        dialog->grab().save(QStringLiteral(QUADREL_TEST_OUTPUT "/about-box.png"));
        dialog->accept();
    });
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, nullptr), S_OK);
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(host->RootItem()));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("About Quadrel Administration...")));
    EXPECT_TRUE(labels.contains(QStringLiteral("7.0.0.4"))) << labels.join('|').toStdString();
    EXPECT_FALSE(information.isEmpty());
    EXPECT_FALSE(information.contains(QStringLiteral("could not be read"))) << information.toStdString();
    EXPECT_EQ(links, 0);
}
} // namespace
