// The console's own sheets and wizards, opened from their nodes on a store filled as an office
// fills it (long names, many numbers and routing records), on the smallest screen the console is
// used on: every tab of every sheet and every page of every wizard keeps its window, frame and
// all, on the screen, and shows its labels and buttons whole.
#include "sheetwalk.h"

#include "cuttext.h"
#include "directory/scopepanenumbermappings.h"

#include <QFile>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace sheetwalk;

namespace {

// Names as long as an administrator types them: a location, a department, a provider's account.
QString Long(const QString& start)
{
    return start + QStringLiteral(" – Hauptverwaltung Nord, Gebäude C, 3. Etage");
}

// What of the window does not fit the screen: its size with the frame, its place, cut texts.
QStringList Misfits(const QWidget* window)
{
    QStringList out;
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (window->width() + kWindowFrame.width() > screen.width() || window->height() + kWindowFrame.height() > screen.height())
        out << QStringLiteral("the window is %1 x %2").arg(window->width()).arg(window->height());
    else if (!screen.contains(frame))
        out << QStringLiteral("the window stands at %1,%2 (%3 x %4), off the screen").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    return out + CutTexts(window);
}

// What the pages and wizards asked the resource library for and it does not hold (it says so as a
// warning): a control whose text id is wrong.
QStringList missingResources;
QtMessageHandler passOn = nullptr;

void CollectMissingResources(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("is not in the resource library"))) missingResources << message;
    if (passOn) passOn(type, context, message);
}

