// The change log as the pages show what the administrator did: an edit through a page, a modal
// sheet or a dialog the one-edit walk reaches no field of (a page's controls outside its binding
// table, the Add Rule dialog, the caller list's buttons), read back through the change-log node:
// each control's line reads under its label as the page's widgets show it, in the words and units
// the control showed, and no line of the entries is labelled by a text no page of the sheet shows.
// And the refusals and results those nodes word, in the console's words.
#include "sheetwalk.h"

#include "platform/mfc/ui/wnd.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "store/pagefields.h"
#include "directory/groupcallingtype.h"
#include "platform/mfc/ui/listviewwidget.h"

#include <QDir>
#include <QDialogButtonBox>
#include <QSqlRecord>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <iostream>

namespace {

using namespace sheetwalk;

// A text as a label or a choice reads in the log: without "&" and a closing ":".
QString Plain(const QString& text)
{
    QString out = text;
    out.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    out = out.simplified();
    if (out.endsWith(u':')) out.chop(1);
    return out;
}

// The group's calling type and three members, Member A to C, each at its place in the list
// (`step` apart), as SQL statements for Prepare; `usersThere`: the users are there already.
QStringList SeededMembers(int callingType, int step, bool usersThere = false)
{
    QStringList sql{QStringLiteral("UPDATE \"groups\" SET \"CallingType\" = %1 WHERE \"Name\" = 'Sales team'").arg(callingType)};
    int position = 0;
    for (const char* name : {"Member A", "Member B", "Member C"}) {
        if (!usersThere) sql << QStringLiteral("INSERT INTO \"users\" (\"Name\") VALUES ('%1')").arg(QLatin1String(name));
        sql << QStringLiteral("INSERT INTO \"group_members\" (\"GroupID\", \"UserID\", \"Position\") SELECT g.\"GroupID\", u.\"UserID\", %1 "
                              "FROM \"groups\" g, \"users\" u WHERE g.\"Name\" = 'Sales team' AND u.\"Name\" = '%2'")
                   .arg(position)
                   .arg(QLatin1String(name));
        position += step;
    }
    return sql;
}

// What the control shows as its value: a box yes or no, the chosen button's text, a line's or
// a number's text.
QString Shown(QWidget* w)
{
    if (auto* box = qobject_cast<QCheckBox*>(w)) return box->isChecked() ? QStringLiteral("yes") : QStringLiteral("no");
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        for (QRadioButton* r : RadioGroup(radio))
            if (r->isChecked()) return Plain(r->text());
        return QString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().simplified();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().simplified();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text().simplified();
    return QString();
}

// The label the page shows for the control, from its widgets.
QString Label(QWidget* w, const QString& title)
{
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return PageGroupLabelOf(radio, title);
    return PageLabelOf(w);
}

// What a control showed, before and after the edit, as the log must read it.
struct Seen {
    QString label, before, after;
};

class LogWordsTest : public ::testing::TestWithParam<StoreFixture::Backend>, protected SheetWalkFixture {
protected:
    void SetUp() override
    {
        SetUpWalk(GetParam());
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        session = fixture->RawSession();
    }
    void TearDown() override { TearDownWalk(); }

