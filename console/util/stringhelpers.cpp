/*
 * Checks, cleans and formats short texts: addresses, names, digit strings, number lists, paths,
 * sizes and system error messages. The checks only read their text and report a result. The
 * cleaning functions either change the text in place or take a copy and return it through an out
 * pointer, which they also hand back so that calls can be nested. Most functions stand alone; the
 * name normaliser first asks a cheap test whether there is anything to do, and the number list is
 * rewritten by a small state machine.
 */
#include "console/util/stringhelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {
constexpr wchar_t kFileNameReserved[] = L"\\/:*?\"<>|";
constexpr wchar_t kAccountNameReserved[] = L"\\/:*?\"<>|@";
constexpr wchar_t kEllipsis[] = L"...";

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The two ranges leave out just '@', which lies between '?' and 'A'. lowStart decides about the
// blank: u' ' admits it, u'!' doesn't. An empty text passes.
bool AllInRanges(const CString& text, char16_t lowStart)
{
    for (QChar c : text.q()) {
        const char16_t u = c.unicode();
        if (!((u >= lowStart && u <= u'?') || (u >= u'A' && u <= u'~')))
            return false;
    }
    return true;
}

// Win32 error codes the platform layer reports, by the C library's error number.
struct ErrorMapping {
    DWORD win32;
    int errnum;
};
// Looked up by the Win32 code, so several codes may share one error number.
constexpr ErrorMapping kErrorMap[] = {
    {ERROR_SUCCESS, 0},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_INVALID_DATA, EINVAL},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_DEV_NOT_EXIST, ENODEV},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_INSUFFICIENT_BUFFER, ENOBUFS},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_CANTWRITE, EIO},
    {ERROR_CANCELLED, ECANCELED},
};
} // namespace

BOOL IsValidEmailAddress(const CString& text)
{
    // Exactly one '@' with something on both sides is the whole test: "a@b" passes, "@b", "a@" and
    // "a@b@c" don't.
    const int at = text.Find(L'@');
    return at > 0 && at < text.GetLength() - 1 && text.Find(L'@', at + 1) < 0;
}

BOOL HasNoReservedNameChars(const CString& text)
{
    return text.FindOneOf(kAccountNameReserved) < 0;
}

BOOL IsAsciiNoSpaceNoAt(const CString& text)
{
    return AllInRanges(text, u'!');
}

BOOL IsAsciiNoAt(const CString& text)
{
    return AllInRanges(text, u' ');
}

BOOL IsPositiveDigitString(const CString& text)
{
    if (text.IsEmpty())
        return FALSE;
    // No conversion takes place, so the length is unlimited: "010" passes and "000" doesn't.
    bool nonZero = false;
    for (QChar c : text.q()) {
        if (!IsDigit(c))
            return FALSE;
        nonZero = nonZero || c != u'0';
    }
    return nonZero;
}

int CheckNumberInRange(CString text, int* value, int min, int max)
{
    *value = 0;
    text.Trim();
    if (text.IsEmpty())
        return NUMBER_EMPTY;
    long long parsed = 0;
    // After an overflow the loop still checks the remaining characters, so "99999999999x" is
    // reported as not digits rather than out of range. Adding stops at the first value above
    // INT_MAX, which keeps parsed far within long long.
    bool overflow = false;
    for (QChar c : text.q()) {
        if (!IsDigit(c))
            return NUMBER_NOT_DIGITS;
        if (!overflow) {
            parsed = parsed * 10 + (c.unicode() - u'0');
            overflow = parsed > INT_MAX;
        }
    }
    if (overflow)
        return NUMBER_OUT_OF_RANGE;
    *value = int(parsed);
    // A number outside min..max is still handed out in value; after an overflow value stays 0.
    return (*value < min || *value > max) ? NUMBER_OUT_OF_RANGE : NUMBER_IN_RANGE;
}

// Orders by numeric value without converting, so any length works: "0049" comes before "50". Equal
// values are ordered by length, so "49" comes before "049" and only identical digit strings give
// 0.
int CompareDigitStrings(const CString& a, const CString& b)
{
    const QString& sa = a.q();
    const QString& sb = b.q();
    qsizetype za = 0, zb = 0;
    // Stops before the last character, so "000" keeps one zero to compare. For an empty text the
    // bound is -1 and the loop doesn't run.
    while (za < sa.size() - 1 && sa[za] == u'0')
        ++za;
    while (zb < sb.size() - 1 && sb[zb] == u'0')
        ++zb;
    const QStringView va = QStringView(sa).mid(za);
    const QStringView vb = QStringView(sb).mid(zb);
    // Without leading zeros the longer number is the greater one; only equal lengths need the
    // comparison by character.
    if (va.size() != vb.size())
        return va.size() < vb.size() ? -1 : 1;
    const int c = va.compare(vb);
    if (c != 0)
        return c < 0 ? -1 : 1;
    if (sa.size() != sb.size())
        return sa.size() < sb.size() ? -1 : 1;
    return 0;
}

