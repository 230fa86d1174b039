/*
 * Implements typed printf formatting, FormatMessage inserts and the larger string operations.
 * FormatPrintf walks the format, parseSpec reads one conversion and formatOne renders the argument
 * by its kind; FormatInserts hands each numbered insert to FormatPrintf. Edits work on m_s and
 * then call touch(), so that GetString does not serve an outdated wide copy. Resource text comes
 * from one loader shared by the whole process and guarded by a mutex.
 */
#include "platform/mfc/cstring.h"

#include <QMutex>
#include <algorithm>
#include <cstdio>

namespace mfc_detail {

// Defined here because CString is only forward-declared where the header defines FormatArg.
FormatArg::FormatArg(const CString& v) : kind(String), s(v.q()) {}

namespace {

// One parsed conversion. A width or precision of -1 means not given, which differs from 0: "%.0f"
// prints no decimals, while "%f" prints six.
struct Spec {
    QString flags;
    int width = -1;
    int precision = -1;
    bool longLong = false;
    QChar conv;
};

// Pads text that did not go through snprintf. Only the "-" flag counts here: "ab" at width 5 gets
// three spaces in front, or behind with "-". Longer text is not cut.
QString pad(const QString& body, const Spec& spec)
{
    if (spec.width <= body.size()) return body;
    const bool left = spec.flags.contains(u'-');
    const QString fill(spec.width - body.size(), u' ');
    return left ? body + fill : fill + body;
}

QString formatInteger(const FormatArg& a, const Spec& spec)
{
    // Narrow printf does the digit work; the argument's own width decides how negative
    // numbers look under %x/%u, as with the varargs original.
    std::string f = "%" + spec.flags.toStdString();
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    // The value is passed as a 64-bit integer whatever its type, so the length is fixed at "ll"
    // and the one in the format only sets longLong.
    f += "ll";
    char conv = static_cast<char>(spec.conv.toLatin1());
    if (conv == 'i') conv = 'd';
    f += conv;
    char buf[128];
    if (conv == 'd') {
        long long v = a.kind == FormatArg::UInt ? static_cast<long long>(a.u) : a.i;
        // Without a 64-bit modifier an unsigned 32-bit argument is shown as signed: 4294967295
        // prints as -1 under %d, but in full under %I64d.
        if (!spec.longLong && a.bits <= 32 && a.kind == FormatArg::UInt) v = static_cast<long long>(static_cast<std::int32_t>(a.u));
        std::snprintf(buf, sizeof buf, f.c_str(), v);
    } else {
        unsigned long long v = a.u;
        // A negative value is sign-extended in u, so it is masked to its own width, at most 32
        // bits: under %x an int -1 gives ffffffff and a short -1 gives ffff. Under %I64x nothing
        // is masked and sixteen f digits come out. Unsigned arguments are not masked at all, so a
        // 64-bit one prints whole even under plain %x.
        const int bits = spec.longLong ? 64 : std::min(a.bits, 32);
        if (a.kind == FormatArg::Int && bits < 64) v &= (1ULL << bits) - 1;
        std::snprintf(buf, sizeof buf, f.c_str(), v);
    }
    return QString::fromLatin1(buf);
}

QString formatDouble(double d, const Spec& spec)
{
    std::string f = "%" + spec.flags.toStdString();
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
    f += static_cast<char>(spec.conv.toLatin1());
    // The largest double has 309 digits before the point under %f, so it fits together with the
    // default six decimals.
    char buf[512];
    std::snprintf(buf, sizeof buf, f.c_str(), d);
    return QString::fromLatin1(buf);
}

// The argument's kind has the last word over the conversion letter, so a mismatch converts the
// value instead of misreading memory.
QString formatOne(const FormatArg& a, const Spec& spec)
{
    const char16_t c = spec.conv.unicode();
    switch (c) {
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        if (a.kind == FormatArg::Double) {
            // Drops the fraction: 3.9 under %d prints 3.
            FormatArg n(static_cast<long long>(a.d));
            return formatInteger(n, spec);
        }
        // Text under an integer conversion is printed as text.
        if (a.kind == FormatArg::String) return pad(a.s, spec);
        if (a.kind == FormatArg::Pointer) {
            FormatArg n(reinterpret_cast<unsigned long long>(a.p));
            return formatInteger(n, spec);
        }
        return formatInteger(a, spec);
    case u'c': case u'C': {
        QString body;
        // Takes the first UTF-16 unit of a string; a number is instead read as a code point, which
        // may become two units.
        if (a.kind == FormatArg::String) body = a.s.left(1);
        else {
            const char32_t cp = static_cast<char32_t>(a.kind == FormatArg::UInt ? a.u : static_cast<unsigned long long>(a.i));
            body = QString::fromUcs4(&cp, 1);
        }
        return pad(body, spec);
    }
    case u's': case u'S': {
        QString body;
        if (a.kind == FormatArg::String) body = a.s;
        else if (a.kind == FormatArg::Double) body = QString::number(a.d);
        else if (a.kind == FormatArg::UInt) body = QString::number(a.u);
        else body = QString::number(a.i);
        // Precision limits the text before padding: "%5.2s" with "abc" gives three spaces and
        // "ab".
        if (spec.precision >= 0) body.truncate(spec.precision);
        return pad(body, spec);
    }
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': {
        double d = a.kind == FormatArg::Double ? a.d : a.kind == FormatArg::UInt ? static_cast<double>(a.u) : static_cast<double>(a.i);
        return formatDouble(d, spec);
    }
    case u'p': {
        char buf[32];
        // Sixteen digits whatever the platform's pointer size; flags other than "-" and the
        // precision have no effect.
        std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.p)));
        return pad(QString::fromLatin1(buf), spec);
    }
    default:
        return QString();
    }
}

