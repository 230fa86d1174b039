// The trunk's general page over a real store: a group the store cannot read is not opened and is
// not marked changed, so nothing of it is saved with the trunk.
#include "platform/mfc/ui/modalhook.h"
#include "platform/storeclient/cmzexternaltracesource.h"
#include "../fixtures/resourcelibrarytest.h"
#include "store/accesscds.h"
#include "storefixture.h"
#include "trunks/trunkpropgeneralpage.h"

#include <QDialog>
#include <QMessageBox>

namespace {

class TrunkGeneralPageTest : public ResourceLibraryTest {
protected:
    void SetUp() override
    {
        ResourceLibraryTest::SetUp();
        ASSERT_TRUE(store.CreateAdministered(StoreFixture::SQLite, QStringLiteral("pbx1"))) << store.error().toStdString();
        ZConfigStore::CMZExternalTraceSource::SetSink([](const QString&, const QString&, const QString&) {});
        CString user;
        ASSERT_EQ(access.Connect(CString(L"pbx1"), user), 0);
    }
    void TearDown() override
    {
        ResourceLibraryTest::TearDown();
        ZConfigStore::CMZExternalTraceSource::SetSink(nullptr);
    }
    StoreFixture store;
    CAccessCDS access;
};

TEST_F(TrunkGeneralPageTest, AGroupTheStoreCannotReadStaysUnchanged)
{
    TrunkRecord record;
    record.PortBundleID = 999;
    record.PortBundleType = 2;
    record.PortBundleName = L"Gone";
    CTrunkPropGeneralPage page;
    page.LoadFromRecord(&record, L"ISDN", L"Gone", &access, FALSE);
    QStringList shown;
    qmfc::SetModalDriver([&](QWidget* w, qmfc::ModalKind) {
        shown << (qobject_cast<QMessageBox*>(w) ? qobject_cast<QMessageBox*>(w)->text() : QStringLiteral("sheet"));
        qobject_cast<QDialog*>(w)->accept();
    });
    page.OpenGroup();
    ASSERT_EQ(shown.size(), 1) << "the store's text, and no sheet";
    EXPECT_TRUE(shown[0].contains(QStringLiteral("no longer in the store"))) << shown[0].toStdString();
    EXPECT_FALSE(page.IsGroupChanged());
    EXPECT_EQ(record.PortBundleName, CString(L"Gone"));
    // Read again the next time, not taken from the failed read.
    shown.clear();
    page.OpenGroup();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(page.IsGroupChanged());
}

} // namespace
