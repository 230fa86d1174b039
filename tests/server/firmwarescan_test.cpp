// The firmware page's scan against a local FTP server the test starts (pyftpdlib) with files it
// writes: where models are read, which files are skipped, and what a refusal or an unreachable
// server says. Skipped when no Python with pyftpdlib is installed.
#include "serverpagetest.h"

#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "server/pbxserverphone.h"
#include "server/serverids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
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

class FirmwareScanTest : public ServerPageTest {
protected:
    void SetUp() override
    {
        ServerPageTest::SetUp();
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
        for (int i = 0; i < 100 && !up; ++i) {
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
        ServerPageTest::TearDown();
    }
    void Put(const QString& name, const QByteArray& content)
    {
        QFile f(QDir(ftpRoot.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The page in a sheet, with the server, user and typed password; message boxes are noted.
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
    page->OnScan();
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
    page->OnScan();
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
    page->OnScan();
    ASSERT_EQ(boxes.size(), 1);
    const QString unreachable = LoadText(IDS_FIRMWARE_FTP_FAILED).q().section(u'(', 0, 0);
    EXPECT_TRUE(boxes[0].startsWith(unreachable)) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("error 7"))) << "libcurl's code";
}

} // namespace