class SheetsFit : public ::testing::Test, protected SheetWalkFixture {
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance())
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUADREL_SOURCE_DIR "/tests/console/servernode/smallestscreen.json");
    }
    void SetUp() override
    {
        missingResources.clear();
        passOn = qInstallMessageHandler(CollectMissingResources);
        SetUpWalk(StoreFixture::SQLite);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
        CAccessCDS& a = *consoles[0].node->GetAccessCDS();
        // Many of each kind with long names, what the store holds from its creation renamed so.
        fixture->Scalar(QStringLiteral("UPDATE \"groups\" SET \"Name\" = \"Name\" || ?"), {Long(QString())});
        for (int i = 1; i <= 3; ++i) {
            LocationRecord l;
            a.InitLocationRecord(&l);
            // First in the list of locations, where the sheet kinds find their trunk groups.
            l.Name = CString(Long(QStringLiteral("Aachen %1").arg(i)));
            l.Description = l.Name;
            l.CountryCode = L"49";
            l.AreaCode = L"30";
            ASSERT_TRUE(a.AddLocation(&l)) << a.GetLastErrorText().q().toStdString();
            for (const char* table : {"access_profiles", "feature_profiles"})
                fixture->Scalar(QStringLiteral("INSERT INTO \"%1\" (\"Name\") VALUES (?)").arg(QLatin1String(table)), {Long(QStringLiteral("Profil %1").arg(i))});
        }
        // Numbers beyond the few the server's range holds.
        fixture->Scalar(QStringLiteral("UPDATE \"global_config\" SET \"NumberRangeEnd\" = '3999'"));
        for (int i = 0; i < 60; ++i)
            fixture->Scalar(QStringLiteral("INSERT INTO \"internal_numbers\" (\"Number\", \"GroupID\") SELECT ?, MIN(\"GroupID\") FROM \"groups\""),
                            {QString::number(3000 + i)});
        for (int i = 1; i <= 4; ++i) {
            NewUserRecord r;
            const CString name(QStringLiteral("Maximiliane Oberhauser-Schwarzenberg %1").arg(i));
            r.Name = r.Comment = const_cast<wchar_t*>(name.GetString());
            r.LocationID = fixture->Scalar(QStringLiteral("SELECT MIN(\"LocationID\") FROM \"locations\"")).toInt();
            const CString number(QString::number(3100 + i)); // the record holds a pointer: kept alive here
            r.InternalNumber = number.GetString();
            UserListRecord* row = nullptr;
            ASSERT_EQ(a.CreateUser(&r, &row), 0) << a.GetLastErrorText().q().toStdString();
            a.FreeUserRecord(row);
        }
        for (int i = 1; i <= 5; ++i) {
            PhonebookRecord p;
            const std::wstring name = QStringLiteral("Stadtwerke Potsdam Kundendienst %1").arg(i).toStdWString();
            const std::wstring number = QStringLiteral("+49 331 6613%1").arg(i).toStdWString();
            p.Name = const_cast<wchar_t*>(name.c_str());
            p.Number = const_cast<wchar_t*>(number.c_str());
            p.Description = p.Name;
            ASSERT_EQ(a.AddPhonebookEntry(&p), S_OK) << a.GetLastErrorText().q().toStdString();
        }
        // Every sheet kind's own objects, then many routing records with long descriptions on every trunk group.
        for (const SheetKind& kind : AllSheets())
            if (kind.prepare) kind.prepare(a, *fixture);
        ASSERT_FALSE(HasFailure());
        // And long names for what the sheet kinds open where they find it by its key or place.
        for (const auto& [table, column] : {std::pair{"users", "Name"}, std::pair{"ports", "Name"}, std::pair{"routed_numbers", "Description"},
                                            std::pair{"phonebook_entries", "Name"}, std::pair{"fax_channels", "Name"},
                                            std::pair{"feature_profiles", "DisplayName"}})
            fixture->Scalar(QStringLiteral("UPDATE \"%1\" SET \"%2\" = \"%2\" || ?").arg(QLatin1String(table), QLatin1String(column)), {Long(QString())});
        // Every group's members: the long-named users.
        fixture->Scalar(QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\") SELECT g.\"GroupID\", u.\"UserID\" "
                                       "FROM \"groups\" g, \"users\" u WHERE u.\"Name\" LIKE 'Maximiliane%' AND NOT EXISTS (SELECT 1 FROM "
                                       "\"group_members\" m WHERE m.\"GroupID\" = g.\"GroupID\" AND m.\"UserID\" = u.\"UserID\")"));
        std::vector<int> bundles;
        {
            QSqlQuery groups(fixture->RawSession()->Db());
            groups.exec(QStringLiteral("SELECT \"PortBundleID\" FROM \"port_bundles\""));
            while (groups.next()) bundles.push_back(groups.value(0).toInt());
        }
        fixture->Scalar(QStringLiteral("UPDATE \"port_bundles\" SET \"Description\" = ?"), {Long(QStringLiteral("Amtsleitungen"))});
        for (const int bundle : bundles)
            for (int i = 0; i < 12; ++i) {
                RoutingRecord r;
                InitRoutingRecord(&r);
                r.Description = CString(Long(QStringLiteral("Mobilfunk Ausland %1").arg(i)));
                r.NumberFilter = CString(QStringLiteral("00%1%2*").arg(bundle).arg(i));
                ASSERT_TRUE(a.AddRoutingRecord(&r, bundle)) << a.GetLastErrorText().q().toStdString();
            }
        for (Console& c : consoles) c.Reconnect();
    }
    void TearDown() override
    {
        TearDownWalk();
        qInstallMessageHandler(passOn);
        EXPECT_TRUE(missingResources.isEmpty()) << missingResources.join(u'\n').toStdString();
    }

    // Notes what of the window does not fit, named by `where`.
    void Check(const QWidget* window, const QString& where)
    {
        QApplication::processEvents();
        for (const QString& why : Misfits(window)) misfits << where + QStringLiteral(": ") + why;
    }
    // Every tab of the sheet in turn.
    void CheckTabs(CPropertySheet& sheet, const QString& where)
    {
        const auto* tabs = sheet.GetWidget()->findChild<QTabBar*>();
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            sheet.SetActivePage(i);
            Check(sheet.GetWidget(), where + QStringLiteral(", tab ") + (tabs ? tabs->tabText(i).remove(u'&') : QString::number(i)));
        }
    }

    // Runs the wizard `open` opens, page by page: each page is checked, its empty texts filled
    // (`fill` first, for what the wizard asks specially), then Next, until Finish is the next step.
    // Whether the wizard was walked to its last page.
    bool WalkWizard(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& fill = {},
                    bool finish = false)
    {
        bool last = false;
        const auto walk = [&](QWidget* window) {
            auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(window));
            if (!sheet) return;
            // A wizard shown as a sheet (a new routing record): its tabs.
            if (!sheet->IsWizard()) {
                CheckTabs(*sheet, name);
                last = true;
                return;
            }
            for (int step = 0; step < 30; ++step) {
                const int page = sheet->GetActiveIndex();
                Check(window, QStringLiteral("%1, page %2 (%3)").arg(name).arg(page + 1).arg(sheet->GetActivePage()->GetTemplateId()));
                if (fill) fill(window);
                FillEmpty(window);
                auto* next = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZNEXT));
                if (!next || !next->isVisible() || !next->isEnabled()) {
                    last = true;
                    break;
                }
                next->click();
                qmfc::ProcessPending();
                if (sheet->GetActiveIndex() == page) {
                    QStringList said{Boxes()};
                    for (const auto& box : consoles[0].console.boxes) said << box.text;
                    misfits << QStringLiteral("%1: Next did not leave page %2 (%3): %4").arg(name).arg(page + 1).arg(sheet->GetActivePage()->GetTemplateId()).arg(said.join(u' '));
                    return;
                }
            }
            if (finish)
                if (auto* done = qobject_cast<QAbstractButton*>(qmfc::FindControl(window, ID_WIZFINISH)); done && done->isEnabled()) {
                    done->click();
                    qmfc::ProcessPending();
                }
        };
        onWizard = walk;
        onSheet = [&](CPropertySheet& sheet) { walk(sheet.GetWidget()); };
        boxes.clear();
        consoles[0].console.boxes.clear();
        open();
        QApplication::processEvents();
        onWizard = nullptr;
        onSheet = nullptr;
        if (!last) misfits << name + QStringLiteral(": not walked to its last page");
        return last;
    }
    // The empty texts of the page shown, given what such a field takes: a long name where a name
    // goes, an address, a password, else digits.
    void FillEmpty(QWidget* window)
    {
        // A number page offers the next free number.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->objectName().toUpper().remove(u'_').endsWith(QLatin1String("NEXTFREE")) && b->isVisible() && b->isEnabled()) b->click();
        qmfc::ProcessPending();
        int n = 0;
        for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
            const QWidget* owner = e->parentWidget();
            if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !e->text().isEmpty() || qobject_cast<const QAbstractSpinBox*>(owner) ||
                qobject_cast<const QComboBox*>(owner) || qobject_cast<const QmfcIPAddress*>(owner))
                continue;
            const QString id = e->objectName().toUpper();
            const auto has = [&id](std::initializer_list<const char*> parts) {
                return std::any_of(parts.begin(), parts.end(), [&id](const char* p) { return id.contains(QLatin1String(p)); });
            };
            QString text = QString::number(3200 + n++);
            if (e->echoMode() != QLineEdit::Normal)
                text = QStringLiteral("pw-31415");
            else if (has({"PATH"}))
                text = csv;
            else if (has({"PREFIX"}))
                text = QStringLiteral("7");
            else if (has({"UNDELIVERABLE"}))
                text = QStringLiteral("3000");
            else if (has({"MAIL"}))
                text = QStringLiteral("office@example.com");
            else if (has({"SIP"}))
                text = QStringLiteral("4930%1").arg(n);
            else if (has({"NAME", "DESCRIPTION", "STATION", "COMMENT"}))
                text = Long(QStringLiteral("Neu %1").arg(n));
            else if (has({"DOMAIN", "PROXY", "REGISTRAR", "STUN", "REALM", "HOST"}))
                text = QStringLiteral("sip.example.net");
            e->setText(text);
        }
        qmfc::ProcessPending();
    }
    // Runs a node's command.
    static std::function<void()> Command(CFolder* node, UINT command)
    {
        return [=] {
            ASSERT_TRUE(node) << command;
            node->OnCommand(0, command, nullptr);
        };
    }
    // Presses the button of the user's sheet that opens a wizard.
    std::function<void()> UserButton(int button)
    {
        return [=, this] {
            Console& c = consoles[0];
            const SheetKind& kind = *SheetNamed("user");
            CFolder* node = kind.node(*c.node);
            ASSERT_TRUE(c.Open(node, kind.resultItem(node, *fixture)));
            for (int page = 0; page < c.sheet->GetPageCount(); ++page)
                if (c.Control(page, button)) {
                    c.sheet->SetActivePage(page);
                    QApplication::processEvents();
                    EXPECT_TRUE(c.Press(page, button)) << button;
                    break;
                }
            c.Close();
        };
    }

    QStringList misfits;
    QString csv;
};

