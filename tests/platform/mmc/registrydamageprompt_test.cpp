/*
 * Checks the question asked at start-up when the user's registry file can't be read. A damaged
 * user.reg is written to a temporary directory, and a modal driver stands in for the user: it
 * records each box's text and clicks the next prepared answer. The steps share that file and must
 * run in this order: No leaves it damaged, Yes moves it aside, and the last run finds nothing to
 * ask about.
 */
#include "platform/mmc/registrydamageprompt.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/win/registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void EnsurePromptApplication()
{
    static int argc = 1;
    static char arg0[] = "qmmc_tests";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}
} // namespace

TEST(RegistryDamagePrompt, NamesTheFileAndStartsAfreshOnlyWhenAsked)
{
    EnsurePromptApplication();
    QTemporaryDir dir;
    qputenv("QUADREL_REGISTRY_DIR", dir.path().toUtf8());
    const QString path = dir.filePath(QStringLiteral("user.reg"));
    const QByteArray damaged("\x7f\x01 not a registry file\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    // Drops what the process has read so far, so that the damaged file is really read.
    RegDiscardCache();
    QStringList texts;
    QList<QMessageBox::StandardButton> answers;
    qmfc::SetModalDriver([&](QWidget* window, qmfc::ModalKind) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_TRUE(box);
        texts << box->text();
        // With the prepared answers used up, the box gets Ok. In the Yes case that closes the
        // second box, which names the file kept aside.
        box->button(answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst())->click();
    });

    // No: the file stays as it is, and writes keep failing.
    answers = {QMessageBox::No};
    EXPECT_EQ(CRegistryDamagePrompt::Run(), 1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(path)) << texts[0].toStdString();
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Prompt", &key), ERROR_BADDB);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    f.close();

    // Yes: kept aside under a new name, and the registry works again.
    texts.clear();
    answers = {QMessageBox::Yes};
    EXPECT_EQ(CRegistryDamagePrompt::Run(), 0);
    ASSERT_EQ(texts.size(), 2);
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("user.reg.damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(texts[1].contains(dir.filePath(kept[0]))) << texts[1].toStdString();
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Prompt", &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // A sound registry asks nothing.
    texts.clear();
    EXPECT_EQ(CRegistryDamagePrompt::Run(), 0);
    EXPECT_TRUE(texts.isEmpty());
    // The driver refers to texts and answers on this stack frame, so it has to go before they do.
    qmfc::SetModalDriver(nullptr);
}
