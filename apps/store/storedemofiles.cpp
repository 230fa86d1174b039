/*
 * Fills the server tables with sample rows by plain SQL over the manager's session, without the
 * library's entry objects. Rows go in through DemoExec with bound values, and text keys come from
 * DemoGuid, so a child row can name its parent without reading a key back. Times are counted from
 * the moment of the call and stored as milliseconds since the epoch, which keeps the data recent
 * whenever it is filled. The one thing read from the store is the lowest user key, so the users
 * have to be there first.
 */
#include "storedemofiles.h"
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmsession.h"

#include <QDateTime>

using namespace ZConfigStore;

namespace {

// Ten million units a second, so a call's duration is counted in units of 100 nanoseconds while
// its start is in milliseconds. The 64-bit type matters: a call of 240 seconds already gives
// 2,400,000,000, more than a 32-bit int holds.
constexpr qlonglong kDemoTicksPerSecond = 10000000;
// Months of change-log history before the current one.
constexpr int kDemoHistoryMonths = 14;

// Runs a statement whose result is not needed; finish() releases it at once, so no open statement
// is left behind when the next one runs.
void DemoExec(const std::shared_ptr<CMSession>& s, const QString& sql, const QVariantList& binds = {})
{
    s->Exec(sql, binds).finish();
}

// Builds a repeatable key: the area becomes the first eight hex digits and n the last twelve, so
// DemoGuid(0xF11E, 1) gives {0000F11E-0000-4000-8000-000000000001}. Rows of one area need
// different n, and each table here uses areas of its own.
QString DemoGuid(int area, int n)
{
    return QStringLiteral("{%1-0000-4000-8000-%2}").arg(area, 8, 16, QLatin1Char('0')).arg(n, 12, 16, QLatin1Char('0')).toUpper();
}

struct DemoFile {
    const char* name;
    const char* category;
    int scope;
    bool user;       // the first demo user's
    bool isPrivate, system, hidden;
    // Used twice, as the stored FileSize and as the number of bytes generated for Content, so the
    // two agree.
    int size;
    const char* description;
};

} // namespace