    // The store as the walk has it for that kind (the kinds before it and it prepared, then
    // `seed`), the consoles connected again; the kind's node, and its item where it has one.
    const SheetKind* Prepare(const char* what, const QStringList& seed = {})
    {
        CAccessCDS& access = *consoles[0].node->GetAccessCDS();
        const SheetKind* kind = SheetNamed(what);
        EXPECT_TRUE(kind) << what;
        if (!kind) return nullptr;
        for (const SheetKind& before : AllSheets()) {
            if (before.prepare) before.prepare(access, *fixture);
            if (&before == kind) break;
        }
        for (const QString& sql : seed) fixture->Scalar(sql);
        for (Console& c : consoles) c.Reconnect();
        return kind;
    }
    bool OpenSheet(const SheetKind& kind)
    {
        Console& c = consoles[0];
        node = kind.node(*c.node);
        if (!node) return false;
        item = kind.resultItem ? kind.resultItem(node, *fixture) : LPARAM(0);
        return c.Open(node, item);
    }
    qint64 LastLogged() { return fixture->Scalar(QStringLiteral("SELECT COALESCE(MAX(\"ID\"), 0) FROM \"change_log\"")).toLongLong(); }
    std::vector<NodeEntry> Since(qint64 from)
    {
        std::vector<NodeEntry> out;
        for (NodeEntry& e : NodeEntries(consoles[0].node.get(), *session))
            if (e.id > from) out.push_back(std::move(e));
        return out;
    }
    // The page of the sheet that holds the control of that name, made the shown one; its control.
    static QWidget* OnPage(CPropertySheet& sheet, const char* name, CBasePropertyPage** page = nullptr)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            auto* p = dynamic_cast<CBasePropertyPage*>(sheet.GetPage(i));
            QWidget* form = p ? static_cast<QWidget*>(p->GetSafeHwnd()) : nullptr;
            if (QWidget* w = form ? form->findChild<QWidget*>(QLatin1String(name)) : nullptr) {
                sheet.SetActivePage(i);
                QApplication::processEvents();
                if (page) *page = p;
                return w;
            }
        }
        return nullptr;
    }
    // Runs `act` in the modal sheet of a button of the sheet's first page, then applies there.
    bool InModal(int button, const std::function<void(CPropertySheet&)>& act)
    {
        bool saved = false, ran = false;
        onSheet = [&](CPropertySheet& sheet) {
            ran = true;
            act(sheet);
            saved = sheet.SendMessage(PSM_APPLY) != 0;
            QApplication::processEvents();
            texts += PageTexts(static_cast<QWidget*>(sheet.GetSafeHwnd()));
        };
        consoles[0].Press(0, button);
        onSheet = nullptr;
        EXPECT_TRUE(ran) << "the modal sheet of button " << button << " did not run";
        return saved;
    }
    // Each line of the entries written since `from` is labelled by a text the sheet showed; the
    // controls seen read under their labels, in the words they showed.
    void ExpectRead(qint64 from, const std::vector<Seen>& seen)
    {
        texts += PageTexts(consoles[0].Window());
        const std::vector<NodeEntry> entries = Since(from);
        ASSERT_FALSE(entries.empty()) << "nothing was logged";
        QStringList all;
        QMap<QString, QString> before, after;
        for (const NodeEntry& e : entries)
            all << e.item + QStringLiteral(" | ") + QString(e.before).replace(u'\n', QStringLiteral("; ")) + QStringLiteral(" -> ") +
                       QString(e.after).replace(u'\n', QStringLiteral("; "));
        for (const NodeEntry& e : entries) {
            for (const auto& [side, lines] : {std::pair{&before, &e.before}, std::pair{&after, &e.after}})
                for (const QString& line : lines->split(u'\n')) {
                    QString label, value;
                    if (!SplitLine(line, &label, &value)) continue;
                    side->insert(label, value);
                    EXPECT_TRUE(OnPageText(label)) << "\"" << line.toStdString() << "\" is labelled by a text no page of the sheet shows; "
                                                   << all.join(u'\n').toStdString();
                }
        }
        for (const Seen& s : seen) {
            EXPECT_TRUE(after.contains(s.label)) << "no line under \"" << s.label.toStdString() << "\": " << all.join(u'\n').toStdString();
            if (after.contains(s.label)) EXPECT_EQ(after.value(s.label).toStdString(), s.after.toStdString()) << s.label.toStdString();
            if (!s.before.isNull() && before.contains(s.label))
                EXPECT_EQ(before.value(s.label).toStdString(), s.before.toStdString()) << s.label.toStdString();
        }
    }
    bool OnPageText(const QString& label) const
    {
        if (texts.contains(label.toLower().simplified())) return true;
        if (label.endsWith(u')'))
            if (const qsizetype open = label.lastIndexOf(QLatin1String(" (")); open > 0)
                return OnPageText(label.left(open)) && OnPageText(label.mid(open + 2).chopped(1));
        for (qsizetype comma = label.indexOf(QLatin1String(", ")); comma > 0; comma = label.indexOf(QLatin1String(", "), comma + 2))
            if (OnPageText(label.left(comma)) && OnPageText(label.mid(comma + 2))) return true;
        return false;
    }

    std::shared_ptr<ZConfigStore::CMSession> session;
    CFolder* node = nullptr;
    LPARAM item = 0;
    QSet<QString> texts;
};

