// Number mappings and internal numbers: the mapping list, new mappings one by one or as a block,
// moving a public number, and the checks the number pages and wizards ask for. Every write is one
// transaction; a check that could not run never answers "free".
#include "store/accesscds.h"
#include "console/util/longint.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "console/util/numberstring.h"
#include "console/util/siphelpers.h"
#include "console/util/stringhelpers.h"
#include "platform/storeclient/cmnumberrules.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"

#include <QSet>

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;
using namespace ZConfigStore::ZUsers;

namespace {

// Returns by value: the result is copied out of the dereferenced pointer while the local it was
// given is still alive.
CString Normalized(const CString& number)
{
    CString out;
    return *NormalizePhoneNumber(&out, number);
}

} // namespace

// Returns 0 and leaves the record untouched when either pointer is null or the entry reports
// itself as not valid. Otherwise the fields are overwritten, so a record can be reused from row to
// row without keeping old owner data.
int CAccessCDS::NumberMappingEntryToRecord(const CMNumberMappingAdminViewEntry* entry, NumberMappingRecord* out)
{
    if (!entry || !out || !entry->get_ProxyValid())
        return 0;
    // The counter is read before the first StoreText and compared after the last one, so a change
    // between the two marks this record as Cut. A text read added to this method must stay between
    // the two readings.
    const unsigned cut = CutTextsTaken();
    out->PublicNumberID = entry->get_PublicNumberID();
    out->PublicNumber = StoreText(entry->get_PublicNumberPTR());
    out->Trunks = StoreText(entry->get_TrunksPTR());
    out->Listed = entry->Data();
    out->UserID = 0;
    out->GroupID = 0;
    out->UserOrGroupName.Empty();
    out->InternalNumberID = 0;
    out->InternalNumber.Empty();
    // The owner hangs on the internal number: a mapping without one keeps ids of 0 and empty
    // texts. The group is tested first, so an entry that has both a group and a user yields the
    // group and leaves UserID at 0.
    if (!entry->get_IsInternalNumberIDNull()) {
        out->InternalNumberID = entry->get_InternalNumberID();
        out->InternalNumber = StoreText(entry->get_InternalNumberPTR());
        if (!entry->get_IsGroupIDNull()) {
            out->UserOrGroupName = StoreText(entry->get_UserOrGroupNamePTR());
            out->GroupID = entry->get_GroupID();
        } else if (!entry->get_IsUserIDNull()) {
            out->UserOrGroupName = StoreText(entry->get_UserOrGroupNamePTR());
            out->UserID = entry->get_UserID();
        }
    }
    out->Cut = CutTextsTaken() != cut;
    return 1;
}

// Reads the whole mapping list into m_numberMappings and returns its first row;
// GetNextNumberMapping then walks the same list without asking the store for it again. FALSE means
// a null argument, a failed read or an empty list.
BOOL CAccessCDS::GetFirstNumberMapping(NumberMappingRecord* out)
{
    if (!out)
        return FALSE;
    // The position is reset before the read, so that after a failed read GetNextNumberMapping does
    // not go on through an older list.
    m_numberMappingsLoaded = FALSE;
    m_numberMappingsRemaining = 0;
    if (!CaptureStandard([&] {
            EnsureAdminFacade();
            m_numberMappings = m_adminFacade.GetNumberMappingsAdminView1();
            m_numberMappingsRemaining = m_numberMappings.get_Count();
        }))
        return FALSE;
    m_numberMappingsLoaded = m_numberMappingsRemaining != 0;
    return GetNextNumberMapping(out);
}

BOOL CAccessCDS::GetNextNumberMapping(NumberMappingRecord* out)
{
    if (!out || !m_numberMappingsLoaded || m_numberMappingsRemaining <= 0)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        // The index comes from the rows still to go: with 5 rows and 2 remaining it is 5 - 2 = 3,
        // the fourth row. The count must therefore be lowered after the row is fetched, not
        // before.
        const CMNumberMappingAdminViewEntry entry = m_numberMappings.get_Item(m_numberMappings.get_Count() - m_numberMappingsRemaining);
        --m_numberMappingsRemaining;
        if (m_numberMappingsRemaining == 0)
            m_numberMappingsLoaded = FALSE;
        result = NumberMappingEntryToRecord(&entry, out) ? TRUE : FALSE;
    });
    return result;
}