void CStoreDemoFiles::Fill(CMLibManager& manager)
{
    const auto s = manager.Session();
    QSqlQuery first = s->Exec(QStringLiteral("SELECT MIN(\"UserID\") FROM \"users\""));
    // Without users MIN still returns one row, holding NULL, so the user's files are then stored
    // without an owner instead of failing here.
    const QVariant userId = first.next() ? first.value(0) : QVariant();
    first.finish();
    // A null that carries the int type, so the driver binds an integer NULL for files that belong
    // to nobody.
    const QVariant noUser(QMetaType::fromType<int>());

    const DemoFile files[] = {
        {"ring-classic.wav", "RingTones", 64, false, false, false, false, 48200, "Classic bell"},
        {"anna-ring.wav", "RingTones", 1, true, true, false, false, 20400, "Anna's own ring"},
        {"anna-shared.wav", "Announcements", 2, true, false, false, false, 61000, "Out of office"},
        {"routing.srb", "CallRoutingScripts", 64, false, false, false, false, 3100, "Night routing"},
        {"logo.bmp", "Bitmaps", 128, false, false, false, false, 12000, "Company logo"},
        {"welcome.wav", "Announcements", 64, false, false, false, false, 152000, "Welcome"},
        {"waiting-loop.wav", "HoldMusic", 64, false, false, false, false, 820000, "Music on hold"},
        {"busy.wav", "SystemAnnouncements", 64, false, false, true, false, 18000, "Busy tone announcement"},
        {"sample-menu.wav", "SampleAnnouncements", 128, false, false, false, true, 22000, "Sample menu"},
        {"blue.cab", "Skins", 128, false, false, false, false, 240000, "Blue skin"},
        {"sample-voicemail.vbs", "SampleScripts", 128, false, false, false, false, 4200, "Voicemail sample"},
        {"cover.txt", "FaxCoverPages", 64, false, false, false, false, 1600, "Standard cover"},
        {"cover.pcx", "FaxCoverGraphics", 64, false, false, false, false, 9800, "Cover logo"},
        {"letterhead.pcx", "FaxLetterhead", 64, false, false, false, false, 14000, "Letterhead"},
        {"readme.pdf", "Other", 64, false, false, false, false, 30000, "Hand-out"},
        {"fax-0001.tif", "FaxAttachments", 64, false, false, false, false, 90000, "A fax job's page"},
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int n = 0;
    for (const DemoFile& f : files) {
        ++n;
        // File n was last changed 3 * n days ago, from 3 days for the first to 48 for the
        // sixteenth; the 64-bit product is needed because 48 days in milliseconds overflow an int.
        // The content is one repeated letter, 'b' for the first file and 'q' for the last, so a
        // downloaded file can be told from the others.
        DemoExec(s, QStringLiteral("INSERT INTO \"stored_files\" (\"FileID\", \"Name\", \"Description\", \"Scope\", \"Category\", \"Culture\", "
                                   "\"UserID\", \"Private\", \"SystemFile\", \"Hidden\", \"FileSize\", \"LastModificationUTC\", \"Content\") "
                                   "VALUES (?, ?, ?, ?, ?, '          ', ?, ?, ?, ?, ?, ?, ?)"),
                 {DemoGuid(0xF11E, n), QString::fromUtf8(f.name), QString::fromUtf8(f.description), f.scope, QString::fromUtf8(f.category),
                  f.user ? userId : noUser, f.isPrivate ? 1 : 0, f.system ? 1 : 0, f.hidden ? 1 : 0, f.size,
                  now - qint64(n) * 86400000LL * 3, QByteArray(f.size, static_cast<char>('a' + n))});
    }

    // Reporting clients: the server's own, active ones and one deactivated, statuses 0 to 3.
    struct DemoClient {
        const char* name;
        int status;
        bool server;
        int deactivatedDaysAgo;   // -1: not deactivated
    } clients[] = {
        {"This server", 0, true, -1}, {"Hamburg branch", 1, false, -1}, {"Munich branch", 1, false, 20},
        {"Test system", 2, false, -1}, {"Old headquarters", 3, false, -1},
    };
    n = 0;
    for (const DemoClient& c : clients) {
        ++n;
        // Every client was first seen 400 days ago and expires in 365 days; client n last called n
        // hours ago. A negative day count is stored as a typed NULL, so only Munich gets a
        // deactivation date, 20 days back.
        DemoExec(s, QStringLiteral("INSERT INTO \"reporting_clients\" (\"ClientID\", \"Name\", \"Status\", \"FirstClientAccess\", "
                                   "\"LastClientAccess\", \"ExpirationDate\", \"DeactivationDate\", \"DataSource\", \"DataBaseName\", "
                                   "\"IsServer\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {DemoGuid(0xC11E, n), QString::fromUtf8(c.name), c.status, now - 400LL * 86400000, now - qint64(n) * 3600000,
                  now + 365LL * 86400000,
                  c.deactivatedDaysAgo < 0 ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(now - c.deactivatedDaysAgo * 86400000LL),
                  QStringLiteral("reports.example.com"), QStringLiteral("reporting%1").arg(n), c.server ? 1 : 0});
    }
    // Reports of the last months, each with documents for both recipients; the newest has none yet.
    for (int r = 1; r <= 4; ++r) {
        // addMonths shortens the day where needed, so 31 March minus one month is still in
        // February. Only year and month are used after that: on 15 May, r = 1 covers 1 to 30
        // April, and the report is generated on 1 May at 02:00.
        const QDate month = QDate::currentDate().addMonths(-r);
        const QDate begin(month.year(), month.month(), 1);
        DemoExec(s, QStringLiteral("INSERT INTO \"reports\" (\"ReportID\", \"ReportType\", \"GenerationDate\", \"PeriodBegin\", \"PeriodEnd\") "
                                   "VALUES (?, 1, ?, ?, ?)"),
                 {DemoGuid(0x5E70, r), QDateTime(begin.addMonths(1), QTime(2, 0)).toMSecsSinceEpoch(),
                  QDateTime(begin, QTime(0, 0)).toMSecsSinceEpoch(), QDateTime(begin.addMonths(1).addDays(-1), QTime(0, 0)).toMSecsSinceEpoch()});
        if (r == 1)
            continue;
        // The report's number is part of the area, so d + 1 may repeat between reports: report 2
        // uses 0xD0C2, report 3 0xD0C3. The second recipient's last sending is at 04:00, an hour
        // after the first; for the other recipient both times are 03:00.
        for (int d = 0; d < 2; ++d)
            DemoExec(s, QStringLiteral("INSERT INTO \"report_documents\" (\"ReportDocID\", \"ReportID\", \"SendDateFirst\", \"SendDateLast\", "
                                       "\"Recipient\") VALUES (?, ?, ?, ?, ?)"),
                     {DemoGuid(0xD0C0 + r, d + 1), DemoGuid(0x5E70, r), QDateTime(begin.addMonths(1), QTime(3, 0)).toMSecsSinceEpoch(),
                      QDateTime(begin.addMonths(1), QTime(3 + d, 0)).toMSecsSinceEpoch(), d});
    }

    // More calls in progress, one of them from before midnight of the first of the month.
    const QDateTime nowUtc = QDateTime::currentDateTimeUtc();
    const struct {
        const char* from;
        const char* to;
        const char* toName;
        int secondsAgo;
        int status;
    } calls[] = {{"205", "0221334455", "Cologne office", 240, 1},
                 {"", "206", "Eva Lang", 35, 3},
                 {"0711223344", "200", "Hotline", 26 * 3600 + 3 * 60 + 4, 1}};
    int callId = 2001;
    // One common "now" serves all calls, so start and duration fit together. The last call has run
    // for 93784 seconds, which is 1 day 2:03:04 and tries out a duration of more than 24 hours.
    for (const auto& c : calls)
        DemoExec(s, QStringLiteral("INSERT INTO \"active_calls\" (\"CallID\", \"OriginationNumber\", \"CalledNumber\", \"CalledName\", "
                                   "\"DestinationNumber\", \"DestinationName\", \"Start\", \"Duration\", \"CallStatus\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {callId++, QString::fromUtf8(c.from), QString::fromUtf8(c.to), QString::fromUtf8(c.toName), QString::fromUtf8(c.to),
                  QString::fromUtf8(c.toName), nowUtc.addSecs(-c.secondsAgo).toMSecsSinceEpoch(), c.secondsAgo * kDemoTicksPerSecond,
                  c.status});

    // A change-log history: a few entries of every kind in each of the last fourteen months.
    const char* items[] = {"User: Anna Berger", "Group: Sales", "Internal Number: 201", "Port Bundle: ISDN", "Location: Berlin",
                           "Access Profile: Standard", "Editable Phonebook: City council", "Global Config: 1", "File: welcome.wav",
                           "Fax Client Settings: Anna Berger", "Admin User: quadrel:helpdesk", "Setting: Reporting/Report/Day",
                           "Server Request: 1"};
    const QDate today = QDate::currentDate();
    // Counts down to 0, so the current month is included and rows are inserted oldest first.
    for (int back = kDemoHistoryMonths; back >= 0; --back) {
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
        // The upper bound must match the number of entries in items, which is indexed by kind - 1.
        for (int kind = 1; kind <= 13; ++kind) {
            // Kind 1 falls on the 3rd and kind 13 on the 27th, so even a February of 28 days holds
            // them all. In the current month, days still to come are skipped below.
            const QDate day = month.addDays((kind * 2) % month.daysInMonth());
            if (day > today)
                continue;
            // Times run from 8 to 16 o'clock with minutes from 4 to 52: kind 5 is logged at 13:20.
            // Every third kind is the helpdesk's work, and even kinds have no original value.
            DemoExec(s, QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", "
                                       "\"ModifiedValue\") VALUES (?, ?, ?, ?, ?, ?)"),
                     {QDateTime(day, QTime(8 + kind % 9, kind * 4, 0)).toMSecsSinceEpoch(), kind % 3 ? QStringLiteral("quadrel:admin") : QStringLiteral("quadrel:helpdesk"),
                      kind, QString::fromUtf8(items[kind - 1]), kind % 2 ? QStringLiteral("Description: old") : QString(),
                      QStringLiteral("Description: changed in %1").arg(month.toString(QStringLiteral("MMMM yyyy")))});
        }
    }
}