// The call detail records page: the digits hidden chosen by a button of their group, the size
// limit in KB and the file's name without its folder, each as the page shows it.
TEST_P(LogWordsTest, TheCallDetailRecordsPageReadsAsItShowsItsFields)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("calls.txt"));
    const SheetKind* kind = Prepare("server", {QStringLiteral("UPDATE \"global_config\" SET \"LogCDRMode\" = 1, \"CDRFileFolder\" = '%1', "
                                                             "\"MaxCDRFileSize\" = %2, \"HiddenCDRNumberDigits\" = 3")
                                                  .arg(path)
                                                  .arg(5000 * 1024)});
    ASSERT_TRUE(kind && OpenSheet(*kind));
    CPropertySheet& sheet = *consoles[0].sheet;
    CBasePropertyPage* page = nullptr;
    struct Edit {
        const char* control;  // the control the administrator changes
        std::function<void(QWidget*)> change;
    };
    const Edit edits[] = {
        {"IDC_CDR_HIDE_THIRD", [](QWidget* w) { static_cast<QAbstractButton*>(w)->click(); }},
        {"IDC_CDR_SIZE",
         [](QWidget* w) {
             auto* spin = qobject_cast<QSpinBox*>(w);
             ASSERT_TRUE(spin);
             spin->setValue(6000);
         }},
        {"IDC_CDR_FILE_NAME", [](QWidget* w) { Type(w, QStringLiteral("other.txt")); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.control);
        QWidget* w = OnPage(sheet, e.control, &page);
        ASSERT_TRUE(w && w->isEnabled());
        const QString title = CPageFields::FormTitle(page->GetTemplateId());
        Seen seen{Label(w, title), Shown(w), {}};
        const qint64 from = LastLogged();
        e.change(w);
        QApplication::processEvents();
        seen.after = Shown(w);
        ASSERT_TRUE(consoles[0].Apply()) << Boxes().toStdString();
        ExpectRead(from, {seen});
    }
}

// The server's automatic recording switched off: its box is named, unticked, though the store
// keeps it in no field of its own.
TEST_P(LogWordsTest, AutomaticRecordingSwitchedOffNamesItsBox)
{
    const SheetKind* kind = Prepare("server", {QStringLiteral("UPDATE \"global_config\" SET \"RecAll\" = 0, \"RecAutoNumbers\" = '100-105'")});
    ASSERT_TRUE(kind && OpenSheet(*kind));
    QWidget* box = OnPage(*consoles[0].sheet, "IDC_REC_AUTOMATIC");
    ASSERT_TRUE(box && box->isEnabled());
    Seen seen{Label(box, {}), Shown(box), {}};
    ASSERT_EQ(seen.before, QStringLiteral("yes"));
    const qint64 from = LastLogged();
    static_cast<QAbstractButton*>(box)->click();
    QApplication::processEvents();
    seen.after = Shown(box);
    ASSERT_TRUE(consoles[0].Apply()) << Boxes().toStdString();
    ExpectRead(from, {seen});
}

// The phone controller's Start Now and Stop read as the buttons the administrator pressed, under
// the page's name: no start time of 1970, nor the server's own state and interval.
TEST_P(LogWordsTest, ThePhoneControllersButtonsReadAsPressed)
{
    const SheetKind* kind = Prepare("server with its firmware, rates and phone controller");
    ASSERT_TRUE(kind && OpenSheet(*kind));
    CBasePropertyPage* page = nullptr;
    QWidget* start = OnPage(*consoles[0].sheet, "IDC_PHONECTRL_START", &page);
    ASSERT_TRUE(start && start->isEnabled());
    const QString title = CPageFields::FormTitle(page->GetTemplateId());
    for (const char* name : {"IDC_PHONECTRL_START", "IDC_PHONECTRL_STOP"}) {
        SCOPED_TRACE(name);
        auto* button = qobject_cast<QAbstractButton*>(OnPage(*consoles[0].sheet, name));
        ASSERT_TRUE(button && button->isEnabled());
        const qint64 from = LastLogged();
        button->click();
        QApplication::processEvents();
        ExpectRead(from, {{title, QString(), Plain(button->text())}});
    }
}

