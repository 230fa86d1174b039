/*
 * Stores text as a QString in m_s and derives wide-character forms from it on demand. Members that
 * change m_s call touch(), which marks the cached wide copy outdated, and GetString rebuilds it
 * when next asked; the moves instead carry the cache along. A buffer from GetBuffer is separate,
 * and edits in it reach m_s only through ReleaseBuffer. Format and FormatMessage pack their
 * arguments into FormatArg objects, so a value's C++ type decides how it is stored, whatever the
 * format text says.
 */
#pragma once
// CString: a UTF-16 string over QString with the members the console's code calls.
#include "platform/win/wintypes.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class CString;

namespace mfc_detail {
// One argument of Format/FormatMessage, kept with its kind so that formatting is type-safe.
struct FormatArg {
    // Says which member holds the value. For the two integer kinds both i and u are filled, so the
    // formatter can read either.
    enum Kind { Int, UInt, Double, String, Pointer };
    Kind kind = Int;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    QString s;
    const void* p = nullptr;
    // Width of the original integer type; formatInteger uses it to cut negative numbers for %x and
    // %u.
    int bits = 32;

    // Widening through long long sign-extends into u: an int -1 sets all 64 bits there, and bits
    // remembers that 32 of them belong to the value.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind(Int), i(v), u(static_cast<unsigned long long>(static_cast<long long>(v))), bits(sizeof(T) * 8) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind(UInt), i(static_cast<long long>(v)), u(v), bits(sizeof(T) * 8) {}
    // Goes through the underlying type, so scoped enums, which do not convert by themselves, can
    // be formatted too.
    template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(double v) : kind(Double), d(v) {}
    FormatArg(float v) : kind(Double), d(v) {}
    // A null pointer prints as "(null)" instead of being read.
    FormatArg(const wchar_t* v) : kind(String), s(v ? QString::fromWCharArray(v) : QStringLiteral("(null)")) {}
    FormatArg(wchar_t* v) : FormatArg(static_cast<const wchar_t*>(v)) {}
    // Narrow text is taken as UTF-8, as in the CString constructors.
    FormatArg(const char* v) : kind(String), s(v ? QString::fromUtf8(v) : QStringLiteral("(null)")) {}
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    FormatArg(const QString& v) : kind(String), s(v) {}
    FormatArg(const std::wstring& v) : kind(String), s(QString::fromStdWString(v)) {}
    FormatArg(const std::string& v) : kind(String), s(QString::fromStdString(v)) {}
    FormatArg(const CString& v);
    // Pointers to other object types convert to this one and print as an address.
    FormatArg(const void* v) : kind(Pointer), p(v) {}
};

// printf-style formatting (the subset wsprintf/CString::Format accept) over typed arguments.
QString FormatPrintf(const QString& format, const FormatArg* args, std::size_t count);
// FormatMessage-style inserts: %1..%99, with an optional !printf-spec!, %% %n %r %t %0.
QString FormatInserts(const QString& format, const FormatArg* args, std::size_t count);
} // namespace mfc_detail