TEST_F(SheetsFit, EverySheetKeepsEveryTabOnTheScreenWithItsTextsWhole)
{
    Console& c = consoles[0];
    for (const SheetKind& kind : AllSheets()) {
        const QString what = QString::fromLatin1(kind.what);
        CFolder* node = kind.node(*c.node);
        const LPARAM item = kind.resultItem ? kind.resultItem(node, *fixture) : 0;
        // Against the screen's right edge, as a sheet opened there stands: widened by a tab, it stays on the screen.
        const auto atTheRight = [](QWidget* window) {
            QApplication::processEvents();
            const QRect screen = window->screen()->availableGeometry();
            window->move(screen.right() + 1 - window->frameGeometry().width(), screen.top());
        };
        if (!c.Open(node, item, atTheRight)) {
            misfits << what + QStringLiteral(": the sheet did not open");
            continue;
        }
        CheckTabs(*c.sheet, what);
        for (const SubSheet& sub : kind.subSheets) {
            onSheet = [&](CPropertySheet& sheet) { CheckTabs(sheet, QStringLiteral("%1, the sheet of button %2").arg(what).arg(sub.button)); };
            if (!c.Press(sub.page, sub.button)) misfits << QStringLiteral("%1: button %2 opened nothing").arg(what).arg(sub.button);
            onSheet = nullptr;
        }
        c.Close();
    }
    EXPECT_TRUE(misfits.isEmpty()) << misfits.join(u'\n').toStdString();
}