// The caller list's buttons are named by what names them on their page, not by the label of the
// number on the line above.
TEST_P(LogWordsTest, TheCallerListsButtonsReadUnderTheirPagesName)
{
    const SheetKind* kind = Prepare("user");
    ASSERT_TRUE(kind && OpenSheet(*kind));
    Seen seen;
    const qint64 from = LastLogged();
    EXPECT_TRUE(InModal(userids::IDC_USER_SKINS_SHEET, [&](CPropertySheet& sheet) {
        CBasePropertyPage* page = nullptr;
        auto* latest = qobject_cast<QRadioButton*>(OnPage(sheet, "IDC_CALLER_LIST_MODE_SECOND", &page));
        ASSERT_TRUE(latest);
        QRadioButton* other = latest->isChecked() ? qobject_cast<QRadioButton*>(OnPage(sheet, "IDC_CALLER_LIST_MODE_FIRST")) : latest;
        seen = {Label(other, CPageFields::FormTitle(page->GetTemplateId())), Shown(other), {}};
        other->click();
        QApplication::processEvents();
        seen.after = Shown(other);
    }));
    ExpectRead(from, {seen});
    EXPECT_NE(seen.label, QStringLiteral("Time window for grouping (seconds)"));
}

// Fields written beside the one the administrator edits, which no page shows by themselves, say
// nothing of their own: the codecs beside "Use G.729 only", the client's copy of the recording
// switch beside a recording box, the call list's switch beside its length.
TEST_P(LogWordsTest, FieldsWrittenBesideAnEditSayNothingOfTheirOwn)
{
    const SheetKind* kind = Prepare("user");
    ASSERT_TRUE(kind && OpenSheet(*kind));
    for (const auto& [sheetButton, control] : {std::pair{userids::IDC_USER_ADMIN_SHEET, "IDC_PHONE_G729_ONLY"},
                                                std::pair{userids::IDC_USER_SKINS_SHEET, "IDC_RECORD_ITEM64"},
                                                std::pair{userids::IDC_USER_SKINS_SHEET, "IDC_CALLER_LIST_LENGTH"}}) {
        SCOPED_TRACE(control);
        Seen seen;
        const qint64 from = LastLogged();
        EXPECT_TRUE(InModal(sheetButton, [&](CPropertySheet& sheet) {
            CBasePropertyPage* page = nullptr;
            QWidget* w = OnPage(sheet, control, &page);
            ASSERT_TRUE(w && w->isEnabled());
            seen = {Label(w, {}), Shown(w), {}};
            if (qobject_cast<QAbstractButton*>(w)) static_cast<QAbstractButton*>(w)->click();
            else Type(w, seen.before == QLatin1String("0") ? QStringLiteral("12") : QStringLiteral("0"));
            QApplication::processEvents();
            seen.after = Shown(w);
        }));
        ExpectRead(from, {seen});
    }
}

// A number the user may intrude on is one entry, of the user's numbers, said under its page's
// label; the client's copy of the numbers says nothing of its own.
TEST_P(LogWordsTest, AnIntrusionNumberIsOneEntryUnderItsPagesLabel)
{
    const SheetKind* kind = Prepare("user");
    ASSERT_TRUE(kind && OpenSheet(*kind));
    Seen seen;
    const qint64 from = LastLogged();
    EXPECT_TRUE(InModal(userids::IDC_USER_ADMIN_SHEET, [&](CPropertySheet& sheet) {
        QWidget* numbers = OnPage(sheet, "IDC_INTRUSION_NUMBERS");
        ASSERT_TRUE(numbers && numbers->isEnabled());
        seen = {Label(numbers, {}), Shown(numbers), {}};
        Type(numbers, seen.before + QStringLiteral(";101"));
        seen.after = Shown(numbers);
    }));
    ExpectRead(from, {});
    QStringList items;
    for (const NodeEntry& e : Since(from)) items << e.item;
    EXPECT_EQ(items.size(), 1) << items.join(u'\n').toStdString();
}

