// The firmware page's scan against a local FTP server the test starts (pyftpdlib) with files it
// writes: where models are read, which files are skipped, and what a refusal or an unreachable
// server says (skipped when no Python with pyftpdlib is installed). Against a silent stand-in that
// takes the connection and never answers: the scan runs behind a progress window, the page returns
// at once, Cancel ends it and a closed page gets no late result.
#include "serverpagetest.h"

#include "console/progressrunner.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "server/pbxserverphone.h"
#include "server/serverids.h"

#include <QDeadlineTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTcpServer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QtEndian>

namespace {

const QString kFtpUser = QStringLiteral("fw");
const QString kFtpPassword = QStringLiteral("fw-pass-7");

QString PythonWithFtpServer()
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) return python;
    }
    return {};
}

// 4096 bytes with the model at 32 (after a zero value at 28) or at 28.
QByteArray Firmware(const QByteArray& model, const QByteArray& version, bool at28 = false)
{
    QByteArray b(4096, 'f');
    if (at28) b.replace(28, 20, model.leftJustified(20, '\0'));
    else {
        qToLittleEndian<quint32>(0, b.data() + 28);
        b.replace(32, 16, model.leftJustified(16, '\0'));
    }
    b.replace(48, 16, version.leftJustified(16, '\0'));
    return b;
}

// The page in a sheet with the server, user and typed password; a scan started and waited for.
class FirmwarePageTest : public ServerPageTest {
protected:
    CPBXServerPhone* ShowScanPage(const QString& host, const QString& password)
    {
        FirmwareSettingsRecord r;
        r.FTPServerName = CString(host);
        r.FTPUserName = CString(kFtpUser);
        auto* page = new CPBXServerPhone;
        page->LoadFirmwareSettings(&r, &access);
        Show(page);
        Type("IDC_FIRMWARE_PASSWORD", password);
        return page;
    }
    // Starts the scan, which returns at once, and waits for its result.
    static void Scan(CPBXServerPhone* page)
    {
        page->OnScan();
        ASSERT_TRUE(page->ScanRunner()) << "the scan runs behind a progress window";
        ASSERT_TRUE(QTest::qWaitFor([page] { return !page->ScanRunner(); }, 60000)) << "the scan did not end";
    }
};

