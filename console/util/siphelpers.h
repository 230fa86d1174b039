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

// A routing number filter as typed ("0049*", "*", "sip:*@example.com") to the store's prefix form.
// `dropped` (may be null): whether the prefix form leaves out something typed that has a meaning
// (digits after the wildcard, text after a SIP pattern), so that the filter is not kept as typed.
CString* NumberFilterToStore(CString* out, CString filter, bool* dropped = nullptr);
// The store's prefix form back to the typed form.
CString* NumberFilterFromStore(CString* out, CString stored);
// The first position at or after start that is not a blank; the length when there is none.
int SkipBlanks(CString text, int start);

// Vendor and model, firmware version and, for one device family, language, operating system and
// MAC address of a SIP user-agent text. FALSE only for an empty text.
BOOL ParseSipUserAgent(CString userAgent, CString* model, CString* version, CString* language, CString* os,
                       CString* mac);
// The text between "(key=" and the next ')'; empty when either is missing.
void GetParenValue(CString text, CString key, CString* value);