// Parses one conversion after '%' at pos; advances pos past it. Width or precision '*' take
// an argument. Returns false when the text at pos is no conversion.
bool parseSpec(const QString& f, qsizetype& pos, Spec& spec, const FormatArg* args, std::size_t count, std::size_t& next)
{
    const qsizetype n = f.size();
    while (pos < n && QStringLiteral("-+ 0#").contains(f[pos])) spec.flags += f[pos++];
    // Reads a width or precision into out and leaves it alone when there is neither a digit nor
    // "*". A missing width thus stays -1, and "%.f" keeps the precision 0 set before the call.
    auto takeNumber = [&](int& out) {
        if (pos < n && f[pos] == u'*') {
            ++pos;
            // A "*" beyond the last argument counts as 0, and next moves on all the same.
            out = next < count ? static_cast<int>(args[next].kind == FormatArg::UInt ? args[next].u : args[next].i) : 0;
            ++next;
            if (out < 0) out = 0;
            return;
        }
        int v = 0;
        bool any = false;
        while (pos < n && f[pos].isDigit()) {
            // Capping at each digit also keeps v * 10 from overflowing, however long the number
            // is.
            v = std::min(v * 10 + f[pos].digitValue(), 4096);
            ++pos;
            any = true;
        }
        if (any) out = v;
    };
    takeNumber(spec.width);
    if (pos < n && f[pos] == u'.') {
        ++pos;
        spec.precision = 0;
        takeNumber(spec.precision);
    }
    // length modifiers
    for (;;) {
        if (pos >= n) return false;
        // The longer modifiers must be tested before the single letters. Otherwise the "I" of
        // "I32" would set longLong and leave "32" behind.
        if (f.mid(pos, 3) == u"I64") { spec.longLong = true; pos += 3; continue; }
        if (f.mid(pos, 3) == u"I32") { pos += 3; continue; }
        if (f.mid(pos, 2) == u"ll") { spec.longLong = true; pos += 2; continue; }
        const QChar c = f[pos];
        if (c == u'h' || c == u'l' || c == u'L' || c == u'w' || c == u'z' || c == u'j' || c == u't' || c == u'I') {
            // "h", "l", "L" and "w" are skipped without effect, so %ld formats like %d.
            if (c == u'z' || c == u'j' || c == u't' || c == u'I') spec.longLong = true;
            ++pos;
            continue;
        }
        break;
    }
    if (pos >= n) return false;
    // pos passes the letter even when it is unknown, so that FormatPrintf can copy the whole piece
    // unchanged.
    spec.conv = f[pos++];
    return QStringLiteral("diuxXocCsSfFeEgGp").contains(spec.conv);
}

} // namespace