// "Keep the client window on top" ticked for a user without a client configuration: the entry
// says that box, in its words, and nothing the administrator left alone.
TEST_P(LogWordsTest, ABoxOfAUserWithoutAClientConfigurationSaysOnlyThatBox)
{
    const SheetKind* kind = Prepare("user", {QStringLiteral("DELETE FROM \"user_client_config\"")});
    ASSERT_TRUE(kind && OpenSheet(*kind));
    Seen seen;
    const qint64 from = LastLogged();
    EXPECT_TRUE(InModal(userids::IDC_USER_SKINS_SHEET, [&](CPropertySheet& sheet) {
        QWidget* box = OnPage(sheet, "IDC_CLIENT_ITEM58");
        ASSERT_TRUE(box && box->isEnabled());
        seen = {Label(box, {}), Shown(box), {}};
        static_cast<QAbstractButton*>(box)->click();
        seen.after = Shown(box);
    }));
    ExpectRead(from, {seen});
    for (const NodeEntry& e : Since(from))
        for (const QString& line : e.after.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(seen.label + u':')) << "a field the administrator left alone: " << line.toStdString();
}

// The Add Rule dialog's rule reads as the dialog shows it: the number after the button that
// denies calls to it, with its "*", also with a public access prefix; the entry is titled by the
// rule's number, not by the prefix.
TEST_P(LogWordsTest, AnAddedRuleReadsAsTheAddRuleDialogShowsIt)
{
    const SheetKind* kind = Prepare("rights profile");
    ASSERT_TRUE(kind && OpenSheet(*kind));
    for (const QString prefix : {QString(), QStringLiteral("9")}) {
        SCOPED_TRACE(prefix.toStdString());
        Seen seen;
        bool ran = false;
        onDialog = [&](QWidget* dialog) {
            ran = true;
            auto* deny = dialog->findChild<QRadioButton*>(QStringLiteral("IDC_RULE_DENY"));
            auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_RULE_DENIED_NUMBER"));
            ASSERT_TRUE(deny && number);
            deny->click();
            QApplication::processEvents();
            number->setText(QStringLiteral("0137*"));
            if (!prefix.isEmpty()) {
                if (auto* on = dialog->findChild<QCheckBox*>(QStringLiteral("IDC_RULE_PREFIX_ENABLED")); on && !on->isChecked()) on->click();
                QApplication::processEvents();
                if (auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_RULE_PREFIX"))) text->setText(prefix);
            }
            seen = {PageLabelOf(deny), QString(), number->text()};
            texts += PageTexts(dialog);
            if (auto* ok = dialog->findChild<QDialogButtonBox*>(); ok && ok->button(QDialogButtonBox::Ok)) ok->button(QDialogButtonBox::Ok)->click();
            QApplication::processEvents();
        };
        const qint64 from = LastLogged();
        QWidget* add = OnPage(*consoles[0].sheet, "IDC_RULE_ADD");
        ASSERT_TRUE(add);
        static_cast<QAbstractButton*>(add)->click();
        QApplication::processEvents();
        onDialog = nullptr;
        ASSERT_TRUE(ran) << "the Add Rule dialog did not run";
        ASSERT_TRUE(consoles[0].Apply()) << Boxes().toStdString();
        ExpectRead(from, {seen});
        for (const NodeEntry& e : Since(from)) {
            EXPECT_FALSE(e.item.endsWith(prefix + u'*') && !prefix.isEmpty()) << e.item.toStdString();
            if (!e.after.isEmpty()) EXPECT_TRUE(e.item.contains(QStringLiteral("0137*"))) << e.item.toStdString();
        }
    }
}

// A SIP setting typed over a provider's makes the group's settings its own: the log names the
// provider's entry as the page lists it, and no box of no page.
TEST_P(LogWordsTest, AProviderGroupsOwnSettingsReadAsItsProviderListShowsThem)
{
    const SheetKind* kind =
        Prepare("SIP provider trunk group", {QStringLiteral("UPDATE \"port_bundles\" SET \"SIPRegistrarName\" = 'registrar.example.com', \"SIPSTUNServerName\" = 'stun.example.com'")});
    ASSERT_TRUE(kind && OpenSheet(*kind));
    CBasePropertyPage* page = nullptr;
    QWidget* port = OnPage(*consoles[0].sheet, "IDC_TG_PROXY_PORT", &page);
    ASSERT_TRUE(port && port->isEnabled());
    Seen seen{Label(port, {}), Shown(port), {}};
    const qint64 from = LastLogged();
    Type(port, seen.before == QLatin1String("5070") ? QStringLiteral("5071") : QStringLiteral("5070"));
    seen.after = Shown(port);
    ASSERT_TRUE(consoles[0].Apply()) << Boxes().toStdString();
    ExpectRead(from, {seen});
}

// A server setting no page shows reads by its whole path in words: two settings of one name in
// two sections stay two.
TEST_P(LogWordsTest, ASettingNoPageShowsKeepsItsSection)
{
    for (const char* path : {"Setting: Reporting/Reseller/ContactName", "Setting: Standby/Reseller/ContactName"})
        fixture->Scalar(QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"ModifiedValue\") "
                                       "VALUES (?, 'someone', 8, ?, 'ContactName: Ada')"),
                        {QDateTime::currentDateTime().toMSecsSinceEpoch(), QString::fromLatin1(path)});
    consoles[0].Reconnect();
    QStringList items;
    for (const NodeEntry& e : Since(0)) items << e.item;
    EXPECT_TRUE(items.contains(QStringLiteral("Server setting: Reporting / Reseller / Contact name"))) << items.join(u'\n').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Server setting: Standby / Reseller / Contact name"))) << items.join(u'\n').toStdString();
}