// m_s is the one source of the text. A new member that changes it must call touch(), or GetString
// goes on returning the former text.
class CString {
public:
    CString() = default;
    // A copy takes the text (and a buffer that is out), not the other string's wide form: most
    // copies are never asked for a wide pointer.
    CString(const CString& o) : m_s(o.m_s) { TakeBuffer(o); }
    // The Wide object changes owner without being copied, so a pointer got from GetString or
    // GetBuffer stays good for as long as the new string keeps it.
    CString(CString&&) noexcept = default;
    CString(const wchar_t* s) : m_s(s ? QString::fromWCharArray(s) : QString()) {}
    // Takes length characters, zeros included; with -1 the text ends at the first zero.
    CString(const wchar_t* s, int length) : m_s(s ? QString::fromWCharArray(s, length) : QString()) {}
    CString(const char* utf8) : m_s(utf8 ? QString::fromUtf8(utf8) : QString()) {}
    CString(const char16_t* s) : m_s(s ? QString::fromUtf16(s) : QString()) {}
    CString(const QString& s) : m_s(s) {}
    CString(const std::wstring& s) : m_s(QString::fromStdWString(s)) {}
    CString(const std::string& utf8) : m_s(QString::fromStdString(utf8)) {}
    // A repeat of 0 or less gives an empty string.
    CString(wchar_t ch, int repeat = 1) : m_s(repeat > 0 ? QString(repeat, QChar(static_cast<char16_t>(ch))) : QString()) {}
    CString& operator=(const CString& o)
    {
        // Assigning a string to itself must leave its cache and any buffer that is out alone.
        if (this != &o) {
            m_s = o.m_s;
            touch();
            // Needed when either side has wide forms: a buffer out in o is copied, and one of this
            // string's own is dropped if o has none. With neither, no Wide gets created.
            if (m_wide || o.m_wide)
                TakeBuffer(o);
        }
        return *this;
    }
    // The target's former Wide dies here, and with it the pointers it had handed out.
    CString& operator=(CString&&) noexcept = default;
    // The new text is built before the old goes, so s may point into this string's own GetString.
    // A buffer that is out stays out, and a later ReleaseBuffer would put its content over this
    // text.
    CString& operator=(const wchar_t* s) { m_s = s ? QString::fromWCharArray(s) : QString(); touch(); return *this; }
    CString& operator=(const char* s) { m_s = s ? QString::fromUtf8(s) : QString(); touch(); return *this; }
    CString& operator=(const QString& s) { m_s = s; touch(); return *this; }
    CString& operator=(wchar_t ch) { m_s = QString(QChar(static_cast<char16_t>(ch))); touch(); return *this; }