CString* MakeValidFileName(CString* out, CString name, BOOL replace, WCHAR replacement)
{
    if (name.FindOneOf(kFileNameReserved) >= 0) {
        // The replacement must not be a reserved character itself, or the result can still hold
        // one.
        for (const wchar_t* p = kFileNameReserved; *p; ++p) {
            if (replace)
                name.Replace(*p, replacement);
            else
                name.Remove(*p);
        }
    }
    *out = name;
    return out;
}

BOOL DoubleAmpersands(CString& text)
{
    // "R&D" becomes "R&&D". A second call would double them again, so a text goes through here
    // once.
    return text.Replace(CString(L"&"), CString(L"&&")) > 0;
}

void RemoveChar(CString& text, WCHAR ch)
{
    text.Remove(ch);
}

CString* RemoveQuotesAndTrim(CString* out, CString text)
{
    // Quotes go before the trimming, so blanks just inside them are trimmed too.
    text.Remove(L'"');
    text.Trim();
    *out = text;
    return out;
}

namespace {
// No run of blanks, at most one comma, neither first nor after a blank and followed by a blank (or
// ending the text): what the normalising would give back unchanged once the text is trimmed.
bool IsNormalSpacesAndComma(const QString& s)
{
    // An empty text, as trimming leaves of blanks alone, counts as not normal, so the caller goes
    // on to its final test and returns FALSE.
    if (s.isEmpty())
        return false;
    bool comma = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u' ' && i > 0 && s[i - 1] == u' ')
            return false;
        if (c == u',') {
            // A comma that ends the text needs no blank after it.
            if (i == 0 || comma || s[i - 1] == u' ' || (i + 1 < s.size() && s[i + 1] != u' '))
                return false;
            comma = true;
        }
    }
    return true;
}
} // namespace

BOOL NormalizeSpacesAndComma(CString& text)
{
    if (text.IsEmpty())
        return FALSE;
    text.Trim();
    // Most texts (every name this console wrote) are normal already: they are left as they are.
    if (IsNormalSpacesAndComma(text.q()))
        return TRUE;
    // Refers to the text's own string, so text may be assigned only after the loop. "Smith ,John
    // A,B" becomes "Smith ,John AB" in the loop, then loses the blank before the comma and gains
    // one after it: "Smith, John AB".
    const QString& in = text.q();
    QString copy;
    copy.reserve(in.size() + 1);
    bool commaSeen = false;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == u' ' && i > 0 && in[i - 1] == u' ')
            continue;
        if (c == u',') {
            // A comma at the start is dropped but counts as seen, so later ones go as well: ",a,b"
            // gives "ab".
            const bool drop = i == 0 || commaSeen;
            commaSeen = true;
            if (drop)
                continue;
        }
        copy += c;
    }
    // At most one comma is left, with at most one blank before it, so a single removal is enough.
    const qsizetype blankComma = copy.indexOf(QLatin1String(" ,"));
    if (blankComma >= 0)
        copy.remove(blankComma, 1);
    for (qsizetype i = 0; i + 1 < copy.size(); ++i) {
        if (copy[i] == u',' && copy[i + 1] != u' ') {
            copy.insert(i + 1, u' ');
            break;
        }
    }
    text = copy;
    return !text.IsEmpty();
}

BOOL TruncateListWithEllipsis(CString& text, int maxLength)
{
    if (text.GetLength() > maxLength) {
        // "10,20,30,40" with a maximum of 10 is cut to "10,20,3", then back to its last comma,
        // giving "10,20,...". With fewer than two commas the cut stays where it fell. A maximum
        // below 3 leaves the dots alone.
        CString head = text.Left(qMax(0, maxLength - 3));
        if (head.q().count(u',') > 1)
            head = head.Left(head.ReverseFind(L',') + 1);
        text = head + kEllipsis;
    }
    return TRUE;
}

void KeepLastTwoPathParts(CString& path)
{
    const qsizetype last = path.q().lastIndexOf(u'\\');
    // Position 0 must stop here too: the search below would start from -1, which QString takes as
    // the last character, and find the same backslash again.
    if (last <= 0)
        return;
    const qsizetype before = path.q().lastIndexOf(u'\\', last - 1);
    if (before >= 0)
        path = path.Mid(int(before) + 1);
}

CString* FilterNumberListChars(CString* out, const CString& text)
{
    QString kept;
    kept.reserve(text.q().size());
    for (QChar c : text.q()) {
        if (IsDigit(c) || c == u';' || c == u'-' || c == u' ')
            kept += c;
    }
    *out = kept;
    return out;
}

