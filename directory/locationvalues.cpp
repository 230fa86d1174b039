#include "directory/locationvalues.h"

#include "console/bindingtable.h"
#include "console/consoleids.h"
#include "console/msgbox.h"
#include "console/util/timezonelist.h"
#include "directory/directoryids.h"
#include "platform/mfc/cstringarray.h"
#include "platform/mfc/ui/wnd.h"
#include "store/accesscds.h"

#include <QHash>
#include <QSet>

namespace {

bool DigitsOnly(const CString& text)
{
    for (QChar c : text.q())
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void FocusOn(CWnd* page, UINT id)
{
    if (CWnd* control = page ? page->GetDlgItem(static_cast<int>(id)) : nullptr) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
}

// A refused value: the box names the field and why, and the focus goes to it. FALSE.
BOOL Refuse(CWnd* page, UINT id, const CString& text)
{
    CMsgBox(page ? page->GetSafeHwnd() : nullptr).ShowErrorIdText(IDS_INPUT_ERROR, text);
    FocusOn(page, id);
    return FALSE;
}

// The first of the prefixes another location uses already, with that location's name: the
// prefixes of every location but the one being edited (0: a new one); false when the list cannot
// be read.
bool FindUsedElsewhere(CAccessCDS* access, const CString& prefixes, int locationId, CString* prefix, CString* owner)
{
    std::vector<CString> all, owners;
    std::vector<int> ownerIds;
    if (!access->GetAllPublicAccessPrefixes(&all, &owners, &ownerIds))
        return false;
    QHash<QString, size_t> others;
    QSet<QString> own;
    for (size_t i = 0; i < all.size(); ++i) {
        if (ownerIds[i] == locationId)
            own.insert(all[i].q());
        else if (!others.contains(all[i].q()))
            others.insert(all[i].q(), i);
    }
    // A prefix the location has already is not the administrator's edit: it is never refused here.
    for (const QString& p : CAccessCDS::PublicAccessPrefixList(prefixes))
        if (const auto at = others.constFind(p); at != others.cend() && !own.contains(p)) {
            *prefix = CString(p);
            *owner = owners[*at];
            return true;
        }
    return true;
}

// Why the location's prefixes cannot be taken, or empty: a prefix begins like an internal number,
// or another location uses it; a check that could not run says so with the store's text.
CString PrefixRefusal(CAccessCDS* access, const CString& location, const CString& prefixes, int locationId)
{
    CString prefix, other, text;
    if (!access->CheckPublicAccessPrefixes(prefixes, &prefix, &other)) {
        if (prefix.IsEmpty())
            text.FormatMessage(IDS_LOCATION_PREFIXES_UNCHECKED, location.GetString(), access->GetLastErrorText().GetString());
        else
            text.FormatMessage(IDS_LOCATION_PREFIX_CONFLICT, location.GetString(), prefix.GetString(), other.GetString());
        return text;
    }
    if (!FindUsedElsewhere(access, prefixes, locationId, &prefix, &other))
        text.FormatMessage(IDS_LOCATION_PREFIXES_UNCHECKED, location.GetString(), access->GetLastErrorText().GetString());
    else if (!prefix.IsEmpty())
        text.FormatMessage(IDS_LOCATION_PREFIX_USED, location.GetString(), prefix.GetString(), other.GetString());
    return text;
}

} // namespace

LocationValues LocationValues::FromRecord(const LocationRecord& r, int defaultLocationId)
{
    LocationValues v;
    v.Name = r.Name;
    v.Description = r.Description;
    v.IsDefault = v.WasDefault = r.LocationID != 0 && r.LocationID == defaultLocationId;
    v.LimitOn = r.MaxInterlocationCalls != -1;
    v.Limit = v.LimitOn ? r.MaxInterlocationCalls : 0;
    v.CountryCode = r.CountryCode;
    v.AreaCode = r.AreaCode;
    v.InternationalCallPrefix = r.InternationalCallPrefix;
    v.LongDistCallPrefix = r.LongDistCallPrefix;
    v.LocationID = r.LocationID;
    v.PublicAccessPrefixes = r.PublicAccessPrefixes;
    v.UndeliverableCallsNumber = r.UndeliverableCallsNumber;
    v.TimeZoneIndex = r.TimeZoneIndex;
    return v;
}

void LocationValues::ToRecord(LocationRecord* r) const
{
    r->Name = Name;
    r->Description = Description;
    r->MaxInterlocationCalls = LimitOn ? Limit : -1;
    r->CountryCode = CountryCode;
    r->AreaCode = AreaCode;
    r->InternationalCallPrefix = InternationalCallPrefix;
    r->LongDistCallPrefix = LongDistCallPrefix;
    r->PublicAccessPrefixes = PublicAccessPrefixes;
    CString number = UndeliverableCallsNumber;
    number.Trim();
    r->UndeliverableCallsNumber = number;
    r->TimeZoneIndex = TimeZoneIndex;
    const CTimeZoneList& zones = CTimeZoneList::Global();
    if (TimeZoneIndex >= 0 && TimeZoneIndex < zones.GetCount())
        r->TimeZoneName = zones[TimeZoneIndex].DisplayName;
    else if (TimeZoneIndex == -1)
        r->TimeZoneName.Empty();
}

BOOL LocationValues::CheckDialling(CWnd* page, CString* texts[4], const UINT ids[4])
{
    for (int i = 0; i < 4; ++i) {
        texts[i]->Trim();
        if (!DigitsOnly(*texts[i]))
            return Refuse(page, ids[i], CBindingTable::RefusalText(page, static_cast<int>(ids[i]), LoadText(IDS_LOCATION_ONLY_DIGITS), texts[i]));
    }
    return TRUE;
}

BOOL LocationValues::CheckPrefixesAndNumber(CWnd* page, CAccessCDS* access, int locationId, const CString& location, const CString& held,
                                            CString* prefixes, CString* number, UINT prefixesId, UINT numberId)
{
    const QStringList items = CAccessCDS::PublicAccessPrefixList(*prefixes);
    if (items.isEmpty())
        return Refuse(page, prefixesId, CBindingTable::RefusalText(page, static_cast<int>(prefixesId), LoadText(IDS_LOCATION_PREFIXES_NONE)));
    // A prefix the location holds is taken as it is stored (also one holding the separator, which
    // the edit shows quoted); only a typed one must be digits.
    const QStringList stored = CAccessCDS::PublicAccessPrefixList(held);
    QStringList list;
    for (const QString& item : items) {
        if (!stored.contains(item) && !DigitsOnly(CString(item))) {
            CString reason;
            reason.FormatMessage(IDS_LOCATION_PREFIX_NOT_DIGITS, CString(item).GetString());
            return Refuse(page, prefixesId, CBindingTable::RefusalText(page, static_cast<int>(prefixesId), reason));
        }
        list << CAccessCDS::PublicAccessPrefixItem(item);
    }
    const CString joined(list.join(u';'));
    if (access) {
        if (const CString refusal = PrefixRefusal(access, location, joined, locationId); !refusal.IsEmpty()) {
            CMsgBox(page ? page->GetSafeHwnd() : nullptr).ShowErrorIdText(IDS_APP_TITLE, refusal);
            FocusOn(page, prefixesId);
            return FALSE;
        }
    }
    *prefixes = joined;
    number->Trim();
    if (!DigitsOnly(*number))
        return Refuse(page, numberId, CBindingTable::RefusalText(page, static_cast<int>(numberId), LoadText(IDS_LOCATION_ONLY_DIGITS), number));
    if (!number->IsEmpty() && access) {
        CStringArray one;
        one.Add(*number);
        // Only an existing internal number takes undeliverable calls; a failed look-up refuses too.
        if (access->FindFirstUnusedNumber(&one) != -1 || access->FindInternalNumberID(*number) == 0)
            return Refuse(page, numberId, CBindingTable::RefusalText(page, static_cast<int>(numberId), LoadText(IDS_LOCATION_NOT_INTERNAL), number));
    }
    return TRUE;
}