// A routing record moved to another trunk group after another writer changed its time slices:
// the refusal names the days as its time page does, never the store's name of the list.
TEST_P(LogWordsTest, AMovedRoutingRecordsRefusalNamesItsDaysInTheConsolesWords)
{
    const SheetKind* kind = Prepare("routing record");
    ASSERT_TRUE(kind && OpenSheet(*kind));
    auto* groups = qobject_cast<QComboBox*>(OnPage(*consoles[0].sheet, "IDC_ROUTING_TRUNK_GROUP"));
    ASSERT_TRUE(groups && groups->count() > 1);
    // The other console changes the record's days meanwhile, through its time page.
    {
        Console& other = consoles[1];
        CFolder* otherNode = kind->node(*other.node);
        ASSERT_TRUE(otherNode && other.Open(otherNode, kind->resultItem(otherNode, *fixture)));
        auto* days = qobject_cast<QAbstractButton*>(OnPage(*other.sheet, "IDC_ROUTING_DAYS_CHECK"));
        ASSERT_TRUE(days);
        if (!days->isChecked()) days->click();
        auto* monday = qobject_cast<QAbstractButton*>(OnPage(*other.sheet, "IDC_ROUTING_DAY_1"));
        ASSERT_TRUE(monday);
        monday->click();
        QApplication::processEvents();
        ASSERT_TRUE(other.Apply()) << Boxes().toStdString();
        other.Close();
    }
    groups->setCurrentIndex(groups->currentIndex() == 0 ? 1 : 0);
    emit groups->activated(groups->currentIndex());
    QApplication::processEvents();
    boxes.clear();
    consoles[0].console.boxes.clear();
    EXPECT_FALSE(consoles[0].Apply());
    QStringList texts{Boxes()};
    for (const auto& box : consoles[0].console.boxes) texts << box.text;
    const QString said = texts.join(u'\n').trimmed();
    ASSERT_FALSE(said.isEmpty());
    std::cout << "[ said     ] " << said.toStdString() << std::endl;
    EXPECT_FALSE(said.contains(QLatin1String("TimeSlices"))) << said.toStdString();
    ExpectConsoleWords(said);
}