TEST_F(SheetsFit, EveryWizardKeepsEveryPageOnTheScreenWithItsTextsWhole)
{
    QTemporaryDir dir;
    csv = dir.filePath(QStringLiteral("phonebook.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 40; ++i) file.write(QStringLiteral("%1;+49 30 555%2\n").arg(Long(QStringLiteral("Lieferant %1").arg(i))).arg(i).toUtf8());
    }
    CPBXServer& s = *consoles[0].node;
    WalkWizard(QStringLiteral("New User"), Command(ChildOf<CUserFolder>(&s), userids::ID_NEW_USER));
    WalkWizard(QStringLiteral("Export User List"), Command(ChildOf<CUserFolder>(&s), userids::ID_EXPORT_USER_LIST));
    WalkWizard(QStringLiteral("New Group"), Command(ChildOf<CScopePaneUserGroups>(&s), IDS_GROUP_NEW));
    WalkWizard(QStringLiteral("New Location"), Command(ChildOf<CScopePaneLocations>(&s), IDS_NEW_LOCATION));
    WalkWizard(QStringLiteral("New Feature Profile"), Command(ChildOf<CScopePaneFeaturesProfiles>(&s), IDS_FEATURE_PROFILE_NEW));
    WalkWizard(QStringLiteral("New Rights Profile"), Command(ChildOf<CScopePaneRightProfiles>(&s), IDS_RIGHTS_PROFILE_NEW));
    WalkWizard(QStringLiteral("New Routing Record"), Command(ChildOf<CScopePaneRoutingTable>(&s), ID_NEW_ROUTING_RECORD));
    WalkWizard(QStringLiteral("New Fax Channels"), Command(ChildOf<CScopePaneFaxChannels>(ChildOf<CScopePaneFax>(&s)), IDS_FAX_NEW_CHANNELS));
    WalkWizard(QStringLiteral("New Number Mapping"), Command(ChildOf<CScopePaneNumberMappings>(&s), IDS_NM_NEW_MAPPING));
    WalkWizard(QStringLiteral("New Number Range"), Command(ChildOf<CScopePaneNumberMappings>(&s), IDS_NM_NEW_RANGE));
    WalkWizard(QStringLiteral("New Phonebook Entry"), Command(ChildOf<CPhonebookFolder>(&s), IDS_PHONEBOOK_NEW_ENTRY));
    WalkWizard(QStringLiteral("Import Phonebook"), Command(ChildOf<CPhonebookFolder>(&s), IDS_PHONEBOOK_IMPORT));
    WalkWizard(QStringLiteral("Export Phonebook"), Command(ChildOf<CPhonebookFolder>(&s), IDS_PHONEBOOK_EXPORT));
    // A trunk group of each kind the wizard offers.
    CFolder* groups = ChildOf<CScopePaneTrunkGroups>(&s);
    for (int kind = 0; kind < 8; ++kind) {
        bool offered = true;
        const auto choose = [&](QWidget* window) {
            for (QComboBox* box : window->findChildren<QComboBox*>())
                if (qmfc::ControlId(box) == IDC_TGW_KIND && box->isVisible() && box->currentIndex() != kind) {
                    offered = kind < box->count();
                    if (!offered) return;
                    box->setCurrentIndex(kind);
                    emit box->activated(kind);
                    qmfc::ProcessPending();
                }
        };
        const QString name = QStringLiteral("New Trunk Group, kind %1").arg(kind);
        const QStringList before = misfits;
        WalkWizard(name, Command(groups, ID_NEW_TRUNK_GROUP), choose);
        if (!offered) {
            misfits = before;
            break;
        }
    }
    // A trunk of every trunk group: each kind's pages.
    CFolder* locations = ChildOf<CScopePaneLocations>(&s);
    locations->CreateChildren();
    const CFolderChildList places = locations->GetChildList();
    for (int p = 0; p < places.GetCount(); ++p) {
        auto* kinds = ChildOf<CScopePaneTrunkGroups>(places.GetAt(p));
        if (!kinds) continue;
        kinds->CreateChildren();
        const CFolderChildList list = kinds->GetChildList();
        for (int i = 0; i < list.GetCount(); ++i) {
            LPCWSTR shown = nullptr;
            list.GetAt(i)->GetDisplayName(&shown);
            WalkWizard(QStringLiteral("New Trunk of %1").arg(QString::fromWCharArray(shown)), Command(list.GetAt(i), ID_NEW_TRUNK));
        }
    }
    // The manager/secretary pair set up to its end, then dissolved.
    WalkWizard(QStringLiteral("Manager/Secretary setup"), UserButton(userids::IDC_MGR_ADD_SECRETARY), {}, true);
    for (Console& c : consoles) c.Reconnect();
    // The pair as the user's sheet shows it.
    {
        Console& c = consoles[0];
        const SheetKind& user = *SheetNamed("user");
        CFolder* users = user.node(*c.node);
        ASSERT_TRUE(c.Open(users, user.resultItem(users, *fixture)));
        CheckTabs(*c.sheet, QStringLiteral("user of a pair"));
        c.Close();
    }
    WalkWizard(QStringLiteral("Manager/Secretary removal"), UserButton(userids::IDC_MGR_REMOVE_SECRETARY));
    EXPECT_TRUE(misfits.isEmpty()) << misfits.join(u'\n').toStdString();
}

} // namespace
