// The devices page: the version text of a device read by its kind, and the rows sorted by a
// header click, a second click restoring the ascending order.
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/res/resourcelibrary.h"
#include "fakeconsole.h"
#include "store/storeids.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropertiesinfo.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The text the installed test strings give for an ID, so expectations can name a string without
// its wording.
QString S(UINT id)
{
    return QStringLiteral("S%1").arg(id);
}

UserDeviceRecord Device(int kind, const QString& version, BYTE ctiMaster = 0, const QString& mac = {})
{
    UserDeviceRecord d;
    d.DeviceType = kind;
    d.Version = CString(version);
    d.IPAddress = L"10.0.0.7";
    d.MACAddress = CString(mac);
    d.CTIMaster = ctiMaster;
    return d;
}

TEST(UserInfoPage, VersionTextsAreReadByKind)
{
    InstallTestStrings();
    // A client text is split at semicolons and its first part at the blank. "Client.exe
    // 7.0;Linux;;;de;00-11;x" fills name and version, puts Linux in column 7, de in 2, 00-11 in 6
    // and x in 5. A second name and version, when given, replace the first pair.
    const struct {
        UserDeviceRecord device;
        QStringList texts; // columns 0 to 7
    } cases[] = {
        // A client program: name, then version; system; second name and version; language; MAC; details.
        {Device(1, QStringLiteral("Client.exe 7.0;Linux;;;de;00-11;x"), 1),
         {"Client.exe", "7.0", "de", S(IDS_USER_UNLOCKED), "10.0.0.7", "x", "00-11", "Linux"}},
        {Device(1, QStringLiteral("Client.exe 7.0;Linux;Softphone;2.1")),
         {"Softphone", "2.1", "", "", "10.0.0.7", "", "", "Linux"}},
        {Device(1, QStringLiteral("NoBlankAtAll")), {"NoBlankAtAll", "", "", "", "10.0.0.7", "", "", ""}},
        // Whatever its kind, a text of the client program is read as one.
        {Device(4, QStringLiteral("LintraTS.exe 6.5")), {"LintraTS.exe", "6.5", "", "", "10.0.0.7", "", "", ""}},
        {Device(2, QStringLiteral("KB20 V3.1;x")), {"KB20", "3.1", "", "", "10.0.0.7", "", "", ""}},
        {Device(2, QStringLiteral("Pocket 1.0")), {S(IDS_DEVICE_MOBILE_UNKNOWN), "", "", "", "10.0.0.7", "", "", ""}},
        {Device(3, QStringLiteral("#kd20#2.04#"), 0, QStringLiteral("00-0A")),
         {S(IDS_PHONE_KD20), "2.04", "", "", "10.0.0.7", "", "00-0A", ""}},
        {Device(3, QStringLiteral("#ZZ99#1.0#")), {"ZZ99", "1.0", "", "", "10.0.0.7", "", "", ""}},
        // As the store and the users list have it: no "#" behind the version.
        {Device(3, QStringLiteral("x#KD20#v2.1")), {S(IDS_PHONE_KD20), "v2.1", "", "", "10.0.0.7", "", "", ""}},
        {Device(4, QStringLiteral("browser")), {S(IDS_DEVICE_WEB_CLIENT), "", "", "", "10.0.0.7", "", "", ""}},
        {Device(5, QString()), {S(IDS_DEVICE_SIP_UNKNOWN), "", "", "", "10.0.0.7", "", "", ""}},
        {Device(9, QStringLiteral("x")), {S(IDS_DEVICE_UNKNOWN), "", "", "", "10.0.0.7", "", "", ""}},
    };
    for (const auto& c : cases) {
        const auto row = CUserPropertiesInfo::DeviceRow(c.device);
        QStringList texts;
        for (const CString& t : row.texts) texts << t.q();
        EXPECT_EQ(texts, c.texts) << c.device.Version.q().toStdString();
    }
}

TEST(UserInfoPage, AHeaderClickedTwiceSortsAscendingAgain)
{
    EnsureTestApplication();
    InstallTestStrings();
    auto library = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so"));
    ASSERT_TRUE(library);
    // The page takes its dialog from the current library, so this must come before Create(). At
    // the end the sheet is destroyed and the current library cleared before the library object
    // goes.
    CResourceLibrary::SetCurrent(library.get());
    CUserData user;
    // Names and versions are ordered differently: by name the versions read 3, 1, 2. A sort by the
    // wrong column would therefore show.
    user.CurrentDevices = {Device(3, QStringLiteral("#b#1#")), Device(3, QStringLiteral("#C#2#")),
                           Device(3, QStringLiteral("#a#3#"))};
    CUserPropertiesInfo info;
    CUserPropertiesInfo* page = &info;
    // The page only keeps the access object.
    int access = 0;
    ASSERT_TRUE(page->Load(&user, reinterpret_cast<CAccessCDS*>(&access), nullptr));
    // A null access object is refused, and the devices loaded just before must remain, since the
    // list below shows them.
    EXPECT_FALSE(page->Load(&user, nullptr, nullptr));
    CPropertySheet sheet(L"Devices");
    sheet.AddPage(page);
    ASSERT_TRUE(sheet.Create());
    QApplication::processEvents();
    const auto column = [page](int c) {
        QStringList texts;
        for (int i = 0; i < page->List().GetItemCount(); ++i) texts << page->List().GetItemText(i, c).q();
        return texts;
    };
    EXPECT_EQ(column(0), (QStringList{"a", "b", "C"})) << "ascending by the first column, ignoring case";
    // The first click on a column other than the sorted one gives descending order, the second
    // turns it to ascending. The direction is asked for by column, as IsAscending(1) shows.
    page->SortBy(1);
    EXPECT_EQ(column(1), (QStringList{"3", "2", "1"}));
    page->SortBy(1);
    EXPECT_EQ(column(1), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(page->IsAscending(1));
    // Destroyed while its library is still current.
    sheet.DestroyWindow();
    CResourceLibrary::SetCurrent(nullptr);
}

} // namespace
