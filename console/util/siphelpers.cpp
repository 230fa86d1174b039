/*
 * Normalises phone numbers and SIP addresses, converts number filters between three forms and
 * splits user-agent texts. A filter goes from typed text through AsTyped to the shown form, and
 * from there through NumberFilterToStore to the stored form; NumberFilterFromStore leads back.
 * That way back uses AsTyped as its check: the usual look is shown only if typing it gives the
 * same text again, otherwise the stored form appears in quotes. A change to one of these functions
 * therefore has to be matched in the others. The user-agent parser stands apart and picks a
 * splitting rule by vendor name.
 */
#include "console/util/siphelpers.h"

#include <QRegularExpression>
#include <QString>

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

// Model before the separator, version after it (appended).
void SplitAt(const CString& text, int pos, CString* model, CString* version)
{
    *model = text.Left(pos);
    *version += text.Mid(pos + 1);
}

} // namespace

CString* NormalizePhoneNumber(CString* out, CString number)
{
    // Blanks go first, so that "+49 30 12" becomes "+493012" and a text of blanks alone gives an
    // empty result instead of a lone '+'.
    number.Remove(kBlank);
    if (number.IsEmpty()) {
        *out = number;
    } else if (IsSipUri(number)) {
        NormalizeSipUri(out, number);
    } else {
        // Each '+' is dropped before one is put in front, so a number that already has one doesn't
        // get a second.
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

namespace {

bool HasSipScheme(const QString& text)
{
    return text.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive);
}

bool OnlyStars(const QString& text)
{
    return !text.isEmpty() && text.count(u'*') == text.size();
}

const QLatin1String kAnyUserAt("*@");
const QLatin1String kAnySip("*@*");

} // namespace

namespace {

// A stored filter shown as it is, between quotes: a form that no typed filter has.
bool IsQuoted(const QString& text)
{
    // The minimum of two keeps a single quote character from counting as both the opening and the
    // closing one.
    return text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
}

// The form a read shows of a stored filter, before it is checked to type back as itself.
QString NaturalForm(const QString& text)
{
    // "0049" gives "0049*", and the empty filter gives "*".
    if (!HasSipScheme(text))
        return text + u'*';
    const QString scheme = text.left(kSchemeLength);
    const QString rest = text.mid(kSchemeLength);
    if (rest.isEmpty())
        return scheme + kAnySip;
    // "sip:example.com" becomes "sip:*@example.com". A stored "sip:*" stays as it is; typed again
    // it would read "sip:*@*", so the caller's check puts it in quotes.
    if (!rest.contains(u'@'))
        return rest == QLatin1String("*") ? text : scheme + kAnyUserAt + rest;
    // A complete address; one that begins as the domain form does is told apart by its own "*@".
    return rest.startsWith(kAnyUserAt) ? scheme + kAnyUserAt + rest : text;
}

// A scheme other than "sip:" in front of the filter ("sips:", "tel:", "mailto:").
bool HasOtherScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return !HasSipScheme(text) && scheme.match(text).hasMatch();
}

// Declared ahead because AsTyped and NumberFilterFromStore call each other. The recursion ends
// after one level: a natural form ends in '*' or begins with the scheme, so it never looks quoted.
NumberFilterRefusal AsTyped(QString* shown, const QString& typed);

} // namespace

CString* NumberFilterToStore(CString* out, CString shown)
{
    const QString text = shown.q();
    if (IsQuoted(text)) {
        *out = CString(text.mid(1, text.size() - 2));
        return out;
    }
    if (!HasSipScheme(text)) {
        // The one wildcard closes the prefix.
        *out = CString(text.endsWith(u'*') ? text.chopped(1) : text);
        return out;
    }
    // The scheme keeps its letters as they are, so that a stored one is stored again as read.
    const QString scheme = text.left(kSchemeLength);
    const QString rest = text.mid(kSchemeLength);
    // This test has to come before the "*@" one, which "sip:*@*" also meets; it would then be
    // stored as "sip:*" instead of "sip:".
    if (rest == kAnySip)
        *out = CString(scheme);
    else if (rest.startsWith(kAnyUserAt))
        *out = CString(scheme + rest.mid(2));
    else
        *out = CString(scheme + rest);
    return out;
}

CString* NumberFilterFromStore(CString* out, CString stored)
{
    const QString text = stored.q();
    // A stored form whose usual look, typed again, would be refused or mean another filter (a "*"
    // kept as a character, blanks, another scheme, a scheme in capitals) is shown as it is stored.
    const QString natural = NaturalForm(text);
    QString typed;
    // A stored "sip:*@x" has the natural form "sip:*@*@x", which AsTyped refuses for its two '@',
    // so it is shown in quotes.
    const bool typesBack = AsTyped(&typed, natural) == NumberFilterRefusal::None && typed == natural;
    *out = CString(typesBack ? natural : u'"' + text + u'"');
    return out;
}

NumberFilterRefusal NumberFilterAsTyped(CString* shown, const CString& typed)
{
    QString form;
    const NumberFilterRefusal why = AsTyped(&form, typed.q());
    if (why == NumberFilterRefusal::None)
        *shown = CString(form);
    return why;
}

