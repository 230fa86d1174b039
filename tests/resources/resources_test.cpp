// The product's resource library carries its version record and the ids the console core needs.
#include "platform/res/resourcelibrary.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Opens the library at QUADREL_RES_LIBRARY anew for each fixture test and checks it from two
// sides: a few fixed ids and version keys, and the string constants that a regular expression
// finds in the source folders. The StringTables test needs no library, because it reads the text
// tables under resources/strings and looks for an id that stands on two lines. Both scans gather
// their findings in a list and assert once at the end, so one run names every conflict it met.
class ProductResources : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps a reference to argc and the argv pointer for its whole life, so
        // these are static like the application itself and not locals of a finished call.
        static int argc = 1;
        static char name[] = "resources-test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    void SetUp() override
    {
        QString error;
        m_lib = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_LIBRARY), &error);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // m_lib without checking it.
        ASSERT_NE(m_lib, nullptr) << error.toStdString();
    }
    std::unique_ptr<CResourceLibrary> m_lib;
};

TEST_F(ProductResources, VersionRecordIsComplete)
{
    for (const char* key : {"ProductVersion", "FileVersion", "LegalCopyright", "ResourceID"}) {
        QString value;
        EXPECT_TRUE(m_lib->VersionValue(QLatin1String(key), &value)) << key;
        EXPECT_FALSE(value.isEmpty()) << key;
    }
    QString id;
    m_lib->VersionValue(QStringLiteral("ResourceID"), &id);
    EXPECT_EQ(id, QStringLiteral("7.0.0.4"));
}

TEST_F(ProductResources, CoreStringsAndBitmapsExist)
{
    QString title;
    EXPECT_TRUE(m_lib->LoadString(714, &title));
    EXPECT_TRUE(title.contains(QStringLiteral("Quadrel")));
    for (UINT id : {8365u, 8997u, 8998u, 9026u, 9110u}) {
        QString text;
        EXPECT_TRUE(m_lib->LoadString(id, &text)) << id;
        EXPECT_FALSE(text.isEmpty()) << id;
    }
    QString text;
    m_lib->LoadString(9110, &text);
    EXPECT_TRUE(text.contains(QStringLiteral("%1")));
    EXPECT_FALSE(m_lib->LoadBitmap(609).isNull());
    EXPECT_FALSE(m_lib->LoadBitmap(610).isNull());
}

// Every string id the code names (an IDS_ constant, in an ids header or beside its code) is in the library.
TEST_F(ProductResources, EveryNamedStringIdIsInTheLibrary)
{
    // Capture 1 is the name and capture 2 the value, in hex or plain digits. "constexpr UINT IDS_X
    // = 0x2CA;" gives IDS_X and 0x2CA, while a value with a suffix such as 714u does not match.
    static const QRegularExpression constant(
        QStringLiteral(R"(constexpr\s+(?:UINT|int|unsigned|DWORD)\s+(IDS_\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;)"));
    int named = 0;
    QStringList missing;
    for (const char* folder : {"apps", "clientcfg", "console", "directory", "fax", "platform", "server", "store", "trunks", "users"}) {
        QDirIterator it(QStringLiteral(QUADREL_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = constant.globalMatch(text); match.hasNext();) {
                const auto m = match.next();
                bool ok = false;
                // Base 0 reads the number by its prefix as C++ does: 0x2CA gives 714, and a
                // leading 0 means octal.
                const UINT id = m.captured(2).toUInt(&ok, 0);
                ASSERT_TRUE(ok) << m.captured(0).toStdString();
                ++named;
                if (!m_lib->LoadString(id, nullptr)) missing << QStringLiteral("%1 (%2) in %3").arg(m.captured(1)).arg(id).arg(file.fileName());
            }
        }
    }
    // Without this lower bound a moved folder or another way of writing the constants would leave
    // both results empty, and the test would pass having compared nothing.
    EXPECT_GT(named, 100); // the scan found the ids headers
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

// Subsystems share strings (a list's status line, the question after failed deletions): each id has
// one text, or the library would keep whichever table it read first.
TEST(StringTables, EveryIdIsDefinedOnce)
{
    QHash<uint, QString> first;
    QStringList twice;
    QDirIterator it(QStringLiteral(QUADREL_SOURCE_DIR "/resources/strings"), {QStringLiteral("*.txt")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        const QString name = QFileInfo(file.fileName()).fileName();
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            bool ok = false;
            // The id is the text before the first blank or tab. A line that does not begin with a
            // number is passed over.
            const uint id = line.section(QRegularExpression(QStringLiteral("[ \\t]")), 0, 0).toUInt(&ok);
            if (!ok) continue;
            // The first file stays on record, so an id defined three times gives two messages that
            // both name it. Both names are the same when one table repeats an id.
            if (first.contains(id)) twice << QStringLiteral("%1 in %2 and %3").arg(id).arg(first.value(id), name);
            else first.insert(id, name);
        }
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.join('\n').toStdString();
}

} // namespace
