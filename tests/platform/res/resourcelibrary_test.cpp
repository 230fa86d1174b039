// The resource library loader: version record, strings, forms, bitmaps; missing ids name the id.
#include "platform/mfc/cstring.h"
#include "platform/res/resourcelibrary.h"

#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Each test opens the sample library afresh, asks it for entries by name or numeric id, and checks
// hits as well as misses. A miss answers false, an empty value or a null image, and the tests of
// strings, forms, bitmaps and icons also expect LastError to name the kind and the id. CString
// finds its library through a process-wide current one, so a test that uses it has to set that
// first.
class ResourceLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps references to argc and argv, so these must live as long as the
        // application does; the pixmaps in these tests need that application.
        static int argc = 1;
        static char name[] = "qres-test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    void SetUp() override
    {
        QString error;
        m_lib = CResourceLibrary::Open(QStringLiteral(QUADREL_SAMPLE_RES), &error);
        // A fatal failure here makes gtest skip the test body, so the tests can use m_lib without
        // a null check.
        ASSERT_NE(m_lib, nullptr) << error.toStdString();
    }
    // Runs before the fixture's m_lib is destroyed, even when an ASSERT ends a test early, so the
    // current library never outlives its owner.
    void TearDown() override { CResourceLibrary::SetCurrent(nullptr); }
    std::unique_ptr<CResourceLibrary> m_lib;
};

TEST_F(ResourceLibraryTest, AnswersTheVersionRecord)
{
    QString value;
    EXPECT_TRUE(m_lib->VersionValue(QStringLiteral("ResourceID"), &value));
    EXPECT_EQ(value, QStringLiteral("7.0.0.4"));
    EXPECT_TRUE(m_lib->VersionValue(QStringLiteral("ProductVersion"), &value));
    EXPECT_EQ(value, QStringLiteral("1.0"));
    EXPECT_FALSE(m_lib->VersionValue(QStringLiteral("LegalCopyright"), &value));
}

TEST_F(ResourceLibraryTest, LoadsStringsWithTheirEscapes)
{
    QString text;
    EXPECT_TRUE(m_lib->LoadString(5001, &text));
    EXPECT_EQ(text, QStringLiteral("Sample properties"));
    EXPECT_TRUE(m_lib->LoadString(5009, &text));
    EXPECT_EQ(text, QStringLiteral("Line one\nLine two\twith a tab"));
    EXPECT_FALSE(m_lib->LoadString(4711, &text));
    // The text still held the value of 5009, so this shows that a failed load empties it.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(m_lib->LastError().contains(QStringLiteral("string 4711"))) << m_lib->LastError().toStdString();
}

TEST_F(ResourceLibraryTest, LoadsTextsBeyondAsciiAndSkipsBlankLinesOfAnyScript)
{
    // The sample table has a line of no-break spaces before this text: a blank line, not a text
    // without an id (the library would not open).
    QString text;
    EXPECT_TRUE(m_lib->LoadString(5011, &text));
    EXPECT_EQ(text, QStringLiteral("Größe Ä\tÜbersicht"));
    EXPECT_TRUE(m_lib->HasString(5011));
    EXPECT_FALSE(m_lib->HasString(4711));
}

TEST_F(ResourceLibraryTest, CStringLoadsFromTheCurrentLibrary)
{
    CResourceLibrary::SetCurrent(m_lib.get());
    EXPECT_EQ(AfxGetResourceHandle(), m_lib->Handle());
    CString s;
    EXPECT_TRUE(s.LoadString(5004));
    EXPECT_EQ(s, L"New item wizard");
    CString formatted;
    formatted.FormatMessage(5010, L"Save it");
    EXPECT_EQ(formatted, L"Question Save it?\tSave\tDiscard");
    EXPECT_FALSE(s.LoadString(4711));
    CResourceLibrary::SetCurrent(nullptr);
    // 5004 loaded above, so this failure comes from the missing current library and not from the
    // id.
    EXPECT_FALSE(s.LoadString(5004));
}

TEST_F(ResourceLibraryTest, FormsBitmapsAndIconsByTypeAndId)
{
    EXPECT_TRUE(m_lib->HasForm(101));
    const QByteArray form = m_lib->FormData(101);
    EXPECT_TRUE(form.contains("controlId"));
    EXPECT_TRUE(form.contains("IDC_NAME"));
    EXPECT_TRUE(m_lib->FormData(5001).isEmpty()); // a string id is no form
    EXPECT_TRUE(m_lib->LastError().contains(QStringLiteral("dialog form 5001")));
    const QPixmap watermark = m_lib->LoadBitmap(610);
    EXPECT_EQ(watermark.size(), QSize(164, 314));
    // Bitmaps are read at start: no image format plugin is loaded for them.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Without this stop an unreadable file would give empty data, and the check for plugins below
    // would pass without having looked at anything.
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
    EXPECT_TRUE(m_lib->LoadBitmap(611).isNull());
    EXPECT_TRUE(m_lib->LastError().contains(QStringLiteral("bitmap 611")));
    EXPECT_TRUE(m_lib->LoadIcon(612).isNull());
    EXPECT_TRUE(m_lib->LastError().contains(QStringLiteral("icon 612")));
}

TEST(ResourceLibraryOpen, MissingFileIsAnError)
{
    QString error;
    EXPECT_EQ(CResourceLibrary::Open(QStringLiteral("/nonexistent/libquadrel_res.so"), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/libquadrel_res.so")));
}

} // namespace