// One public number can have several rows, one for each internal number it maps to, so the
// internal id picks among them. Pass 0 to ask for the row that has no internal number.
BOOL CAccessCDS::GetNumberMapping(int publicNumberId, int internalNumberId, NumberMappingRecord* out)
{
    if (!out)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const CMNumberMappingAdminViewPrimaryCollection rows = m_adminFacade.GetNumberMappingAdminView1(publicNumberId);
        for (int i = 0; i < rows.get_Count() && !result; ++i) {
            const CMNumberMappingAdminViewEntry e = rows.get_Item(i);
            const int internalId = e.get_IsInternalNumberIDNull() ? 0 : e.get_InternalNumberID();
            if (internalId == internalNumberId)
                result = NumberMappingEntryToRecord(&e, out) ? TRUE : FALSE;
        }
    });
    return result;
}

// Lets store errors through, so callers run it inside CaptureStandard or WriteInTransaction. A
// user or a group counts as owner; the id that comes back is not used.
bool CAccessCDS::PublicNumberOwned(const CString& number)
{
    bool user = false;
    bool group = false;
    int id = -1;
    EnsureAdminFacade();
    m_adminFacade.GetPublicNumberOwner(number.GetString(), user, group, id);
    return user || group;
}

// Looks the number up as it is passed; AddNumberMapping, by contrast, normalizes before it asks.
BOOL CAccessCDS::PublicNumberHasOwner(const CString& number)
{
    BOOL owned = TRUE;
    // A failed look-up counts as owned: nothing is taken as free unchecked.
    CaptureStandard([&] { owned = PublicNumberOwned(number) ? TRUE : FALSE; });
    return owned;
}

// The text may name more than one number: AddInternalNumberWithPublicNumber passes the owned ones
// joined with commas.
void CAccessCDS::SetPublicNumberOwnedError(const CString& number)
{
    LastErrorCode = ACCESS_ERROR_PUBLIC_NUMBER_OWNED;
    CString format;
    format.LoadString(IDS_PUBLIC_NUMBER_OWNED);
    LastErrorText.FormatMessage(format, number.GetString());
}

// Creates an internal number with the public number as its child and writes both in one Update.
// The ids go into the record after the transaction has succeeded, so a failed call leaves the
// record as it was. A null record or a blank public number returns FALSE with the error code still
// at none.
BOOL CAccessCDS::AddNumberMapping(NumberMappingRecord* record)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    if (!record)
        return FALSE;
    CString number = record->PublicNumber;
    number.Trim();
    if (number.IsEmpty())
        return FALSE;
    number = Normalized(number);
    bool owned = false;
    int internalId = 0;
    int publicId = 0;
    const bool done = WriteInTransaction([&] {
        // The check runs in the same transaction as the write. An owned number leaves the lambda
        // before anything is added, so the transaction can end normally with nothing to write; the
        // flag then tells this case from a store failure.
        if (PublicNumberOwned(number)) {
            owned = true;
            return;
        }
        EnsureInternalNumberEnum();
        // The enumeration is a member that other methods fill as well. It is emptied so that the
        // Update below deals with the new entry and not with rows from an earlier read.
        m_internalNumberEnum.Clear();
        CMInternalNumberEntry entry;
        entry.SetDefaultValues();
        entry.set_Number(record->InternalNumber.GetString());
        entry.set_Hide(FALSE);
        if (record->UserID > 0)
            entry.set_UserID(record->UserID);
        CMPublicNumberEntry pub;
        pub.SetDefaultValues();
        pub.set_Hide(FALSE);
        pub.set_Number(number.GetString());
        entry.get_PublicNumberEntryCollection().Add(pub);
        m_internalNumberEnum.get_PrimaryCollection().Add(entry);
        // The new rows refer to the owner alone.
        ReferringTo("users", [&] { m_internalNumberEnum.Update(); });
        // The keys are read back from the same entry objects after Update, so these two lines
        // cannot move above it.
        internalId = entry.get_InternalNumberID();
        publicId = pub.get_PublicNumberID();
    });
    if (!done)
        return FALSE;
    if (owned) {
        SetPublicNumberOwnedError(number);
        return FALSE;
    }
    record->InternalNumberID = internalId;
    record->PublicNumberID = publicId;
    return TRUE;
}

