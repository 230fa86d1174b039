// Value lists of the store: one list by kind into a map keyed by ID, and the four party lists
// appended as records. All read through one reader of a list.
#include "store/accesscds.h"

using namespace ZConfigStore;

namespace {

// One row of the table below. The selector comes from the namespace of the enumerator that
// userEnum picks, so the two must be changed together.
struct ValueListKind {
    bool userEnum;
    int selector;
    // Finds the list within the collection that the selector loads.
    const wchar_t* name;
};

// By kind 0 to 9: which enumerator, which list bit, which list.
const ValueListKind kKinds[] = {
    {true, ZUsers::CMValueListUserID, L"UserID"},
    {false, ZPortBundle::CMValueListUserID, L"UserID"},
    {false, ZPortBundle::CMValueListGroupID, L"GroupID"},
    {true, ZUsers::CMValueListProfileID, L"ProfileID"},
    {false, ZPortBundle::CMValueListProfileID, L"ProfileID"},
    {true, ZUsers::CMValueListFeatureProfileID, L"FeatureProfileID"},
    {true, ZUsers::CMValueListLocationID, L"LocationID"},
    {false, ZPortBundle::CMValueListLocationID, L"LocationID"},
    {true, ZUsers::CMValueListLocationDefaultPAP, L"LocationDefaultPAP"},
    {true, ZUsers::CMValueListAdminProfileID, L"AdminProfileID"},
};


} // namespace

// The kind is the row's position in kKinds, so a row inserted in the middle would renumber the
// kinds after it. Kind 4, for example, reads ProfileID through the trunk group enumerator, kind 3
// the list of that name through the user one. An invalid kind returns FALSE and leaves the map
// untouched.
BOOL CAccessCDS::GetValueListMap(ValueListMap* out, int kind)
{
    if (!out || kind < 0 || kind >= static_cast<int>(std::size(kKinds)))
        return FALSE;
    const ValueListKind& k = kKinds[kind];
    return k.userEnum ? GetUserEnumValueList(out, k.selector, k.name) : GetTrunkGroupEnumValueList(out, k.selector, k.name);
}

BOOL CAccessCDS::GetUserEnumValueList(ValueListMap* out, int selector, const CString& listName)
{
    // Stays FALSE when loading the lists throws; ReadValueList reports its own failures through
    // its result.
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureUserEnum();
        const CMValueListCollection lists = m_userEnum.getValueLists(selector);
        result = ReadValueList(out, &lists, listName);
    });
    return result;
}

BOOL CAccessCDS::GetTrunkGroupEnumValueList(ValueListMap* out, int selector, const CString& listName)
{
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsurePortBundleEnum();
        const CMValueListCollection lists = m_portBundleEnum.getValueLists(selector);
        result = ReadValueList(out, &lists, listName);
    });
    return result;
}

// Fills the map from the named list, replacing what it held. After a failure it may be empty or
// partly filled, so its content counts only with TRUE.
BOOL CAccessCDS::ReadValueList(ValueListMap* out, const CMValueListCollection* lists, const CString& listName)
{
    if (!out || !lists)
        return FALSE;
    BOOL result = FALSE;
    CaptureStandard([&] {
        out->clear();
        const CMValueList list = lists->get_Item(listName);
        for (int i = 0; i < list.get_Count(); ++i) {
            const CMValueItem item = list.get_Item(i);
            // The first item of a key wins: of two items with key 5 the second is skipped.
            if (out->count(item.get_KeyInt()))
                continue;
            ValueListItem value;
            value.ID = item.get_KeyInt();
            value.Text = CAccessCDS::StoreText(item.get_TextPTR());
            value.Description = CAccessCDS::StoreText(item.get_DescriptionPTR());
            (*out)[value.ID] = value;
        }
        // Set after the last item, so an error within the loop leaves FALSE.
        result = TRUE;
    });
    return result;
}

// Reloads one party list; a failure leaves the list as it was.
void CAccessCDS::LoadPartyList(CMValueList* list, int selector, const wchar_t* name)
{
    CaptureStandard([&] {
        EnsureUserEnum();
        *list = m_userEnum.getValueLists(selector).get_Item(name);
    });
}

// Adds to the end of the vector and keeps what is there, so several lists can be gathered in one.
// Unlike ReadValueList it does not skip repeated keys. An error part way leaves the records
// appended so far.
void CAccessCDS::AppendPartyList(std::vector<ValueListRecord>* out, const CMValueList& list, bool external)
{
    if (!out)
        return;
    CaptureStandard([&] {
        out->reserve(out->size() + static_cast<size_t>(list.get_Count()));
        for (int i = 0; i < list.get_Count(); ++i) {
            const CMValueItem item = list.get_Item(i);
            ValueListRecord record;
            record.Description = CAccessCDS::StoreText(item.get_DescriptionPTR());
            record.Text = CAccessCDS::StoreText(item.get_TextPTR());
            // Parties of this server get site 0; only external lists carry a site of their own.
            record.SiteID = external ? item.get_SiteID() : 0;
            record.ID = item.get_KeyInt();
            out->push_back(record);
        }
    });
}

void CAccessCDS::GetUserValueList(std::vector<ValueListRecord>* out)
{
    // The load comes first because the append reads the member list, not the store. The three
    // functions below keep the same order.
    LoadUserValueList();
    AppendPartyList(out, m_userValueList, false);
}

void CAccessCDS::GetGroupValueList(std::vector<ValueListRecord>* out)
{
    LoadGroupValueList();
    AppendPartyList(out, m_groupValueList, false);
}

void CAccessCDS::GetExternalUserValueList(std::vector<ValueListRecord>* out)
{
    LoadExternalUserValueList();
    // Passing true keeps each item's site number in its record.
    AppendPartyList(out, m_externalUserValueList, true);
}

void CAccessCDS::GetExternalGroupValueList(std::vector<ValueListRecord>* out)
{
    LoadExternalGroupValueList();
    AppendPartyList(out, m_externalGroupValueList, true);
}