QString FormatPrintf(const QString& f, const FormatArg* args, std::size_t count)
{
    QString out;
    out.reserve(f.size() + 16);
    std::size_t next = 0;
    const qsizetype n = f.size();
    for (qsizetype i = 0; i < n;) {
        if (f[i] != u'%') {
            out += f[i++];
            continue;
        }
        if (i + 1 < n && f[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        qsizetype pos = i + 1;
        Spec spec;
        if (!parseSpec(f, pos, spec, args, count, next)) {
            // Text that is no conversion is kept as written: "%y" stays "%y" and uses up no
            // argument.
            out += f.mid(i, pos - i);
            i = pos;
            continue;
        }
        // A conversion without an argument prints nothing: "%d-%d" with only 5 gives "5-".
        if (next < count) out += formatOne(args[next], spec);
        ++next;
        i = pos;
    }
    return out;
}

QString FormatInserts(const QString& f, const FormatArg* args, std::size_t count)
{
    QString out;
    const qsizetype n = f.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = f[i];
        // A "%" as the last character is copied as it is.
        if (c != u'%' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QChar d = f[i + 1];
        // %0 ends the message here; whatever follows it is dropped.
        if (d == u'0') break;
        if (d == u'n') { out += QStringLiteral("\r\n"); i += 2; continue; }
        if (d == u'r') { out += u'\r'; i += 2; continue; }
        if (d == u't') { out += u'\t'; i += 2; continue; }
        // Any other character after "%" stands for itself, which also covers "%%".
        if (!d.isDigit()) { out += d; i += 2; continue; }
        qsizetype pos = i + 1;
        // At most two digits are taken, so "%123" is insert 12 followed by the text "3".
        int number = 0;
        while (pos < n && f[pos].isDigit() && pos < i + 3) number = number * 10 + f[pos++].digitValue();
        // "%1" alone means %s, under which integers print in decimal.
        QString spec = QStringLiteral("s");
        if (pos < n && f[pos] == u'!') {
            // "%1!04d!" with 7 becomes "%04d" and prints 0007. Without a closing "!" the mark
            // remains ordinary text.
            const qsizetype end = f.indexOf(u'!', pos + 1);
            if (end > pos) {
                spec = f.mid(pos + 1, end - pos - 1);
                pos = end + 1;
            }
        }
        // Inserts count from 1. A number outside the arguments prints nothing, and its spec is
        // swallowed with it.
        if (number >= 1 && static_cast<std::size_t>(number) <= count)
            out += FormatPrintf(QStringLiteral("%") + spec, &args[number - 1], 1);
        i = pos;
    }
    return out;
}

} // namespace mfc_detail

namespace {
QMutex g_loaderLock;
// A static inside a function is built on first use, so a loader can be installed during static
// initialisation whatever the order of the source files.
CString::StringLoader& loaderSlot()
{
    static CString::StringLoader loader;
    return loader;
}

bool inSet(const QChar c, const wchar_t* set)
{
    // A null set matches nothing: SpanIncluding then gives an empty string and SpanExcluding the
    // whole one.
    if (!set) return false;
    for (const wchar_t* p = set; *p; ++p)
        if (c.unicode() == static_cast<char16_t>(*p)) return true;
    return false;
}
} // namespace

void CString::SetStringLoader(StringLoader loader)
{
    QMutexLocker lock(&g_loaderLock);
    loaderSlot() = std::move(loader);
}

BOOL CString::LoadString(UINT id)
{
    StringLoader loader;
    {
        // The loader is copied under the lock and called outside it. QMutex is not recursive, so a
        // loader that itself loads a string would otherwise block forever.
        QMutexLocker lock(&g_loaderLock);
        loader = loaderSlot();
    }
    QString text;
    if (loader && loader(id, &text)) {
        m_s = text;
        touch();
        return TRUE;
    }
    // A failed load empties the string; the former text is not kept.
    m_s.clear();
    touch();
    return FALSE;
}

void CString::SetAt(int i, wchar_t ch)
{
    // An index outside the text is ignored; SetAt cannot append at the end.
    if (i >= 0 && i < GetLength()) {
        m_s[i] = QChar(static_cast<char16_t>(ch));
        touch();
    }
}

// Negative counts become 0 because QString::left takes them to mean the whole string.
CString CString::Left(int count) const { return CString(m_s.left(std::max(count, 0))); }
CString CString::Right(int count) const { return CString(m_s.right(std::max(count, 0))); }
CString CString::Mid(int first) const { return CString(m_s.mid(std::clamp(first, 0, GetLength()))); }
CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // QString::mid reads a count of -1 as "to the end", hence the clamp to 0.
    count = std::max(count, 0);
    return CString(m_s.mid(first, count));
}