// Creates a block of internal numbers, each with a public number if one is given. With a count of
// 3, internal 200 and public 5550, the pairs are 200/5550, 201/5551 and 202/5552, each public
// number then being normalized. A userId of 0 or less leaves the owner at its default.
BOOL CAccessCDS::AddInternalNumberWithPublicNumber(const CString* firstInternal, const CString* lastInternal, BOOL visible,
                                                   const CString* firstPublic, int userId)
{
    if (!firstInternal || !lastInternal || !firstPublic)
        return FALSE;
    // Digits of equal width, counted once: the loop below runs exactly that many times.
    int count = 0;
    const NumberBlockCheck check = CountNumberBlock(*firstInternal, *lastInternal, ACCESS_MAX_NUMBER_BLOCK, &count);
    if (check != NUMBER_BLOCK_OK) {
        SetNumberBlockError(check);
        return FALSE;
    }
    CString pub = *firstPublic;
    pub.Trim();
    // A plain number loses its plus sign because it is counted up below; a SIP address is not
    // advanced and stays whole.
    const bool sip = IsSipUri(pub) != FALSE;
    if (!sip)
        RemoveChar(pub, L'+');

    // The two lists run in parallel: entry i of one belongs to entry i of the other. Without a
    // public number an empty string holds the place, so the indexes still match when the rows are
    // built.
    QStringList internals;
    QStringList publics;
    CString cur = *firstInternal;
    for (int i = 0; i < count; ++i) {
        internals << cur.q();
        // The normalized form goes into the list alone. The number that is counted up keeps its
        // own form, so each step starts from the unnormalized text.
        publics << (pub.IsEmpty() ? QString() : Normalized(pub).q());
        AddToNumberString(cur, 1);
        // A SIP address maps to every number of the block; a number advances with it.
        if (!sip && !pub.IsEmpty())
            AddToNumberString(pub, 1);
    }
    // A range is stored whole or not at all: what another console took meanwhile is named.
    QStringList owned;
    const bool done = WriteInTransaction([&] {
        EnsureInternalNumberEnum();
        EnsureAdminFacade();
        // Taken internal numbers end the transaction with an exception that carries their names.
        // Owned public numbers take the other way out: they are collected, the lambda returns
        // before any row is added, and the error is set afterwards.
        const std::vector<CMNumberRules::Taken> taken = CMNumberRules::TakenNumbers(*m_libManager.Session(), internals);
        if (!taken.empty())
            throw CMUserDbException(CMErrDuplicateKey, CMNumberRules::RangeTakenText(taken));
        // Blank places and repeats are dropped before the look-up: a SIP address mapped to 50
        // internal numbers is asked for once. The full list is still needed below, so this works
        // on a copy.
        QStringList wanted = publics;
        wanted.removeAll(QString());
        wanted.removeDuplicates();
        const QSet<QString> ownedSet = m_adminFacade.GetOwnedPublicNumbers(wanted);
        // Walks the ordered list rather than the set, which has no fixed order, so that the
        // message names the numbers in block order.
        for (const QString& p : wanted)
            if (ownedSet.contains(p))
                owned << p;
        if (!owned.isEmpty())
            return;

        m_internalNumberEnum.Clear();
        CMInternalNumberPrimaryCollection added = m_internalNumberEnum.get_PrimaryCollection();
        for (int i = 0; i < count; ++i) {
            CMInternalNumberEntry entry;
            entry.SetDefaultValues();
            entry.set_Number(CString(internals[i]).GetString());
            // The store keeps the opposite of the argument: visible TRUE becomes Hide FALSE, for
            // the internal and the public number alike.
            entry.set_Hide(!visible);
            if (userId > 0)
                entry.set_UserID(userId);
            if (!publics[i].isEmpty()) {
                CMPublicNumberEntry p;
                p.SetDefaultValues();
                p.set_Hide(!visible);
                p.set_Number(CString(publics[i]).GetString());
                entry.get_PublicNumberEntryCollection().Add(p);
            }
            added.Add(entry);
        }
        // One Update after the loop writes the whole block.
        m_internalNumberEnum.Update();
    });
    if (!done)
        return FALSE;
    if (!owned.isEmpty()) {
        SetPublicNumberOwnedError(CString(owned.join(QStringLiteral(", "))));
        return FALSE;
    }
    return TRUE;
}