namespace {

NumberFilterRefusal AsTyped(QString* shown, const QString& typed)
{
    const QString text = typed.trimmed();
    const auto done = [shown](const QString& form) {
        *shown = form;
        return NumberFilterRefusal::None;
    };
    // The quoted text is a stored form, so it takes the way of a read: "0049" typed in quotes
    // comes back as 0049* without them.
    if (IsQuoted(text)) {
        CString read;
        return done(NumberFilterFromStore(&read, CString(text.mid(1, text.size() - 2)))->q());
    }
    if (text.isEmpty() || text == QLatin1String("*"))
        return done(QStringLiteral("*"));
    if (HasOtherScheme(text))
        return NumberFilterRefusal::OtherScheme;
    // With neither scheme nor '@' the text is a number prefix. One closing '*' is optional, so
    // "0049" and "0049*" give the same form, while "00*49" and "0049**" are refused.
    if (!HasSipScheme(text) && !text.contains(u'@')) {
        if (text.contains(u' ') || text.contains(u'\t'))
            return NumberFilterRefusal::Blank;
        const QString prefix = text.endsWith(u'*') ? text.chopped(1) : text;
        if (prefix.contains(u'*'))
            return NumberFilterRefusal::WildcardNotAtEnd;
        return done(prefix + u'*');
    }
    QString body = HasSipScheme(text) ? text.mid(kSchemeLength) : text;
    body = body.trimmed();
    if (body.contains(u' ') || body.contains(u'\t'))
        return NumberFilterRefusal::Blank;
    const qsizetype ats = body.count(u'@');
    if (ats > 1)
        return NumberFilterRefusal::SeveralAts;
    const QString sip = QStringLiteral("sip:");
    if (ats == 0) {
        // "sip:" with a domain alone stands for every user there.
        if (body.isEmpty() || OnlyStars(body))
            return done(sip + kAnySip);
        if (body.startsWith(u'*'))
            return NumberFilterRefusal::DomainPattern;
        return done(sip + kAnyUserAt + body);
    }
    const qsizetype at = body.indexOf(u'@');
    const QString user = body.left(at);
    const QString domain = body.mid(at + 1);
    const bool anyUser = user.isEmpty() || OnlyStars(user);
    // "sip:*@" widens to any SIP address, but "bob@" and "bob@*" are refused: the stored forms
    // have none for one user at any domain.
    if (domain.isEmpty() || OnlyStars(domain)) {
        if (anyUser)
            return done(sip + kAnySip);
        return NumberFilterRefusal::NoDomain;
    }
    if (anyUser)
        return done(sip + kAnyUserAt + domain);
    if (user.contains(u'*'))
        return NumberFilterRefusal::UserPattern;
    return done(sip + user + u'@' + domain);
}

} // namespace

void GetParenValue(CString text, CString key, CString* value)
{
    value->Empty();
    const CString opening = L"(" + key + L"=";
    const int start = text.Find(opening);
    if (start < 0)
        return;
    // For key "MAC" in "(MAC=00)" the opening is 5 long, so the value runs from 5 up to the ')' at
    // 7.
    const int from = start + opening.GetLength();
    const int end = text.Find(L')', from);
    if (end >= 0)
        *value = text.Mid(from, end - from);
}

BOOL ParseSipUserAgent(CString userAgent, CString* model, CString* version, CString* language, CString* os,
                       CString* mac)
{
    // model and version are not cleared here: a branch that finds no separator leaves them alone,
    // and several branches append to version, so what the caller passes in matters.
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
        // The 3 skips the slash and two more characters: "/v.6.60" yields "6.60".
        if (firstSlash >= 0) {
            *model = text.Left(firstSlash);
            *version += text.Mid(firstSlash + 3);
        }
    } else if (has(L"cisco ata v")) {
        const int kModelLength = 9, kShortText = 14, kVersionStart = 11, kVersionLength = 4;
        *model = text.Left(kModelLength);
        // The version takes positions 11 to 14, so at least 15 characters are needed: "Cisco ATA
        // v2.15" just reaches that and yields "2.15".
        if (text.GetLength() > kShortText)
            *version = text.Mid(kVersionStart, kVersionLength);
    } else if (has(L"csco/")) {
        *model = L"Cisco";
        *version = text.Mid(firstSlash + 1);
    } else if (has(L"grandstream")) {
        // Splits at the last blank, since the model may contain blanks itself.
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
        // A dash wins over a slash, even when the slash comes first.
        const int sep = dash >= 0 ? dash : firstSlash;
        if (sep >= 0)
            SplitAt(text, sep, model, version);
    } else if (has(L"v390")) {
        if (firstSlash < 0)
            return TRUE;
        *model = text.Left(firstSlash);
        // The version ends at the first blank after the slash: "V390/1.2 (OS=x)" gives "1.2".
        // Without such a blank version stays as it was.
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
        // Texts of other vendors split at the last slash, so "a/b/1.0" gives model "a/b" and
        // version "1.0".
        const int lastSlash = text.ReverseFind(L'/');
        if (lastSlash < 0) {
            *model = text;
        } else {
            SplitAt(text, lastSlash, model, version);
        }
    }
    return TRUE;
}