CString CString::SpanIncluding(const wchar_t* set) const
{
    int i = 0;
    while (i < GetLength() && inSet(m_s[i], set)) ++i;
    return Left(i);
}

CString CString::SpanExcluding(const wchar_t* set) const
{
    int i = 0;
    while (i < GetLength() && !inSet(m_s[i], set)) ++i;
    return Left(i);
}

// start is the cursor between calls. "a,,b" split at "," gives "a" with start 2, then "b" with
// start 4, then an empty string with start -1. Runs of delimiters count as one, so no token is
// empty and the loop can end on start < 0.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const
{
    if (start < 0) return CString();
    int i = start;
    const int n = GetLength();
    while (i < n && inSet(m_s[i], delimiters)) ++i;
    if (i >= n) {
        start = -1;
        return CString();
    }
    int j = i;
    while (j < n && !inSet(m_s[j], delimiters)) ++j;
    start = j < n ? j + 1 : j;
    return Mid(i, j - i);
}

int CString::Find(wchar_t ch, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    return static_cast<int>(m_s.indexOf(QChar(static_cast<char16_t>(ch)), start));
}

int CString::Find(const CString& sub, int start) const
{
    // Unlike the character search, start may equal the length, where an empty sub can still be
    // found.
    if (start < 0 || start > GetLength()) return -1;
    return static_cast<int>(m_s.indexOf(sub.m_s, start));
}

int CString::ReverseFind(wchar_t ch) const { return static_cast<int>(m_s.lastIndexOf(QChar(static_cast<char16_t>(ch)))); }

int CString::FindOneOf(const wchar_t* set) const
{
    for (int i = 0; i < GetLength(); ++i)
        if (inSet(m_s[i], set)) return i;
    return -1;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh)
{
    const QChar o(static_cast<char16_t>(oldCh)), nw(static_cast<char16_t>(newCh));
    const int count = static_cast<int>(m_s.count(o));
    if (count) {
        m_s.replace(o, nw);
        touch();
    }
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    // An empty pattern would match between all characters, so it is refused.
    if (oldText.IsEmpty()) return 0;
    const int count = static_cast<int>(m_s.count(oldText.m_s));
    if (count) {
        m_s.replace(oldText.m_s, newText.m_s);
        touch();
    }
    return count;
}

int CString::Remove(wchar_t ch)
{
    const QChar c(static_cast<char16_t>(ch));
    const int count = static_cast<int>(m_s.count(c));
    if (count) {
        m_s.remove(c);
        touch();
    }
    return count;
}

int CString::Insert(int index, wchar_t ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const CString& text)
{
    // An index outside the text inserts at the nearer end. The result is the new length, not the
    // position.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(index, text.m_s);
    touch();
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index moves to 0 without shortening count: Delete(-2, 3) removes the first three
    // characters.
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) {
        m_s.remove(index, count);
        touch();
    }
    return GetLength();
}

namespace {
// Just these six ASCII characters count as space; a no-break space is not trimmed.
bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
} // namespace

CString& CString::TrimLeft()
{
    int i = 0;
    while (i < GetLength() && isSpace(m_s[i])) ++i;
    if (i) { m_s.remove(0, i); touch(); }
    return *this;
}

CString& CString::TrimRight()
{
    int i = GetLength();
    while (i > 0 && isSpace(m_s[i - 1])) --i;
    if (i < GetLength()) { m_s.truncate(i); touch(); }
    return *this;
}

