/*
 * Fills the fax area with settings, channels, jobs, cover files and fax users. What an
 * administrator would enter goes through the fax and files facades, while the states a running
 * service would report are written with SQL directly. The tables at the top hold the channels and
 * jobs, and small helpers turn null texts into SQL NULL, look up users by name and draw the cover
 * graphics. Several rows refer to users by name, so the users must be in the store before Fill
 * runs; where a user is not found, jobs get another owner type and that user's fax numbers are
 * skipped.
 */
#include "storedemofax.h"
#include "platform/storeclient/quadrelstore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZFaxServer;

namespace {

struct DemoChannel {
    const wchar_t* name;
    const wchar_t* description;
    int status;
    const char* statusText;
    int reservationMode;
    const wchar_t* numbers;
};

// The numbers go to a different field depending on the reservation mode: only Sales fax has mode
// 1, so its list becomes the reserved numbers. The two numbers in it, 2901 and 2902, are those
// given to the fax users at the end of Fill.
const DemoChannel kChannels[] = {
    {L"Fax line 1", L"First line of the fax card", 2, "Ready", 0, L"291"},
    {L"Fax line 2", L"Second line of the fax card", 4, "Sending page 2 of 3", 0, L"291"},
    {L"Fax line 3", L"Third line of the fax card", 5, "Receiving", 0, L""},
    {L"Fax line 4", L"Spare line", 8, "Line blocked", 0, L""},
    {L"Sales fax", L"Reserved for the sales numbers", 2, "Ready", 1, L"2901;2902"},
};

// One row of fax_jobs before its times are worked out. Null texts are allowed and are stored as
// SQL NULL through Text, so a job can lack a recipient, an address or a called number.
struct DemoJob {
    int status;
    int destinationType;
    const char* recipient;
    const char* destination;
    const char* email;
    const char* called;
    const char* statusText;
    const char* description;
    int minutesAgo;   // of the send/receive time, negative: scheduled ahead
};

// Every state bit of the active queue and of the archive, and finished jobs of each destination type.
const DemoJob kJobs[] = {
    {1, 2, "Miller & Co", "+49 40 555 1200", nullptr, nullptr, "Queued", nullptr, -30},
    {2, 2, "Harbour office", "+49 40 555 1300", nullptr, nullptr, "Scheduled for tonight", nullptr, -600},
    {4, 2, "Tax office", "+49 30 9024 0", nullptr, nullptr, "Sending page 2 of 3", nullptr, 2},
    {8, 0, nullptr, "+49 89 123 456", nullptr, nullptr, "Receiving page 1", nullptr, 1},
    {16, 2, "Supplier", "+49 221 777 88", nullptr, nullptr, "Dialing", nullptr, 1},
    {32, 1, "Anna Berger", "+49 30 1234 2901", nullptr, nullptr, "Completed", nullptr, 5},
    {128, 2, "Customer service", "+49 711 222 33", nullptr, nullptr, "Busy, retrying", nullptr, 15},
    {4096, 2, "Head office", "+49 69 400 500", nullptr, nullptr, "Waiting for the next attempt", nullptr, -10},
    {64, 2, "Lawyer", "+49 30 444 555", nullptr, nullptr, "Held by the administrator", nullptr, 60},
    {256, 2, "Old number", "+49 30 000 000", nullptr, nullptr, "No answer", nullptr, 90},
    {512, 2, "Printer shop", "+49 30 666 777", nullptr, nullptr, "Cancelled by the sender", nullptr, 180},
    {1024, 2, "Broken fax", "+49 30 888 999", nullptr, nullptr, "Transmission error", "The remote fax stopped answering on page 4", 240},
    {1024, 2, "Busy fax", "+49 30 111 222", nullptr, nullptr, "Transmission error", nullptr, 300},
    {2048, 1, "Bernd Krause", "+49 30 1234 2902", nullptr, "2902", "Sent", nullptr, 60 * 20},
    {2048, 3, nullptr, nullptr, "orders@example.com", "290", "Sent", nullptr, 60 * 26},
    {8192, 2, nullptr, "+49 30 1234 291", nullptr, "291", "Received", nullptr, 60 * 30},
    {8192, 4, nullptr, nullptr, nullptr, "291", "Received", nullptr, 60 * 49},
};

// A small 24-bit picture in PCX form: a coloured band with the company's initial's block.
QByteArray DemoPcx(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    // A PCX header is always 128 bytes; the fields not set here stay zero. The first four bytes
    // are the format mark, version 5, run-length encoding and 8 bits per pixel and plane.
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    // PCX stores the last coordinate rather than the size, low byte first: a width of 240 gives
    // 239, written as EF 00.
    h[8] = static_cast<char>((width - 1) & 0xFF);
    h[9] = static_cast<char>((width - 1) >> 8);
    h[10] = static_cast<char>((height - 1) & 0xFF);
    h[11] = static_cast<char>((height - 1) >> 8);
    // Three planes make 24-bit colour, and the next field is the number of bytes in one line of
    // one plane. The format wants that number even, so widths should be even, as the 240 used
    // below is.
    h[65] = 3;
    h[66] = static_cast<char>(width & 0xFF);
    h[67] = static_cast<char>(width >> 8);
    QByteArray data = h;
    // Each line holds its whole red plane, then green, then blue, not colour triples. At two bytes
    // per value, a 240 by 40 picture takes 128 + 40 * 3 * 240 * 2 = 57728 bytes.
    for (int y = 0; y < height; ++y)
        for (uint8_t base : {red, green, blue})
            for (int x = 0; x < width; ++x) {
                // For 240 by 40 the white block covers x from 25 to 47 and y from 11 to 29, since
                // the comparisons exclude the borders.
                const bool block = x > width / 10 && x < width / 5 && y > height / 4 && y < 3 * height / 4;
                // Outside the block the colour rises from left to right: a base of 200 at width
                // 240 gives 0 at x = 0, 100 at x = 119 and the full 200 at x = 239.
                const uint8_t v = block ? 255 : static_cast<uint8_t>(base * (x + 1) / width);
                // One pixel per run keeps the encoding simple.
                data.append(static_cast<char>(0xC1));
                // In PCX a byte with both top bits set is a run count, here 1, and the value
                // follows it. Because every value is written as a run, values of C0 and above,
                // such as the 255 of the block, need no special case.
                data.append(static_cast<char>(v));
            }
    return data;
}

// AddQuadrelFile takes the content from a path, so the bytes are first written to the temporary
// directory. If that fails, the file is left out without a message and the rest of the fill goes
// on.
void AddDemoFile(ZFiles::CMFilesFacade& files, const QTemporaryDir& dir, const wchar_t* name, const wchar_t* category,
                 const QByteArray& content)
{
    const QString path = dir.filePath(QString::fromWCharArray(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return;
    // Closing flushes the buffered bytes, so the file is complete on disk before its path is
    // handed on.
    f.close();
    files.AddQuadrelFile(name, 64, category, 0, false, false, L"Demo file of the fax server", false, false, nullptr,
                         path.toStdWString().c_str(), true);
}

// The null is typed as a string, so it binds as SQL NULL instead of as an empty text.
QVariant Text(const char* text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant(QMetaType::fromType<QString>());
}

// Returns 0 when no user has this name; the callers take only values above 0 as a user.
int UserID(const std::shared_ptr<CMSession>& s, const QString& name)
{
    QSqlQuery q = s->Exec(QStringLiteral(R"(SELECT "UserID" FROM "users" WHERE "Name" = ?)"), {name});
    const int id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return id;
}

} // namespace

void CStoreDemoFax::Fill(CMLibManager& manager)
{
    CMGlobalConfigItems items = manager.GetGlobalConfigItems();
    items.WriteGlobalConfigItem(L"Setup", L"Update", L"FaxConfig", 1);

    // The settings as an administrator keeps them.
    CMFaxAdminFacade fax = manager.GetFaxAdminFacade();
    // The current settings are read, changed and written back as a whole, so values not mentioned
    // here go back as they were read.
    CMFaxServerConfigEntry settings = fax.GetFaxServerSettings();
    settings.set_QueueScanInterval(10);
    settings.set_JournalIncomingEnabled(TRUE);
    settings.set_JournalScheduleType(1);
    settings.set_JournalScheduleData(L"Mon 08:00");
    settings.set_JournalPrinterName(L"Office laser");
    settings.set_JournalPrinterGateway(L"fax-gw1");
    settings.set_Bps(14400);
    settings.set_ActivityLogType(1);
    settings.set_ActivityLogPath(L"/var/log/quadrel/");
    settings.set_ActivityLogFileName(L"fax.log");
    settings.set_ActivityLogSize(1048576);
    settings.set_TxConfAllToEmailEnabled(TRUE);
    settings.set_TxConfAllToEmailAddress(L"fax-reports@example.com");
    settings.set_TxConfAllToEmailMode(2);
    // These two names must match the files added to the file store further down.
    settings.set_CoverPageFile(L"Standard cover page.txt");
    settings.set_CoverGraphicHeader(L"Letterhead.pcx");
    fax.SetFaxServerSettings(settings);

    // Channels as the administrator set them up; their states as the service reports them.
    const auto s = manager.Session();
    for (const DemoChannel& c : kChannels) {
        CMFaxChannelEntry entry;
        entry.SetDefaultValues();
        entry.set_Name(c.name);
        entry.set_Description(c.description);
        entry.set_SendMode(TRUE);
        entry.set_ReceiveMode(TRUE);
        entry.set_StationID(L"+49 30 1234 290");
        entry.set_ReservationMode(c.reservationMode);
        if (c.reservationMode == 1)
            entry.set_ReservedNumbers(c.numbers);
        else
            entry.set_DefaultNumbers(c.numbers);
        const int id = fax.AddFaxChannel(entry);
        // The state is written separately, once AddFaxChannel has returned the ID that selects the
        // new row.
        s->Exec(QStringLiteral(R"(UPDATE "fax_channels" SET "Status" = ?, "StatusString" = ? WHERE "ChannelID" = ?)"),
                {c.status, QString::fromUtf8(c.statusText), id}).finish();
    }

    // What the fax service publishes: its state, a second gateway (named in other case), the queue.
    s->Exec(QStringLiteral(R"(INSERT INTO "fax_service_state" ("StateID", "Host", "Version", "StatusText", "FilesNumber",
                              "FilesSizeA", "FilesSizeB", "FilesSizeC", "DriveAvailable", "DriveType")
                              VALUES (1, 'pbx1', '7.0.0.4', 'Running', 17, 3145728, 524288, 52428800000, 1, 3))")).finish();
    s->Exec(QStringLiteral(R"(INSERT INTO "fax_printers" ("Name", "Gateway", "Description") VALUES ('Warehouse printer', 'FAX-GW1', ?))"),
            {QStringLiteral("Printer of the fax service")}).finish();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int anna = UserID(s, QStringLiteral("Anna Berger"));
    for (const DemoJob& j : kJobs) {
        // Positive minutes lie in the past and negative ones ahead: -30 gives a time 1800 seconds
        // from now, and 60 * 20 gives one 20 hours ago.
        const qint64 when = now.addSecs(-60LL * j.minutesAgo).toMSecsSinceEpoch();
        // States 2048, 32 and 8192 count as finished and decide which column gets the time. The
        // Completed job has its send time five minutes ago, no scheduled time, 3 pages and 1 try;
        // the Queued job has a scheduled time half an hour ahead, no send time, 1 page and 2
        // tries.
        const bool finished = j.status == 2048 || j.status == 32 || j.status == 8192;
        // The values must keep the order of the placeholders. The destination is bound twice, as
        // the recipient's fax number and as the job's destination. Without Anna Berger the owner
        // type is 2 and the owner ID is NULL.
        s->Exec(QStringLiteral(R"(INSERT INTO "fax_jobs" ("OwnerType", "OwnerID", "Description", "SendReceiveTime", "SenderName",
                                  "SenderFaxNumber", "RecipientName", "RecipientFaxNumber", "Priority", "RetryLimit", "RetryInterval",
                                  "ScheduledTime", "Status", "StatusString", "PageDelivered", "TotalTries", "DestinationType",
                                  "Destination", "RecipientEmail", "CalledNumber")
                                  VALUES (?, ?, ?, ?, 'Anna Berger', '+49 30 1234 2901', ?, ?, 1, 3, 5, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                {anna > 0 ? 1 : 2, anna > 0 ? QVariant(anna) : QVariant(QMetaType::fromType<int>()), Text(j.description),
                 finished ? QVariant(when) : QVariant(QMetaType::fromType<qlonglong>()), Text(j.recipient), Text(j.destination),
                 finished ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(when), j.status, Text(j.statusText),
                 finished ? 3 : 1, finished ? 1 : 2, j.destinationType, Text(j.destination), Text(j.email), Text(j.called)})
            .finish();
    }

    // A cover page and two cover graphics in the file store.
    QTemporaryDir dir;
    // Without a usable temporary directory only the three cover files are left out.
    if (dir.isValid()) {
        ZFiles::CMFilesFacade files = manager.GetFilesFacade();
        AddDemoFile(files, dir, L"Standard cover page.txt", L"FaxCoverPages",
                    QByteArrayLiteral("Example Ltd.\nFax\n\nTo: <To.Name> (<To.Fax>)\nFrom: <From.Name>\nPages: <Pages>\n"));
        AddDemoFile(files, dir, L"Letterhead.pcx", L"FaxCoverGraphics", DemoPcx(240, 40, 40, 90, 200));
        AddDemoFile(files, dir, L"Footer band.pcx", L"FaxCoverGraphics", DemoPcx(240, 16, 120, 120, 120));
    }

    // Users with fax numbers and where their faxes go.
    struct DemoFaxUser {
        const char* name;
        const char* number;
        // The array has a fixed size of two; a null entry means there is no further number, as for
        // Bernd Krause.
        const char* publicNumbers[2];
        int type;
        const char* data;
        const char* address;
    };
    const DemoFaxUser faxUsers[] = {
        {"Anna Berger", "2901", {"+49301234901", "+49401234901"}, 1, "PDF", "anna.berger@example.com"},
        {"Bernd Krause", "2902", {"+49301234902", nullptr}, 2, "fax-gw1", "Office laser"},
    };
    for (const DemoFaxUser& u : faxUsers) {
        const int user = UserID(s, QString::fromUtf8(u.name));
        if (user <= 0)
            continue;
        // RETURNING hands back the new row's ID in the same statement, and the public numbers
        // below need it as their link. If no ID comes back, number stays 0 and they are not
        // inserted.
        QSqlQuery q = s->Exec(QStringLiteral(R"(INSERT INTO "internal_numbers" ("Number", "IsFaxNumber", "UserID") VALUES (?, 1, ?)
                                                RETURNING "InternalNumberID")"),
                              {QString::fromUtf8(u.number), user});
        const int number = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        for (const char* publicNumber : u.publicNumbers)
            if (publicNumber && number > 0)
                s->Exec(QStringLiteral(R"(INSERT INTO "public_numbers" ("Number", "InternalNumberID") VALUES (?, ?))"),
                        {QString::fromUtf8(publicNumber), number}).finish();
        // Each user gets two rows: position 0 with type 0 and no data, and position 1 with the
        // target from the table. For Anna Berger that is type 1 with PDF and a mail address, for
        // Bernd Krause type 2 with the gateway and printer that the journal settings also name.
        s->Exec(QStringLiteral(R"(INSERT INTO "fax_forwardings" ("UserID", "Position", "Type", "Data", "Address") VALUES (?, 0, 0, NULL, NULL),
                                  (?, 1, ?, ?, ?))"),
                {user, user, u.type, QString::fromUtf8(u.data), QString::fromUtf8(u.address)}).finish();
    }
}