    // Size and access
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.isEmpty(); }
    void Empty() { m_s.clear(); touch(); }
    // An index outside the text gives 0 instead of failing, so a loop may run until it reads 0.
    wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? static_cast<wchar_t>(m_s.at(i).unicode()) : 0; }
    void SetAt(int i, wchar_t ch);
    // Returns a value, not a reference; characters are changed through SetAt.
    wchar_t operator[](int i) const { return GetAt(i); }

    // Extraction
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* charSet) const;
    CString SpanExcluding(const wchar_t* charSet) const;
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    // Search
    int Find(wchar_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const { return Find(CString(sub), start); }
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* charSet) const;

    // Change
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* charSet);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* charSet);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* charSet);
    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();
    void Truncate(int length);

    // Comparison: Compare is ordinal, CompareNoCase ignores case; both answer <0, 0, >0.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;
    int Collate(const CString& other) const;
    int CollateNoCase(const CString& other) const;

    // Formatting
    template <typename... A>
    void Format(const wchar_t* format, const A&... args)
    {
        // The extra FormatArg(0) keeps the array from being empty when there are no arguments; the
        // count passed on leaves it out. The values are copied into the list before m_s changes,
        // so a string may be formatted into itself, as in s.Format(L"%s!", s).
        const mfc_detail::FormatArg list[] = {mfc_detail::FormatArg(args)..., mfc_detail::FormatArg(0)};
        m_s = mfc_detail::FormatPrintf(QString::fromWCharArray(format), list, sizeof...(A));
        touch();
    }
    template <typename... A>
    void Format(UINT formatId, const A&... args)
    {
        // Loaded into a separate string, so this one can still serve as an argument. An unknown id
        // gives an empty format and so an empty result.
        CString f;
        f.LoadString(formatId);
        Format(f.GetString(), args...);
    }
    template <typename... A>
    void AppendFormat(const wchar_t* format, const A&... args)
    {
        // Formatted aside first because Format replaces the whole text; this string can therefore
        // also be among the arguments.
        CString t;
        t.Format(format, args...);
        *this += t;
    }
    template <typename... A>
    void FormatMessage(const wchar_t* format, const A&... args)
    {
        const mfc_detail::FormatArg list[] = {mfc_detail::FormatArg(args)..., mfc_detail::FormatArg(0)};
        m_s = mfc_detail::FormatInserts(QString::fromWCharArray(format), list, sizeof...(A));
        touch();
    }
    template <typename... A>
    void FormatMessage(UINT formatId, const A&... args)
    {
        CString f;
        f.LoadString(formatId);
        FormatMessage(f.GetString(), args...);
    }

    // Resources: the resource library installs the loader. FALSE (and empty) for an unknown id.
    BOOL LoadString(UINT id);
    using StringLoader = std::function<bool(UINT id, QString* text)>;
    // Replaces the loader for all strings of the process; LoadString fails for any id until one is
    // set.
    static void SetStringLoader(StringLoader loader);

    // Conversions
    const QString& q() const { return m_s; }
    QString toQString() const { return m_s; }
    std::wstring ToStdWString() const { return m_s.toStdWString(); }
    std::string ToUtf8() const { return m_s.toStdString(); }
    static CString FromUtf8(const char* s, int length = -1) { return CString(QString::fromUtf8(s, length)); }
    // A wide pointer valid until this string changes or dies.
    const wchar_t* GetString() const;
    // The pointer belongs to this object. On a temporary it lasts to the end of the full
    // expression: passing a + b to a call works, but a pointer kept from it must not be used
    // later.
    operator const wchar_t*() const { return GetString(); }

    // Raw buffer access: GetBuffer hands out a wide buffer; ReleaseBuffer takes it back.
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator+=(const CString& s) { m_s += s.m_s; touch(); return *this; }
    // Null appends nothing.
    CString& operator+=(const wchar_t* s) { if (s) m_s += QString::fromWCharArray(s); touch(); return *this; }
    CString& operator+=(const char* s) { if (s) m_s += QString::fromUtf8(s); touch(); return *this; }
    CString& operator+=(wchar_t ch) { m_s += QChar(static_cast<char16_t>(ch)); touch(); return *this; }
    CString& operator+=(const QString& s) { m_s += s; touch(); return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const wchar_t* b) { return a + CString(b); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }
    friend CString operator+(wchar_t a, const CString& b) { return CString(a) + b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // Null compares as an empty string, so an empty CString equals it.
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_s == QString::fromWCharArray(b ? b : L""); }
    friend bool operator==(const wchar_t* a, const CString& b) { return b == a; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == QString::fromUtf8(b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    // The ordering uses Compare, which is ordinal and agrees with ==, so CString can key ordered
    // containers.
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    // The wide forms, made only when a caller asks for a wide pointer or buffer: most strings
    // never are, and without them a string is no larger than its text.
    struct Wide {
        // cache serves GetString and follows m_s; buffer belongs to the caller of GetBuffer and
        // may differ from m_s while bufferOut is true.
        std::wstring cache;
        bool cacheValid = false;
        std::wstring buffer;
        bool bufferOut = false;
    };
    // Const so that GetString can create the object on first need.
    Wide& wide() const
    {
        if (!m_wide)
            m_wide = std::make_unique<Wide>();
        return *m_wide;
    }
    void touch()
    {
        // Only drops the flag. The storage stays until GetString refills it, and a buffer that is
        // out is not affected.
        if (m_wide)
            m_wide->cacheValid = false;
    }
    void TakeBuffer(const CString& o);
    QString m_s;
    // Mutable because GetString fills it on a const string. Even reading through GetString may
    // therefore write, so threads that share one string must lock around it.
    mutable std::unique_ptr<Wide> m_wide;
};

using CStringW = CString;

// The text of a string resource; empty when the id is unknown.
inline CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// Hash support so CString can key unordered containers.
template <>
struct std::hash<CString> {
    // Hashes the same text that == compares, so equal strings get equal hashes. Keys meant to
    // ignore case would need a hash and an equality of their own.
    std::size_t operator()(const CString& s) const noexcept { return qHash(s.q()); }
};
