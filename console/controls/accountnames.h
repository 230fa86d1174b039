#pragma once
// Conversions between account names (domain, '\' and name) and SID strings, through an account
// directory: the process-wide one (this computer's accounts unless set otherwise) or a server's.
#include "platform/mfc/cstring.h"

#include <QHash>

class IAccountDirectory;

// The directory the conversions use when none is given; null restores this computer's.
void SetAccountDirectory(IAccountDirectory* directory);
IAccountDirectory* GetAccountDirectory();

// The account's SID string, or the empty text when no account has that name.
CString* AccountNameToSidString(CString* out, LPCWSTR accountName);
CString* AccountNameToSidString(CString* out, LPCWSTR accountName, IAccountDirectory* directory);
// Domain, '\' and name of the SID's account (the name alone without a domain); empty on failure.
CString* SidStringToAccountName(CString* out, CString sidString);
CString* SidStringToAccountName(CString* out, CString sidString, IAccountDirectory* directory);
// The SID for storing: FALSE when the name does not resolve, so that no empty SID is ever stored.
BOOL ResolveAccountSid(IAccountDirectory* directory, const CString& accountName, CString* sid);
// A list of SID strings joined by ", " as the accounts' names, a SID that does not resolve as it
// stands. known holds the SIDs already looked up, so the rows of one list ask for each SID once.
CString SidListToAccountNames(const CString& sids, QHash<QString, QString>* known);
