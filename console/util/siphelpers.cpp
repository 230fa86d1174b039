#include "console/util/siphelpers.h"

#include <algorithm>

namespace {

const wchar_t kBlank = L' ';
const CString kSipScheme = L"sip:";
const int kSchemeLength = 4;

CString Lower(const CString& text)
{
    CString lower(text);
    lower.MakeLower();
    return lower;
}

bool StartsWithAt(const CString& text, int pos, const wchar_t* prefix)
{
    return text.q().mid(pos).startsWith(QString::fromWCharArray(prefix));
}

// Model before the separator, version after it (appended).
void SplitAt(const CString& text, int pos, CString* model, CString* version)
{
    *model = text.Left(pos);
    *version += text.Mid(pos + 1);
}

// Whether the text holds more than blanks and the given characters.
bool HoldsMoreThan(CString text, const wchar_t* ignored)
{
    for (const wchar_t* c = ignored; *c; ++c)
        text.Remove(*c);
    return !text.Trim().IsEmpty();
}

} // namespace

CString* NormalizePhoneNumber(CString* out, CString number)
{
    number.Remove(kBlank);
    if (number.IsEmpty()) {
        *out = number;
    } else if (IsSipUri(number)) {
        NormalizeSipUri(out, number);
    } else {
        number.Remove(L'+');
        *out = L'+' + number;
    }
    return out;
}

BOOL IsSipUri(CString text)
{
    text.Remove(kBlank);
    return Lower(text).Find(kSipScheme) >= 0;
}

CString* NormalizeSipUri(CString* out, const CString& uri)
{
    *out = kSipScheme + uri.Mid(kSchemeLength);
    return out;
}

int SkipBlanks(CString text, int start)
{
    int i = std::max(start, 0);
    while (i < text.GetLength() && text[i] == kBlank)
        ++i;
    return std::min(i, text.GetLength());
}

CString* NumberFilterToStore(CString* out, CString filter, bool* dropped)
{
    bool lost = false;
    const int star = filter.Find(L'*');
    CString lower = Lower(filter);
    if (lower.Find(kSipScheme) < 0 && lower.Find(L'@') >= 0) {
        filter = kSipScheme + filter;
        lower = kSipScheme + lower;
    }
    CString trimmed(filter);
    if (trimmed.Trim().IsEmpty() || filter == L"*") {
        out->Empty();
    } else if (lower.Find(kSipScheme) < 0) {
        *out = star < 0 ? filter : filter.Left(star);
        lost = star >= 0 && HoldsMoreThan(filter.Mid(star), L"*");
    } else {
        int i = SkipBlanks(filter, kSchemeLength);
        if (StartsWithAt(filter, i, L"*@*")) {
            *out = kSipScheme;
            lost = HoldsMoreThan(filter.Mid(i + 3), L"*");
        } else if (StartsWithAt(filter, i, L"*@") && i + 2 < filter.GetLength()) {
            *out = kSipScheme + filter.Mid(i + 2);
        } else if (filter[i] == L'*') {
            *out = kSipScheme;
            lost = HoldsMoreThan(filter.Mid(i), L"*@");
        } else {
            if (filter[i] == L'@')
                ++i;
            const int blank = filter.Find(kBlank, i);
            *out = kSipScheme + (blank < 0 ? filter.Mid(i) : filter.Mid(i, blank - i));
            lost = blank >= 0 && HoldsMoreThan(filter.Mid(blank), L"");
        }
    }
    if (dropped)
        *dropped = lost;
    return out;
}

CString* NumberFilterFromStore(CString* out, CString stored)
{
    CString trimmed(stored);
    if (trimmed.Trim().IsEmpty()) {
        *out = L"*";
    } else if (Lower(stored).Find(kSipScheme) < 0) {
        *out = stored + L"*";
    } else {
        const int i = SkipBlanks(stored, kSchemeLength);
        const int at = stored.Find(L'@');
        if (i >= stored.GetLength())
            *out = L"sip:*@*";
        else if (at < 0 || at < kSchemeLength + 1)
            *out = L"sip:*@" + stored.Mid(i);
        else
            *out = kSipScheme + stored.Mid(i);
    }
    return out;
}

void GetParenValue(CString text, CString key, CString* value)
{
    value->Empty();
    const CString opening = L"(" + key + L"=";
    const int start = text.Find(opening);
    if (start < 0)
        return;
    const int from = start + opening.GetLength();
    const int end = text.Find(L')', from);
    if (end >= 0)
        *value = text.Mid(from, end - from);
}

BOOL ParseSipUserAgent(CString userAgent, CString* model, CString* version, CString* language, CString* os,
                       CString* mac)
{
    language->Empty();
    os->Empty();
    mac->Empty();
    if (userAgent.IsEmpty())
        return FALSE;
    const CString& text = userAgent;
    const CString lower = Lower(text);
    auto has = [&lower](const wchar_t* what) { return lower.Find(what) >= 0; };
    const int firstSlash = text.Find(L'/');

    if (has(L"audiocodes-sip-gateway-mp-")) {
        if (firstSlash >= 0) {
            *model = text.Left(firstSlash);
            *version += text.Mid(firstSlash + 3);
        }
    } else if (has(L"cisco ata v")) {
        const int kModelLength = 9, kShortText = 14, kVersionStart = 11, kVersionLength = 4;
        *model = text.Left(kModelLength);
        if (text.GetLength() > kShortText)
            *version = text.Mid(kVersionStart, kVersionLength);
    } else if (has(L"csco/")) {
        *model = L"Cisco";
        *version = text.Mid(firstSlash + 1);
    } else if (has(L"grandstream")) {
        const int blank = text.ReverseFind(kBlank);
        if (blank >= 0) {
            *model = text.Left(blank);
            *version = text.Mid(blank + 1);
        }
    } else if (has(L"polycomsoundpointip") || has(L"sjlabs-sjphone")) {
        if (firstSlash >= 0)
            SplitAt(text, firstSlash, model, version);
    } else if (has(L"snom")) {
        const int dash = text.Find(L'-');
        const int sep = dash >= 0 ? dash : firstSlash;
        if (sep >= 0)
            SplitAt(text, sep, model, version);
    } else if (has(L"v390")) {
        if (firstSlash < 0)
            return TRUE;
        *model = text.Left(firstSlash);
        const int blank = text.Find(kBlank, firstSlash + 1);
        if (blank >= 0)
            *version += text.Mid(firstSlash + 1, blank - firstSlash - 1);
        GetParenValue(text, L"Language", language);
        GetParenValue(text, L"OS", os);
        GetParenValue(text, L"MAC", mac);
    } else if (text[0] == L'(' && text.Find(L')') == text.GetLength() - 1) {
        *model = text;
        version->Empty();
    } else {
        const int lastSlash = text.ReverseFind(L'/');
        if (lastSlash < 0) {
            *model = text;
        } else {
            SplitAt(text, lastSlash, model, version);
        }
    }
    return TRUE;
}