// An administrator another console removed is named by the account the list showed, never by
// the store's key.
TEST_P(LogWordsTest, AnAdministratorRemovedElsewhereIsNamedByItsAccount)
{
    CAccessCDS& mine = *consoles[0].node->GetAccessCDS();
    CAccessCDS& theirs = *consoles[1].node->GetAccessCDS();
    const int profile = fixture->AddProfile(QStringLiteral("Helpdesk"), {});
    ASSERT_TRUE(mine.AddAdminUser(profile, L"quadrel:ada"));
    const int id = fixture->Scalar(QStringLiteral("SELECT \"AdminUserID\" FROM \"admin_users\" WHERE \"WindowsIdentitiy\" = 'quadrel:ada'")).toInt();
    ASSERT_GT(id, 0);
    QVariantList asRead;
    QSqlQuery q = session->Exec(QStringLiteral("SELECT * FROM \"admin_users\" WHERE \"AdminUserID\" = ?"), {id});
    ASSERT_TRUE(q.next());
    // The row as the list reads it: the record's version is the store's own column.
    for (int i = 0; i < q.record().count(); ++i)
        if (q.record().fieldName(i) != QLatin1String("RecordVersion")) asRead << q.value(i);
    q.finish();
    ASSERT_TRUE(theirs.DeleteAdminUser(id, asRead)) << theirs.GetLastErrorText().q().toStdString();
    EXPECT_FALSE(mine.DeleteAdminUser(id, asRead));
    const QString said = mine.RemovalFailureText("admin_users", CString(L"quadrel:ada")).q();
    EXPECT_TRUE(said.contains(QStringLiteral("quadrel:ada"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QString::number(id) + u' ')) << said.toStdString();
    ExpectConsoleWords(said);
}

// A group's calling type changed between one that keeps its members in order and one that does
// not: the entry says the choice, as the page shows it, and nothing of the members' places the
// store keeps for that order (no page shows a place by itself).
TEST_P(LogWordsTest, AGroupsCallingTypeSaysOnlyTheChoice)
{
    const SheetKind* kind = Prepare("group", SeededMembers(0, 0));
    ASSERT_TRUE(kind);
    for (const bool ordered : {true, false}) {
        SCOPED_TRACE(ordered ? "to an ordered type" : "to an unordered type");
        ASSERT_TRUE(OpenSheet(*kind));
        auto* type = qobject_cast<QComboBox*>(OnPage(*consoles[0].sheet, "IDC_GROUP_CALLING_TYPE"));
        ASSERT_TRUE(type && type->isEnabled());
        int to = -1;
        // The box lists the types in the page's order.
        ASSERT_EQ(static_cast<std::size_t>(type->count()), CGroupCallingType::ComboOrder().size());
        for (int i = 0; i < type->count() && to < 0; ++i)
            if (CGroupCallingType::IsOrdered(CGroupCallingType::TypeOfText(CGroupCallingType::ComboOrder()[static_cast<std::size_t>(i)])) == ordered)
                to = i;
        ASSERT_GE(to, 0);
        Seen seen{Label(type, {}), Shown(type), {}};
        const qint64 from = LastLogged();
        type->setCurrentIndex(to);
        emit type->activated(to);
        QApplication::processEvents();
        seen.after = Shown(type);
        ASSERT_TRUE(consoles[0].Apply()) << Boxes().toStdString();
        ExpectRead(from, {seen});
        consoles[0].Close();
        QStringList items;
        for (const NodeEntry& e : Since(from)) items << e.item + QStringLiteral(" | ") + e.after;
        EXPECT_EQ(items.size(), 1) << items.join(u'\n').toStdString();
    }
    // The places were stored all the same: in the list's order while the type keeps one.
    EXPECT_EQ(fixture->Scalar(QStringLiteral("SELECT COUNT(DISTINCT \"Position\") FROM \"group_members\"")).toInt(), 1);
}

// A hunt group's member moved after another console moved it, or changed its calling type: the
// refusal names who did, as the other refusals do, and the member as the group's list names it.
TEST_P(LogWordsTest, AGroupsMemberMovedElsewhereIsRefusedNamingWhoAndTheMember)
{
    const SheetKind* kind = Prepare("group");
    ASSERT_TRUE(kind);
    const auto moveDown = [](Console& c, int row) {
        CBasePropertyPage* page = nullptr;
        auto* list = qobject_cast<QmfcListView*>(OnPage(*c.sheet, "IDC_GROUP_MEMBERS", &page));
        ASSERT_TRUE(list);
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
        auto* spin = static_cast<QWidget*>(page->GetSafeHwnd())->findChild<QSpinBox*>(QStringLiteral("IDC_GROUP_MEMBER_SPIN"));
        ASSERT_TRUE(spin && spin->isEnabled());
        spin->stepDown();
        QApplication::processEvents();
    };
    const auto allAtOnce = [](Console& c) {
        auto* type = qobject_cast<QComboBox*>(OnPage(*c.sheet, "IDC_GROUP_CALLING_TYPE"));
        ASSERT_TRUE(type);
        for (int i = 0; i < type->count(); ++i)
            if (!CGroupCallingType::IsOrdered(CGroupCallingType::TypeOfText(CGroupCallingType::ComboOrder()[static_cast<std::size_t>(i)]))) {
                type->setCurrentIndex(i);
                emit type->activated(i);
                break;
            }
        QApplication::processEvents();
    };
    const struct {
        const char* what;
        std::function<void(Console&)> theirs;
    } cases[] = {
        {"the other console moves the first member down", [&](Console& c) { moveDown(c, 0); }},
        {"the other console calls all members at once", allAtOnce},
    };
    bool first = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        fixture->Scalar(QStringLiteral("DELETE FROM \"group_members\""));
        for (const QString& sql : SeededMembers(2, 1, !first)) fixture->Scalar(sql);
        first = false;
        Console& mine = consoles[0];
        Console& theirs = consoles[1];
        ASSERT_TRUE(OpenSheet(*kind));
        CFolder* theirNode = kind->node(*theirs.node);
        ASSERT_TRUE(theirNode && theirs.Open(theirNode));
        k.theirs(theirs);
        ASSERT_TRUE(theirs.Apply()) << Boxes().toStdString();
        theirs.Close();
        const QString who = fixture->Scalar(QStringLiteral("SELECT \"Who\" FROM \"change_log\" ORDER BY \"ID\" DESC LIMIT 1")).toString();
        ASSERT_FALSE(who.isEmpty());
        boxes.clear();
        mine.console.boxes.clear();
        moveDown(mine, 1);
        EXPECT_FALSE(mine.Apply());
        QStringList texts{Boxes()};
        for (const auto& box : mine.console.boxes) texts << box.text;
        const QString said = texts.join(u'\n').trimmed();
        std::cout << "[ said     ] " << said.toStdString() << std::endl;
        EXPECT_FALSE(said.contains(QLatin1String("another administrator"))) << said.toStdString();
        EXPECT_TRUE(said.contains(who + QStringLiteral(" at "))) << said.toStdString();
        // The member whose place the refusal is about, by its name in the list.
        EXPECT_TRUE(said.contains(QRegularExpression(QStringLiteral("Member [ABC]")))) << said.toStdString();
        mine.Close();
    }
}

