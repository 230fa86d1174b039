/*
 * Turns a dialled number into the key it is compared by and offers the same rule to SQL. Of does
 * the work; AddTo registers NumberKeyOfValue on an SQLite connection, and that function passes
 * each value to Of, so both sides share one rule. SQLite is reached through function pointers that
 * Sqlite::Get looks up once. TrimmedCharacters feeds both Of and TrimmedCharactersSql, so a change
 * there alters both.
 */
#include "platform/storeclient/cmnumberkey.h"
#include <dlfcn.h>
#include <sqlite3.h>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

namespace ZConfigStore {
namespace {

// Unicode white space that NFKC leaves as it is (it makes the others, the no-break and the wide
// spaces, a blank): what QChar::isSpace holds once NFKC has run.
const char16_t TrimmedCharacters[] = {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', 0x85, 0x1680, 0x2028, 0x2029};

bool Trimmed(QChar c)
{
    for (char16_t t : TrimmedCharacters)
        if (c.unicode() == t)
            return true;
    return false;
}

// SQLite's functions, found in the library Qt's driver loaded (this library does not link it).
struct Sqlite {
    decltype(&sqlite3_create_function_v2) createFunction = nullptr;
    decltype(&sqlite3_value_type) valueType = nullptr;
    decltype(&sqlite3_value_text16) valueText16 = nullptr;
    decltype(&sqlite3_value_bytes16) valueBytes16 = nullptr;
    decltype(&sqlite3_result_text16) resultText16 = nullptr;
    decltype(&sqlite3_result_null) resultNull = nullptr;

    static const Sqlite& Get()
    {
        static const Sqlite s = [] {
            Sqlite f;
            // RTLD_NOLOAD takes a copy already in the process; only when there is none is the
            // library loaded here. Whatever is not found stays null, which AddTo tests before it
            // registers anything.
            void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
            if (!library)
                library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
            if (library) {
                f.createFunction = reinterpret_cast<decltype(f.createFunction)>(dlsym(library, "sqlite3_create_function_v2"));
                f.valueType = reinterpret_cast<decltype(f.valueType)>(dlsym(library, "sqlite3_value_type"));
                f.valueText16 = reinterpret_cast<decltype(f.valueText16)>(dlsym(library, "sqlite3_value_text16"));
                f.valueBytes16 = reinterpret_cast<decltype(f.valueBytes16)>(dlsym(library, "sqlite3_value_bytes16"));
                f.resultText16 = reinterpret_cast<decltype(f.resultText16)>(dlsym(library, "sqlite3_result_text16"));
                f.resultNull = reinterpret_cast<decltype(f.resultNull)>(dlsym(library, "sqlite3_result_null"));
            }
            return f;
        }();
        return s;
    }
};

void NumberKeyOfValue(sqlite3_context* context, int, sqlite3_value** values)
{
    const Sqlite& s = Sqlite::Get();
    // NULL stays NULL instead of becoming the key of an empty text.
    if (s.valueType(values[0]) == SQLITE_NULL) {
        s.resultNull(context);
        return;
    }
    const void* text = s.valueText16(values[0]);
    // The size is asked for after the text, because valueText16 may first convert the value to
    // UTF-16. Two bytes make one QChar.
    const int bytes = s.valueBytes16(values[0]);
    const QString key = CMNumberKey::Of(QString(reinterpret_cast<const QChar*>(text), bytes / 2));
    // SQLITE_TRANSIENT makes SQLite copy the key, which is gone once this function returns.
    s.resultText16(context, key.utf16(), int(key.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

QString CMNumberKey::Of(const QString& number)
{
    // Folding comes before trimming, because it turns a no-break space into the blank that the
    // loops then remove. White space inside the number stays, so "20 1" and "201" have different
    // keys.
    const QString folded = number.normalized(QString::NormalizationForm_KC);
    qsizetype from = 0, to = folded.size();
    while (from < to && Trimmed(folded.at(from)))
        ++from;
    while (to > from && Trimmed(folded.at(to - 1)))
        --to;
    return folded.mid(from, to - from).toUpper();
}

bool CMNumberKey::AddTo(const QSqlDatabase& db)
{
    if (!db.driver() || db.driverName() != QLatin1String("QSQLITE"))
        return false;
    const QVariant handle = db.driver()->handle();
    // The type name must match before the cast below reads the variant's content as an sqlite3
    // pointer.
    const char* type = handle.typeName();
    if (!handle.isValid() || !type || qstrcmp(type, "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    const Sqlite& s = Sqlite::Get();
    if (!connection || !s.createFunction || !s.valueType || !s.valueText16 || !s.valueBytes16 || !s.resultText16 || !s.resultNull)
        return false;
    // SQLITE_DETERMINISTIC lets an index use the function, so a change to what Of returns makes
    // the keys in such an index stale.
    return s.createFunction(connection, Function, 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, NumberKeyOfValue,
                            nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes each character as a backslash and four hex digits: a tab becomes \0009 and U+2028 becomes
// \2028. With asciiOnly the first six of the list remain.
QString CMNumberKey::TrimmedCharactersSql(bool asciiOnly)
{
    QString literal = QStringLiteral("U&'");
    for (char16_t c : TrimmedCharacters)
        if (!asciiOnly || c < 0x80)
            literal += QStringLiteral("\\%1").arg(int(c), 4, 16, QLatin1Char('0'));
    return literal + u'\'';
}

} // namespace ZConfigStore
