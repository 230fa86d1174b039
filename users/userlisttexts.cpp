/*
 * Brings a cached user row up to date after an edit by replacing just the texts that were
 * supplied.
 */
#include "users/userlisttexts.h"

#include "store/userrecords.h"

#include <cstring>

namespace {
// A null text leaves the field as it is, while an empty one clears it to "". The field must own a
// new[] buffer or be null, since the old one is deleted after the copy is made.
void Replace(wchar_t*& field, const CString* text)
{
    if (!text) return;
    const int n = text->GetLength();
    auto* copy = new wchar_t[static_cast<size_t>(n) + 1];
    std::memcpy(copy, text->GetString(), sizeof(wchar_t) * static_cast<size_t>(n));
    copy[n] = 0;
    delete[] field;
    field = copy;
}
} // namespace

void UpdateUserListRecord(UserListRecord* row, const UserListTexts& t, int faxType)
{
    // Self must point back at the row itself; anything else is left untouched.
    if (!row || row->Self != row) return;
    Replace(row->Name, t.name);
    Replace(row->Comment, t.comment);
    Replace(row->InternalNumbers, t.internalNumbers);
    Replace(row->PublicNumbers, t.publicNumbers);
    Replace(row->DefaultFwdNumber, t.defaultFwd);
    Replace(row->H323Alias, t.h323Alias);
    Replace(row->BusyFwdNumber, t.busyFwd);
    Replace(row->NoAnswerFwdNumber, t.noAnswerFwd);
    Replace(row->Location, t.location);
    Replace(row->SIPUserID, t.sipUserId);
    Replace(row->NTAccounts, t.ntAccounts);
    Replace(row->Profile, t.rightsProfile);
    Replace(row->FeatureProfile, t.featureProfile);
    Replace(row->SubstitutedNumbers, t.substitutedNumbers);
    Replace(row->InternalFaxNumbers, t.internalFaxNumbers);
    Replace(row->PublicFaxNumbers, t.publicFaxNumbers);
    Replace(row->FaxForwarding, t.faxForwarding);
    // A value outside 0 to 2, such as -1, keeps the present type.
    if (faxType >= 0 && faxType <= 2) row->FaxType = faxType;
}