// Reads the list one character at a time, state telling what came before. With ranges allowed, "12
// - 15; ;20;" becomes "12-15;20". text is assigned only at the end, so a refusal leaves it
// unchanged. The order within a range isn't checked: "15-12" passes.
BOOL NormalizeNumberList(CString& text, BOOL allowRanges)
{
    enum State { Start, InNumber, BlankAfterNumber, AfterSeparator, AfterDash, InSecondNumber, BlankAfterSecondNumber };
    State state = Start;
    // Every character is looked at once and appended at most once.
    QString out;
    out.reserve(text.q().size());
    for (QChar c : text.q()) {
        if (IsDigit(c)) {
            switch (state) {
            case Start:
            case InNumber:
            case AfterSeparator:
                out += c;
                state = InNumber;
                break;
            case AfterDash:
            case InSecondNumber:
                out += c;
                state = InSecondNumber;
                break;
            case BlankAfterNumber:
            case BlankAfterSecondNumber:
                // Digits after a blank would join two numbers into one, so "12 34" is refused.
                return FALSE;
            }
        } else if (c == u' ') {
            // Blanks are never copied; they matter only after a number, and elsewhere the state
            // stays as it is.
            if (state == InNumber)
                state = BlankAfterNumber;
            else if (state == InSecondNumber)
                state = BlankAfterSecondNumber;
        } else if (c == u'-') {
            if (!allowRanges)
                return FALSE;
            // A dash with no number before it matches neither branch and is dropped: "-5" becomes
            // "5". A second dash in one entry is refused.
            if (state == InNumber || state == BlankAfterNumber) {
                out += c;
                state = AfterDash;
            } else if (state == AfterDash || state == InSecondNumber || state == BlankAfterSecondNumber) {
                return FALSE;
            }
        } else if (c == u';') {
            if (state == Start || state == AfterSeparator)
                continue;
            // A range without its second number falls back to the first: "12-;15" becomes "12;15".
            if (state == AfterDash)
                out.chop(1);
            out += c;
            state = AfterSeparator;
        } else {
            return FALSE;
        }
    }
    // Removes a separator or dash left open at the end; out holds at least a digit before it in
    // both states.
    if (state == AfterSeparator || state == AfterDash)
        out.chop(1);
    text = out;
    return TRUE;
}

bool ShowsNothing(QStringView text)
{
    // True for an empty text as well, since all_of finds nothing against it. The format category
    // covers invisible characters such as the zero-width space.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

CString NameOrKey(const CString& name, long long key)
{
    return ShowsNothing(name.q()) ? CString(QString::number(key)) : name;
}

CString* FormatSizeKB(CString* out, unsigned long long bytes)
{
    // Rounds down, except that 1 to 1023 bytes show as 1 KB, so that only an empty size reads 0
    // KB; 1536 bytes give 1 KB.
    const unsigned long long kb = bytes == 0 ? 0 : (bytes < 1024 ? 1 : bytes / 1024);
    *out = QString::number(kb) + QStringLiteral(" KB");
    return out;
}

CString* GetSystemErrorText(CString* out, DWORD code)
{
    for (const ErrorMapping& m : kErrorMap) {
        if (m.win32 != code)
            continue;
        char buffer[256];
        // The returned pointer is used, not buffer: the GNU form of strerror_r may return a fixed
        // text and leave buffer untouched.
        QString message = QString::fromLocal8Bit(strerror_r(m.errnum, buffer, sizeof buffer)).trimmed();
        // Cuts whatever follows the last full stop; a message without one stays whole.
        const qsizetype dot = message.lastIndexOf(u'.');
        if (dot >= 0)
            message.truncate(dot + 1);
        if (!message.isEmpty()) {
            *out = message;
            return out;
        }
        // An empty message ends the search and gets the same fallback text as a code that isn't in
        // the table.
        break;
    }
    out->LoadString(IDS_NO_SYSTEM_ERROR_TEXT);
    return out;
}

CString* GetDocumentsFolder(CString* out)
{
    // The documents folder the XDG settings name is only proposed when it exists (a fresh account
    // may have none): else the home folder, where a file can be written.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    *out = folder.isEmpty() ? QStringLiteral("/") : folder;
    return out;
}

CString PeriodUnitText(PeriodUnit unit, int count)
{
    // Only exactly 1 takes the singular; 0 takes the plural.
    const bool one = count == 1;
    if (unit == PeriodUnit::Hour) return LoadText(one ? IDS_PERIOD_HOUR : IDS_PERIOD_HOURS);
    return LoadText(one ? IDS_PERIOD_MINUTE : IDS_PERIOD_MINUTES);
}