// A field refused because another console changed it first: the list the object was opened from
// is read again at once, so that it shows the store's value, not the one this console read.
TEST_P(LogWordsTest, AListIsReadAgainAfterARefusalOfAFieldChangedElsewhere)
{
    const SheetKind* kind = Prepare("group");
    ASSERT_TRUE(kind);
    Console& mine = consoles[0];
    Console& theirs = consoles[1];
    ASSERT_TRUE(OpenSheet(*kind));
    CFolder* theirNode = kind->node(*theirs.node);
    ASSERT_TRUE(theirNode && theirs.Open(theirNode));
    Type(OnPage(*theirs.sheet, "IDC_GROUP_COMMENT"), QStringLiteral("their description"));
    ASSERT_TRUE(theirs.Apply()) << Boxes().toStdString();
    theirs.Close();
    Type(OnPage(*mine.sheet, "IDC_GROUP_COMMENT"), QStringLiteral("my description"));
    mine.console.calls.clear();
    EXPECT_FALSE(mine.Apply());
    EXPECT_TRUE(mine.console.calls.contains(QStringLiteral("UpdateAllViews -1 1"))) << mine.console.calls.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LogWordsTest, ::testing::Values(StoreFixture::SQLite, StoreFixture::PostgreSQL),
                         [](const auto& info) { return StoreFixture::BackendName(info.param); });

} // namespace