// A value without a case of its own gets the text about digits, so a new check result needs its
// own case here. The limit is passed to whichever text was chosen.
void CAccessCDS::SetNumberBlockError(int check)
{
    LastErrorCode = ACCESS_ERROR_BAD_ARGUMENT;
    UINT id = IDS_NUMBER_BLOCK_NOT_DIGITS;
    switch (check) {
    case NUMBER_BLOCK_WIDTHS_DIFFER: id = IDS_NUMBER_BLOCK_WIDTHS_DIFFER; break;
    case NUMBER_BLOCK_DESCENDING: id = IDS_NUMBER_BLOCK_DESCENDING; break;
    case NUMBER_BLOCK_TOO_LARGE: id = IDS_NUMBER_BLOCK_TOO_LARGE; break;
    default: break;
    }
    CString format;
    format.LoadString(id);
    LastErrorText.FormatMessage(format, ACCESS_MAX_NUMBER_BLOCK);
}

// Replaces or removes one public number of an internal number. An empty PublicNumbers list asks
// for removal; otherwise the first item is the replacement, must be in state new, and further
// items are ignored. Missing arguments or another state return FALSE with the error code still at
// none.
BOOL CAccessCDS::AddPublicNumbersToInternalNumber(const _InternalNumberDef* target, const int* oldPublicNumberId,
                                                  const CString* oldPublicNumber)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    if (!target)
        return FALSE;
    // An emptied choice: the mapping goes.
    const bool removal = target->PublicNumbers.empty();
    // The removal test comes first in the condition because front() on an empty list is undefined.
    if (!oldPublicNumberId || (!removal && target->PublicNumbers.front().State != NUMBER_STATE_NEW))
        return FALSE;
    const CString number = removal ? CString() : Normalized(target->PublicNumbers.front().Number);
    bool owned = false;
    // The mapping's public number row takes the new number in place (its key and the rest of it
    // stay), or goes; a number another console changed since it was shown is refused, not
    // overwritten or removed.
    const bool done = WriteInTransaction([&] {
        // A removal needs the number that was shown, since without it there is nothing to compare
        // with the store. A replacement may come without it and then goes by the row as just read.
        // Thrown inside the transaction, this is reported like other write failures.
        if (removal && !oldPublicNumber)
            throw ZConfigStore::CMZSqlMapper::NoRead(QStringLiteral("mapping"));
        if (!removal && PublicNumberOwned(number)) {
            owned = true;
            return;
        }
        EnsureInternalNumberEnum();
        m_internalNumberEnum.ExecuteIDFilter(target->InternalNumberID);
        const CMInternalNumberPrimaryCollection numbers = m_internalNumberEnum.get_PrimaryCollection();
        // Both keys are looked for before the objects are fetched, so a row deleted in the
        // meantime gives a message saying which of the two is gone.
        if (!numbers.ContainsObjectByPrimaryKey(target->InternalNumberID))
            throw CMUserDbException(CMErrNotFound, LoadText(IDS_MAPPING_INTERNAL_NUMBER_GONE).q());
        CMInternalNumberEntry entry = numbers.GetObjectByPrimaryKey(target->InternalNumberID);
        CMPublicNumberEntryCollection publics = entry.get_PublicNumberEntryCollection();
        if (!publics.ContainsObjectByPrimaryKey(*oldPublicNumberId))
            throw CMUserDbException(CMErrNotFound, LoadText(IDS_MAPPING_PUBLIC_NUMBER_GONE).q());
        CMPublicNumberEntry pub = publics.GetObjectByPrimaryKey(*oldPublicNumberId);
        if (oldPublicNumber) {
            // Puts the number the user saw in place of the one just read, as if it had been read
            // that way; the other values stay. If 500 was shown and the store now holds 501, the
            // row claims 500 as its old value and Update finds the difference. This must come
            // before Put or Remove, which build on the values as read.
            QVariantList shown = pub.Values();
            shown[CMPublicNumberEntry::Number] = oldPublicNumber->q();
            pub.ReadAs(shown);
        }
        if (removal)
            publics.Remove(pub);
        else
            pub.Put(CMPublicNumberEntry::Number, number.q());
        m_internalNumberEnum.Update();
    });
    if (!done)
        return FALSE;
    if (owned) {
        SetPublicNumberOwnedError(number);
        return FALSE;
    }
    return TRUE;
}