// Builds a zero-terminated set of one character. With ch 0 the set is empty and nothing is
// trimmed.
CString& CString::TrimLeft(wchar_t ch) { const wchar_t set[2] = {ch, 0}; return TrimLeft(set); }
CString& CString::TrimRight(wchar_t ch) { const wchar_t set[2] = {ch, 0}; return TrimRight(set); }

CString& CString::TrimLeft(const wchar_t* set)
{
    int i = 0;
    while (i < GetLength() && inSet(m_s[i], set)) ++i;
    if (i) { m_s.remove(0, i); touch(); }
    return *this;
}

CString& CString::TrimRight(const wchar_t* set)
{
    int i = GetLength();
    while (i > 0 && inSet(m_s[i - 1], set)) --i;
    if (i < GetLength()) { m_s.truncate(i); touch(); }
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* set) { return TrimRight(set).TrimLeft(set); }
CString& CString::MakeLower() { m_s = m_s.toLower(); touch(); return *this; }
// The length can change: "ß" becomes "SS", so indexes taken before the call may no longer fit.
CString& CString::MakeUpper() { m_s = m_s.toUpper(); touch(); return *this; }
CString& CString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); touch(); return *this; }
void CString::Truncate(int length)
{
    // Can only shorten; a negative or larger length does nothing.
    if (length >= 0 && length < GetLength()) { m_s.truncate(length); touch(); }
}

int CString::Compare(const CString& o) const { return m_s.compare(o.m_s, Qt::CaseSensitive); }
int CString::CompareNoCase(const CString& o) const { return m_s.compare(o.m_s, Qt::CaseInsensitive); }
// Sorts by the user's locale, so its order can differ from that of Compare and operator<.
int CString::Collate(const CString& o) const { return m_s.localeAwareCompare(o.m_s); }
int CString::CollateNoCase(const CString& o) const { return m_s.toLower().localeAwareCompare(o.m_s.toLower()); }

// Gives this string its own copy of a buffer that is out in o, so each can call ReleaseBuffer
// separately. Otherwise a buffer of its own is dropped, without creating a Wide just to clear it.
void CString::TakeBuffer(const CString& o)
{
    if (o.m_wide && o.m_wide->bufferOut) {
        Wide& w = wide();
        w.buffer = o.m_wide->buffer;
        w.bufferOut = true;
    } else if (m_wide) {
        m_wide->buffer.clear();
        m_wide->bufferOut = false;
    }
}

const wchar_t* CString::GetString() const
{
    Wide& w = wide();
    // Rebuilding may move the storage, which ends pointers from earlier calls.
    if (!w.cacheValid) {
        w.cache = m_s.toStdWString();
        w.cacheValid = true;
    }
    return w.cache.c_str();
}

wchar_t* CString::GetBuffer(int minLength)
{
    Wide& w = wide();
    // The buffer starts as a copy of the text, and m_s keeps the old text until ReleaseBuffer. A
    // second GetBuffer discards edits made in the first.
    w.buffer = m_s.toStdWString();
    if (static_cast<int>(w.buffer.size()) < minLength) w.buffer.resize(minLength, L'\0');
    w.bufferOut = true;
    return w.buffer.data();
}

wchar_t* CString::GetBufferSetLength(int length)
{
    Wide& w = wide();
    w.buffer = m_s.toStdWString();
    // Exactly length characters: longer text is cut and shorter text filled with zeros.
    w.buffer.resize(std::max(length, 0), L'\0');
    w.bufferOut = true;
    return w.buffer.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // Without a buffer out this does nothing, so a repeated call cannot wipe the text.
    if (!m_wide || !m_wide->bufferOut) return;
    std::wstring& buffer = m_wide->buffer;
    // A negative length means up to the first zero: after GetBuffer(260) and writing "abc", 3
    // characters are taken. A given length is limited to the buffer's size.
    std::size_t len = newLength >= 0 ? std::min<std::size_t>(newLength, buffer.size()) : std::wcslen(buffer.c_str());
    m_s = QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(len));
    // From here on the pointer GetBuffer returned must not be used.
    buffer.clear();
    m_wide->bufferOut = false;
    touch();
}
