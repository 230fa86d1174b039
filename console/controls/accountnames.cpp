/*
 * Translates between account names and SID strings by asking an IAccountDirectory. The functions
 * without a directory argument pass null to their longer overloads, where orDefault turns null
 * into the process-wide directory. Failure shows as an empty result or FALSE, except in
 * SidListToAccountNames, which keeps the SID itself.
 */
#include "console/controls/accountnames.h"

#include "platform/picker/localaccountdirectory.h"

#include <QStringList>

namespace {
IAccountDirectory*& directorySlot()
{
    static IAccountDirectory* directory = nullptr;
    return directory;
}

IAccountDirectory* orDefault(IAccountDirectory* directory)
{
    return directory ? directory : GetAccountDirectory();
}
} // namespace

// The directory is not owned here and must outlive its use.
void SetAccountDirectory(IAccountDirectory* directory)
{
    directorySlot() = directory;
}

IAccountDirectory* GetAccountDirectory()
{
    return directorySlot() ? directorySlot() : CLocalAccountDirectory::Instance();
}

BOOL ResolveAccountSid(IAccountDirectory* directory, const CString& accountName, CString* sid)
{
    CString found;
    if (!orDefault(directory)->FindAccount(accountName, nullptr, &found) || found.IsEmpty())
        return FALSE;
    // On failure *sid keeps its old value. A null sid is allowed and merely tests whether the name
    // resolves.
    if (sid)
        *sid = found;
    return TRUE;
}

CString* AccountNameToSidString(CString* out, LPCWSTR accountName, IAccountDirectory* directory)
{
    if (!out)
        return out;
    out->Empty();
    if (accountName)
        ResolveAccountSid(directory, CString(accountName), out);
    return out;
}

CString* AccountNameToSidString(CString* out, LPCWSTR accountName)
{
    return AccountNameToSidString(out, accountName, nullptr);
}

// sidString is a copy, so emptying *out first does no harm even when the caller passes *out as the
// SID.
CString* SidStringToAccountName(CString* out, CString sidString, IAccountDirectory* directory)
{
    if (!out)
        return out;
    out->Empty();
    AccountEntry entry;
    if (!orDefault(directory)->FindSid(sidString, &entry))
        return out;
    const CString domain(entry.domain.q().trimmed());
    *out = domain.IsEmpty() ? entry.name : domain + L"\\" + entry.name;
    return out;
}

CString* SidStringToAccountName(CString* out, CString sidString)
{
    return SidStringToAccountName(out, sidString, nullptr);
}

CString SidListToAccountNames(const CString& sids, QHash<QString, QString>* known)
{
    // Splitting an empty text would yield one empty entry and cost a pointless lookup.
    if (sids.IsEmpty())
        return sids;
    QStringList names = sids.q().split(QStringLiteral(", "));
    for (QString& sid : names) {
        auto found = known ? known->constFind(sid) : QHash<QString, QString>::const_iterator();
        if (known && found != known->cend()) {
            sid = *found;
            continue;
        }
        CString name;
        SidStringToAccountName(&name, CString(sid));
        const QString shown = name.IsEmpty() ? sid : name.q();
        // The insert must precede the assignment below, since sid refers to the list element and
        // is still the key here. Unresolved SIDs are stored as themselves, so they are not asked
        // for again either. "S-1, S-2" with only S-1 known as DOM\ann becomes "DOM\ann, S-2".
        if (known)
            known->insert(sid, shown);
        sid = shown;
    }
    return CString(names.join(QStringLiteral(", ")));
}
