// A stored value as the console's pages show it (CPageFields::Value), for every field a page shows
// and every item of a user's client configuration. The input is the field ("table.column", or
// "client.TAG.FIELD") and the value as another writer may have stored it, apart by U+001F; a field
// the pages do not show stands for one picked by its text.
#include "store/pagefields.h"
#include "tests/fuzz/resourcesetup.h"

#include <QGuiApplication>
#include <QHash>
#include <vector>

namespace {

struct Fields {
    std::vector<CPageFields::Field> all;
    QHash<QString, size_t> byName;
};

const Fields& TheFields()
{
    static const Fields fields = [] {
        Fields out;
        for (const auto& [table, column] : CPageFields::ShownFields()) {
            out.byName.insert(QLatin1String(table) + u'.' + QLatin1String(column), out.all.size());
            out.all.push_back(CPageFields::Of(table, column));
        }
        // The client configuration's items a page shows, and the fields of their lists' keys.
        for (int tag = 0; tag < 100; ++tag)
            for (const char* field : {"", "Count", "Title", "Number", "Type", "Mapping"})
                if (CPageFields::Field f = CPageFields::OfClientItem(tag, QString::fromLatin1(field)); !f.label.isEmpty()) {
                    out.byName.insert(QStringLiteral("client.%1.%2").arg(tag).arg(QLatin1String(field)), out.all.size());
                    out.all.push_back(std::move(f));
                }
        return out;
    }();
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);  // kept to the end of the process
    UseBuiltResourceLibrary();
    TheFields();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf(u'\x1f');
    const QString name = cut < 0 ? QString() : input.left(cut);
    const Fields& fields = TheFields();
    const size_t index = fields.byName.value(name, static_cast<size_t>(qHash(name, 0)) % fields.all.size());
    (void)CPageFields::Value(fields.all[index], QStringView(input).mid(cut + 1));
    return 0;
}