// Asks the store for the next number from start on. The text without zeros serves as a test alone:
// "007" is passed on with its zeros. FALSE means a failed look-up or no number found; after a
// failed look-up *next keeps its old value.
BOOL CAccessCDS::GetNextInternalNumber(CString start, CString* next)
{
    if (!next)
        return FALSE;
    start.Trim();
    CString withoutZeros = start;
    withoutZeros.TrimLeft(L'0');
    if (withoutZeros.IsEmpty()) {
        // Nothing but zeros: ask from the configured range start, else from 1 at its width.
        CString rangeStart = m_numberRangeStart;
        const int width = rangeStart.GetLength();
        rangeStart.Trim();
        CString significant = rangeStart;
        significant.TrimLeft(L'0');
        // With a configured start of "200" the search begins at 200. With "000" it begins at
        // "100", a one followed by width - 1 zeros, and with no configured start at "1".
        if (!significant.IsEmpty())
            start = rangeStart;
        else
            start = width <= 1 ? CString(L"1") : CString(L"1") + CString(L'0', width - 1);
    }
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureInternalNumberEnum();
        *next = StoreText(m_internalNumberEnum.GetNextInternalNumberPTR(start.GetString()));
        result = !next->IsEmpty();
    });
    return result;
}

// Returns an index into the array, not a number: if 200 and 201 are taken, the list 200, 201, 202
// gives 2. The answer -1 covers an empty list, a list with no number left and a look-up that
// failed, so a caller who must tell them apart needs the last error.
int CAccessCDS::FindFirstUnusedNumber(const CStringArray* numbers)
{
    if (!numbers || numbers->GetSize() == 0)
        return -1;
    int index = -1;
    CaptureStandard([&] {
        const QSet<QString> taken = TakenInternalNumbers(*numbers);
        for (int i = 0; i < numbers->GetSize(); ++i) {
            if (!taken.contains(numbers->GetAt(i).q().toCaseFolded())) {
                index = i;
                return;
            }
        }
    });
    return index;
}

// Keeps the order and spelling of the input. TRUE with an empty result means that every number is
// taken; a failed look-up returns FALSE.
BOOL CAccessCDS::GetUnusedNumbers(const CStringArray* in, CStringArray* out)
{
    if (!in || !out)
        return FALSE;
    // The result is emptied before the input is read, so the two arrays must not be the same
    // object.
    out->RemoveAll();
    return CaptureStandard([&] {
        const QSet<QString> taken = TakenInternalNumbers(*in);
        for (int i = 0; i < in->GetSize(); ++i)
            if (!taken.contains(in->GetAt(i).q().toCaseFolded()))
                out->Add(in->GetAt(i));
    }) ? TRUE : FALSE;
}

// Returns the taken numbers case-folded, so callers must fold a number before they look it up in
// the set. It replaces what m_internalNumberEnum held and lets store errors through to the
// caller's CaptureStandard.
QSet<QString> CAccessCDS::TakenInternalNumbers(const CStringArray& numbers)
{
    QStringList texts;
    for (int i = 0; i < numbers.GetSize(); ++i)
        texts << numbers.GetAt(i).q();
    EnsureInternalNumberEnum();
    // "Desk" and "DESK" are one number: the store is asked without regard to case as well.
    m_internalNumberEnum.ExecuteNumbersFilter(texts, true);
    QSet<QString> taken;
    const CMInternalNumberPrimaryCollection found = m_internalNumberEnum.get_PrimaryCollection();
    for (int i = 0; i < found.get_Count(); ++i)
        taken.insert(StoreText(found.get_Item(i).get_NumberPTR()).q().toCaseFolded());
    return taken;
}

