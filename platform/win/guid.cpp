/*
 * Compares GUIDs, converts them to and from text and makes new ones. Both GuidFromString overloads
 * feed one parser, and the CLSID and IID functions turn its outcome into an HRESULT. The other
 * way, GuidToString gives the braced upper-case form, which StringFromGUID2 copies into a caller's
 * buffer.
 */
#include "platform/win/wintypes.h"

#include <QUuid>
#include <QString>
#include <cstring>
#include <cwctype>

const GUID GUID_NULL{};

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
        && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// The first three parts compare as numbers and Data4 as bytes, which is also the order of the
// texts from GuidToString.
bool operator<(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    return std::memcmp(a.Data4, b.Data4, sizeof a.Data4) < 0;
}

namespace {
int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool parseGuid(const std::wstring& in, GUID* guid)
{
    std::wstring s = in;
    // 38 characters are the 36 of the plain form and two braces; a brace on one side only is
    // refused here or by the length check below.
    if (s.size() == 38) {
        if (s.front() != L'{' || s.back() != L'}') return false;
        s = s.substr(1, 36);
    }
    if (s.size() != 36) return false;
    static const int groups[] = {8, 4, 4, 4, 12};
    std::uint8_t bytes[16];
    // Counts hex digits across the groups, so hyphens don't disturb the pairing: digit 0 assigns
    // the high half of bytes[0], digit 1 adds the low half.
    int nibble = 0;
    std::size_t pos = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (s[pos] != L'-') return false;
            ++pos;
        }
        for (int i = 0; i < groups[g]; ++i, ++pos, ++nibble) {
            int v = hexValue(s[pos]);
            if (v < 0) return false;
            if (nibble % 2 == 0) bytes[nibble / 2] = static_cast<std::uint8_t>(v << 4);
            else bytes[nibble / 2] |= static_cast<std::uint8_t>(v);
        }
    }
    GUID g{};
    // The text has the most significant digit first, so the numbers are put together by shifts,
    // whatever the machine's byte order: 00112233 gives 0x00112233.
    g.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(g.Data4, bytes + 8, 8);
    // Written only after the whole text was read, so a failed parse leaves the target as it was;
    // without a target this is a mere syntax check.
    if (guid) *guid = g;
    return true;
}
} // namespace

BOOL GuidFromString(const wchar_t* text, GUID* guid)
{
    if (!text) return FALSE;
    return parseGuid(text, guid) ? TRUE : FALSE;
}

BOOL GuidFromString(const char* text, GUID* guid)
{
    if (!text) return FALSE;
    return parseGuid(QString::fromUtf8(text).toStdWString(), guid) ? TRUE : FALSE;
}

std::wstring GuidToString(const GUID& g)
{
    wchar_t buf[40];
    std::swprintf(buf, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

int StringFromGUID2(REFGUID guid, LPWSTR buffer, int cchMax)
{
    std::wstring s = GuidToString(guid);
    // cchMax counts the terminator: the text has 38 characters, so 39 is the least that works and
    // also the value returned.
    if (!buffer || cchMax < static_cast<int>(s.size() + 1)) return 0;
    std::wmemcpy(buffer, s.c_str(), s.size() + 1);
    return static_cast<int>(s.size() + 1);
}

HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid)
{
    // Checked here because the parser accepts a null target and would report success.
    if (!clsid) return E_POINTER;
    return GuidFromString(text, clsid) ? S_OK : static_cast<HRESULT>(0x800401F3u); // CO_E_CLASSSTRING
}

HRESULT IIDFromString(LPCWSTR text, IID* iid)
{
    if (!iid) return E_POINTER;
    return GuidFromString(text, iid) ? S_OK : E_INVALIDARG;
}

GUID NewGuid()
{
    GUID g{};
    GuidFromString(QUuid::createUuid().toString(QUuid::WithBraces).toUtf8().constData(), &g);
    return g;
}
