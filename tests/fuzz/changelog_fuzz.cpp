// A change-log entry as the change-log node lists it: its item named (by the store, or by the name
// a removal's entry gave the row), then the item and both sides in the console's words, each cell
// on one line. The input holds entries of a listed day apart by U+001E, each its item, the name it
// was shown as, its original and its modified lines apart by U+001F; a text "\x01" stands for
// none (SQL NULL). The store is an empty one, so the names come from the removals alone.
#include "platform/storeclient/cmchangelogitemnames.h"
#include "platform/storeclient/cmchangelogtext.h"
#include "platform/storeclient/cmsecretbox.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstorelocation.h"
#include "platform/storeclient/cmstoreschema.h"
#include "platform/storeclient/cmztabledef.h"
#include "store/changelogwords.h"
#include "tests/fuzz/fuzzcheck.h"
#include "tests/fuzz/resourcesetup.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <memory>
#include <optional>

using namespace ZConfigStore;

namespace {

struct Entry {
    QString item, shown, original, modified;
};

QString Part(const QStringList& parts, int i)
{
    const QString p = parts.value(i);
    return p == u"\x01" ? QString() : p;
}

std::shared_ptr<CMSession>& Session()
{
    static std::shared_ptr<CMSession> session;
    return session;
}

const CMChangeLogItemNames& ReadNames()
{
    static const CMChangeLogItemNames names = [] {
        CMChangeLogItemNames n(*Session());
        n.ReadTargets();
        return n;
    }();
    return names;
}

const CChangeLogWords& Words()
{
    static const CChangeLogWords words;
    return words;
}

void Cell(const QString& text)
{
    for (QChar c : CMChangeLogText::Cell(text))
        FUZZ_CHECK(c.unicode() >= 0x20 && c != QChar::LineSeparator && c != QChar::ParagraphSeparator);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);  // kept to the end of the process
    UseBuiltResourceLibrary();
    const QString folder = FuzzFolder();
    const QString key = folder + QStringLiteral("/store.key");
    QString error;
    if (!CMSecretBox::CreateKeyFile(key, &error))
        std::abort();
    const auto location = CMStoreLocation::Parse(QStringLiteral("sqlite:") + folder + QStringLiteral("/store.db"));
    Session() = CMSession::Open(*location, key, QStringLiteral("fuzz"), CMSession::Check::None);
    QSqlDatabase db = Session()->Db();
    CMStoreSchema::Upgrade(db, CMStoreSchema::SQLite);
    ReadNames();
    Words();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CChangeLogWords& words = Words();
    std::vector<Entry> entries;
    for (const QString& e : QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split(u'\x1e')) {
        const QStringList parts = e.split(u'\x1f');
        entries.push_back({Part(parts, 0), Part(parts, 1), Part(parts, 2), Part(parts, 3)});
    }
    // As the store's reading goes: the removals first, then every entry.
    CMChangeLogItemNames names = ReadNames();
    for (const Entry& e : entries)
        if (e.modified.isNull() && !e.original.isNull())
            names.Learn(e.item, e.shown, e.original);
    const CChangeLogWords::RowName rowName = [&names](const CMZTableDef& table, qint64 key) { return names.RowName(table, key); };
    for (const Entry& e : entries) {
        const QString item = e.shown.isNull()
                                 ? names.Named(CMChangeLogItemNames::KeyedWhenBlank(e.item, e.original.isEmpty() ? e.modified : e.original))
                                 : e.shown;
        Cell(CMChangeLogText::OneLine(words.Item(item, e.modified, e.original, rowName)));
        Cell(words.SideLines(e.original, e.modified, false, e.item, rowName));
        Cell(words.SideLines(e.original, e.modified, true, e.item, rowName));
        (void)words.Item(e.item);
        (void)words.Lines(e.original);
    }
    return 0;
}
