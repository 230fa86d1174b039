// The real module libquadrel.so driven through the console host: registration, the empty console's
// add-server path, saved consoles in both forms, the toolbar and the verbs.
#include "platform/mmc/consolehost.h"

#include "console/coreids.h"
#include "fakeconsole.h"
#include "platform/com/comptr.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/win/registry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {


class SnapinModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    int refusals = 0;
    qmfc::SetModalDriver([&refusals](QWidget* w, qmfc::ModalKind kind) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (kind == qmfc::ModalKind::MessageBox) {
            ++refusals;
            dialog->done(IDOK);
            return;
        }
        // The server selection wizard: another server, first a name too long for a server entry.
        auto* other = dialog->findChild<QRadioButton*>("IDC_OTHER_COMPUTER");
        if (!other) return;
        other->click();
        QLineEdit* edit = dialog->findChild<QComboBox*>("IDC_SERVER_COMBO")->lineEdit();
        const QString name = refusals == 0 ? QString(45, QChar('x')) : QStringLiteral("pbx1");
        edit->setText(name);
        emit edit->textEdited(name);
        dialog->findChild<QAbstractButton*>("wizFinish")->click();
    });
    ASSERT_EQ(host->AddSnapin(CLSID_PBXRootCompData, nullptr), S_OK);
    host->ExpandScope(host->RootItem());
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(Servers().isEmpty());
    // The root's add-server command, now with a name that fits.
    std::unique_ptr<QMenu> menu(host->BuildScopeContextMenu(host->RootItem()));
    ASSERT_TRUE(CConsoleHost::TriggerMenuPath(menu.get(), QStringLiteral("Add Server...")));
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(Servers(), QStringList{"pbx1"});
    EXPECT_TRUE(host->IsDirty());
    // A picture of the console with its server, for a look by eye.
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