class FirmwareScanTest : public FirmwarePageTest {
protected:
    void SetUp() override
    {
        FirmwarePageTest::SetUp();
        const QString python = PythonWithFtpServer();
        if (python.isEmpty()) GTEST_SKIP() << "no Python with pyftpdlib: the FTP scan is not tested";
        ASSERT_TRUE(ftpRoot.isValid());
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        server.start(python, {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("-p"), QString::number(port), QStringLiteral("-d"), ftpRoot.path(),
                              QStringLiteral("-u"), kFtpUser, QStringLiteral("-P"), kFtpPassword});
        ASSERT_TRUE(server.waitForStarted());
        bool up = false;
        // However long a busy machine takes to start the server.
        for (QDeadlineTimer deadline(60000); !up && !deadline.hasExpired();) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            up = s.waitForConnected(100);
            if (!up) QThread::msleep(50);
        }
        ASSERT_TRUE(up) << "the FTP server did not start";
    }
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
        FirmwarePageTest::TearDown();
    }
    void Put(const QString& name, const QByteArray& content)
    {
        QFile f(QDir(ftpRoot.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    QTemporaryDir ftpRoot;
    QProcess server;
    quint16 port = 0;
};

TEST_F(FirmwareScanTest, ScanFillsTheRowsAndNamesTheFilesItSkipped)
{
    Put(QStringLiteral("kd10.bin"), Firmware("KD10 desk", "2.1.0.305"));
    Put(QStringLiteral("kd21-old.bin"), Firmware("KD21-phone", "1.0", true));
    Put(QStringLiteral("kd21-new.bin"), Firmware("KD21-phone", "1.5.2", true));
    Put(QStringLiteral("combo.bin"), Firmware("KD21 KD22", "3.0"));
    Put(QStringLiteral("readme.TXT"), Firmware("KD30", "9.9"));
    Put(QStringLiteral("tiny.bin"), Firmware("KD42", "1.0").left(64));
    Put(QStringLiteral("other.bin"), Firmware("nothing known", "1.0"));
    QDir(ftpRoot.path()).mkdir(QStringLiteral("sub.bin"));
    // Listed but not readable: a link to a file that is not there.
    ASSERT_TRUE(QFile::link(QDir(ftpRoot.path()).filePath(QString(80, u'x')), QDir(ftpRoot.path()).filePath(QStringLiteral("broken.bin"))));

    CPBXServerPhone* page = ShowScanPage(Host(), kFtpPassword);
    Scan(page);
    CGridCtrl& grid = page->Grid();
    EXPECT_EQ(grid.GetItemText(1, 1).q(), QStringLiteral("kd10.bin"));
    EXPECT_EQ(grid.GetItemText(1, 2).q(), QStringLiteral("2.1.0"));
    EXPECT_TRUE(grid.GetCheck(1, 3));
    // Two files for type 2: the combo offers both, the last found is shown; choosing the other
    // fills in its version.
    const QStringList type2 = grid.GetComboOptions(2, 1);
    EXPECT_EQ(type2.size(), 2) << type2.join(u',').toStdString();
    EXPECT_EQ(grid.GetItemText(2, 2).q(), type2.last() == QStringLiteral("kd21-new.bin") ? QStringLiteral("1.5.2") : QStringLiteral("1.0"));
    EXPECT_EQ(grid.GetItemText(3, 1).q(), QStringLiteral("combo.bin")) << "the later type wins";
    EXPECT_TRUE(grid.GetItemText(4, 1).IsEmpty()) << "readme.TXT is a note";
    EXPECT_TRUE(grid.GetItemText(5, 1).IsEmpty()) << "64 bytes carry no header";
    EXPECT_FALSE(grid.GetCheck(5, 3));
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("broken.bin")));

    grid.SetItemText(2, 1, CString(type2.first()));
    NM_GRIDVIEW nm{};
    nm.hdr.code = GVN_ENDLABELEDIT;
    nm.hdr.idFrom = IDC_FIRMWARE_GRID;
    nm.iRow = 2;
    nm.iColumn = 1;
    page->SendMessage(WM_NOTIFY, IDC_FIRMWARE_GRID, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(grid.GetItemText(2, 2).q(), type2.first() == QStringLiteral("kd21-new.bin") ? QStringLiteral("1.5.2") : QStringLiteral("1.0"));

    // What the page hands over: every type, ticked rows with file and version, the typed password.
    FirmwareSettingsRecord out;
    ASSERT_TRUE(page->SaveFirmwareSettings(&out));
    EXPECT_EQ(out.FTPPassword.q(), kFtpPassword);
    ASSERT_EQ(out.Firmware.size(), 12u);
    EXPECT_EQ(out.Firmware.front().FirmwareFile.q(), QStringLiteral("kd10.bin"));
    EXPECT_EQ(out.Firmware.back().FirmwareFile.q(), QStringLiteral(" ")) << "an unticked empty row keeps a blank";
}

TEST_F(FirmwareScanTest, ARefusedLogOnAndAnUnreachableServerSayWhy)
{
    Put(QStringLiteral("kd10.bin"), Firmware("KD10 desk", "2.1"));
    CPBXServerPhone* page = ShowScanPage(Host(), QStringLiteral("wrong"));
    Scan(page);
    ASSERT_EQ(boxes.size(), 1);
    const QString refused = LoadText(IDS_FIRMWARE_REFUSED).q().section(u'%', 0, 0);
    EXPECT_TRUE(boxes[0].startsWith(refused)) << boxes[0].toStdString();
    EXPECT_TRUE(page->Grid().GetItemText(1, 1).IsEmpty());

    boxes.clear();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 nobody = closed.serverPort();
    closed.close();
    page = ShowScanPage(QStringLiteral("127.0.0.1:%1").arg(nobody), kFtpPassword);
    Scan(page);
    ASSERT_EQ(boxes.size(), 1);
    const QString unreachable = LoadText(IDS_FIRMWARE_FTP_FAILED).q().section(u'(', 0, 0);
    EXPECT_TRUE(boxes[0].startsWith(unreachable)) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("error 7"))) << "libcurl's code";
}

// A stand-in FTP server that takes the connection and never says a word: without a cancel, libcurl
// would wait for its greeting until its own time-out.
class SilentFtpTest : public FirmwarePageTest {
protected:
    void SetUp() override
    {
        FirmwarePageTest::SetUp();
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()); }
    // The console keeps answering while the worker connects: the stand-in sees the connection.
    bool Connected() { return QTest::qWaitFor([this] { return silent.hasPendingConnections(); }, 10000); }

    QTcpServer silent;
};

TEST_F(SilentFtpTest, TheScanReturnsAtOnceAndCancelEndsItLeavingTheGrid)
{
    CPBXServerPhone* page = ShowScanPage(Host(), kFtpPassword);
    page->Grid().SetItemText(1, 1, L"kept.bin");
    page->OnScan();
    CProgressRunner* runner = page->ScanRunner();
    ASSERT_TRUE(runner) << "the scan runs on a worker";
    ASSERT_TRUE(runner->Window());
    EXPECT_TRUE(runner->Window()->isVisible());
    ASSERT_TRUE(Connected());
    page->OnScan();
    EXPECT_EQ(page->ScanRunner(), runner) << "one scan at a time";

    auto* cancel = runner->Window()->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    cancel->click();
    // Well before libcurl's own time-out.
    ASSERT_TRUE(QTest::qWaitFor([page] { return !page->ScanRunner(); }, 10000)) << "cancel did not end the scan";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(page->Grid().GetItemText(1, 1).q(), QStringLiteral("kept.bin"));
}

TEST_F(SilentFtpTest, AClosedPageGetsNoLateResult)
{
    CPBXServerPhone* page = ShowScanPage(Host(), kFtpPassword);
    page->OnScan();
    QPointer<CProgressRunner> runner = page->ScanRunner();
    ASSERT_TRUE(runner);
    QPointer<QProgressDialog> window = runner->Window();
    ASSERT_TRUE(Connected());
    // Closing the sheet takes the page's window and with it the scan, which breaks off at once.
    sheet->DestroyWindow();
    sheet.reset();
    EXPECT_FALSE(runner);
    EXPECT_FALSE(window);
    // Nothing the worker had under way arrives later.
    QTest::qWait(300);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

} // namespace
