#pragma once
// Phone numbers, SIP addresses, routing number filters and SIP user-agent texts.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

// Blanks removed; a SIP address gets its scheme in lower case, any other number one leading '+'.
CString* NormalizePhoneNumber(CString* out, CString number);
// TRUE when the text, without blanks and in lower case, holds "sip:".
BOOL IsSipUri(CString text);
// "sip:" followed by the address from its fifth character on.
CString* NormalizeSipUri(CString* out, const CString& uri);

// The number filter of a routing record or a rights-profile rule: the store keeps a prefix form
// ("0049" for the numbers that begin with 0049, "" for every number, "sip:" for every SIP address,
// "sip:" and a domain for every user there, or a complete SIP address); the console shows it as
// "0049*", "*", "sip:*@*", "sip:*@domain" or the address. A stored form whose usual look would be
// taken back as another filter is shown as stored, between double quotes, and such a quoted text
// is stored as it stands. The pair is exact both ways: every stored form, shown and stored again
// unedited or typed again as shown, is the same stored form, odd ones included.
CString* NumberFilterToStore(CString* out, CString shown);
CString* NumberFilterFromStore(CString* out, CString stored);

// Why a typed filter cannot be stored as it is meant.
enum class NumberFilterRefusal {
    None,
    WildcardNotAtEnd, // '*' before the end of a number: the store holds only the digits it begins with
    Blank,            // a blank inside the filter
    UserPattern,      // a SIP user part with '*' that is not the whole user part
    SeveralAts,       // more than one '@'
    NoDomain,         // a SIP user without a domain
    OtherScheme,      // an address of another scheme than "sip:" ("sips:", "tel:", "mailto:")
    DomainPattern,    // a SIP domain without '@' that begins with '*'
};
// A filter as the administrator typed it, in the form the store's read of it shows
// (blanks at either end dropped, "sip:" in small letters and put in front of an address with an '@',
// an empty or '*' user part as "*@", "0049" as "0049*", a quoted stored form as a read shows it);
// or why it is refused.
NumberFilterRefusal NumberFilterAsTyped(CString* shown, const CString& typed);

// Vendor and model, firmware version and, for one device family, language, operating system and
// MAC address of a SIP user-agent text. FALSE only for an empty text.
BOOL ParseSipUserAgent(CString userAgent, CString* model, CString* version, CString* language, CString* os,
                       CString* mac);
// The text between "(key=" and the next ')'; empty when either is missing.
void GetParenValue(CString text, CString key, CString* value);