// Appends to the list without clearing it, so a caller who wants these numbers alone passes an
// empty one. An internal number that does not exist adds nothing and is not treated as an error.
BOOL CAccessCDS::GetPublicNumbersOfInternalNumber(int internalNumberId, std::list<_PublicNumberDef>* out)
{
    if (!out)
        return FALSE;
    return CaptureStandard([&] {
        EnsureInternalNumberEnum();
        m_internalNumberEnum.ExecuteIDFilter(internalNumberId);
        const CMInternalNumberPrimaryCollection numbers = m_internalNumberEnum.get_PrimaryCollection();
        if (!numbers.ContainsObjectByPrimaryKey(internalNumberId))
            return;
        const CMPublicNumberEntryCollection publics = numbers.GetObjectByPrimaryKey(internalNumberId).get_PublicNumberEntryCollection();
        for (int i = 0; i < publics.get_Count(); ++i) {
            const CMPublicNumberEntry p = publics.get_Item(i);
            _PublicNumberDef item;
            item.Number = StoreText(p.get_NumberPTR());
            item.Hide = p.get_Hide() ? 1 : 0;
            item.InternalNumberID = internalNumberId;
            item.PublicNumberID = p.get_PublicNumberID();
            // Marks the item as already in the store; AddPublicNumbersToInternalNumber refuses
            // such an item as a replacement.
            item.State = NUMBER_STATE_STORED;
            out->push_back(item);
        }
    }) ? TRUE : FALSE;
}

// Returns -1 when the count could not be read, so that 0 remains a real answer.
int CAccessCDS::GetNumberOfConferenceRooms()
{
    int count = -1;
    CaptureStandard([&] {
        EnsureAdminFacade();
        count = m_adminFacade.GetNumberOfConferenceRooms();
    });
    return count;
}

BOOL CAccessCDS::IsPublicNumberConfiguredOnTrunk(const CString& number)
{
    BOOL configured = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        configured = m_adminFacade.IsPublicNumberConfiguredOnTrunk(number.GetString());
    });
    return configured;
}

// Spells out the configured ranges as single numbers. Country code 49, area code 30, head 555 and
// tail 10 to 12 give 493055510, 493055511 and 493055512. After FALSE the list may hold the ranges
// expanded before the failure.
BOOL CAccessCDS::ExpandNumberRanges(std::vector<CString>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const ZPortBundle::CMNumberRangeAdminView1PrimaryCollection ranges = m_adminFacade.GetNumberRangeAdminView1();
        for (int r = 0; r < ranges.get_Count(); ++r) {
            const ZPortBundle::CMNumberRangeAdminViewEntry range = ranges.get_Item(r);
            const CString head = StoreText(range.get_HeadNumberPTR());
            // A range of this type gives one address; its tail is not read.
            if (range.get_NumberType() == 1) {
                out->push_back(CString(L"sip:") + head + StoreText(range.get_RealmPTR()));
                continue;
            }
            if (range.get_NumberType() != 0)
                continue;
            const CString fixed = StoreText(range.get_CountryCodePTR()) + StoreText(range.get_AreaCodePTR()) + head;
            CString tail = StoreText(range.get_TailNumberStartPTR());
            const CString end = StoreText(range.get_TailNumberEndPTR());
            // Without a tail end there is nothing to count, so the range stands for the one number
            // made of its codes and head.
            if (end.IsEmpty()) {
                out->push_back(fixed);
                continue;
            }
            // Counted exactly and bounded: a range beyond the limit is not spelt out.
            const int count = ExpandedTailCount(tail, end);
            for (int i = 0; i < count; ++i) {
                out->push_back(fixed + tail);
                AddToNumberString(tail, 1);
            }
        }
    }) ? TRUE : FALSE;
}

// Counts both ends: 10 to 12 is a span of 2 and gives 3. A tail that is empty, too long or not
// made of digits, a descending range and one over the limit all give 0, and the caller's loop then
// adds nothing.
int CAccessCDS::ExpandedTailCount(const CString& start, const CString& end)
{
    const auto digits = [](const CString& t) {
        if (t.IsEmpty() || t.GetLength() > 60)
            return false;
        // Compares with the characters 0 to 9 themselves, so digits of other scripts are refused
        // before the text is turned into a number.
        for (QChar c : t.q())
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    if (!digits(start) || !digits(end))
        return 0;
    const CLongInt span = CLongInt(end.GetString(), 10) - CLongInt(start.GetString(), 10);
    // The span is one less than the count, hence the limit minus 1: a range of exactly
    // ACCESS_MAX_NUMBER_BLOCK numbers still passes. This check also keeps the span small enough
    // for its low 32 bits to hold it whole below.
    if (span.IsNegative() || span.Compare(CLongInt(ACCESS_MAX_NUMBER_BLOCK - 1)) > 0)
        return 0;
    return int(span.GetLow32()) + 1;
}
