// Release of the records the access layer hands out, and the small readers without a store area.
#include "store/accesscds.h"

#include <cstdlib>
#include <cwchar>

void CAccessCDS::FreeUserRecord(UserListRecord* record)
{
    if (!record || record->Self != record)
        return;
    for (wchar_t* text : {record->Name, record->Comment, record->Profile, record->FeatureProfile, record->Location,
                          record->InternalNumbers, record->PublicNumbers, record->SubstitutedNumbers,
                          record->DefaultFwdNumber, record->H323Alias, record->SIPUserID, record->BusyFwdNumber,
                          record->NoAnswerFwdNumber, record->NTAccounts, record->Devices, record->ShortName,
                          record->InternalFaxNumbers, record->PublicFaxNumbers, record->FaxForwarding})
        delete[] text;
    record->Self = nullptr;
    delete record;
}

void CAccessCDS::FreeGroupListRecord(GroupListRecord* record)
{
    if (!record || record->Self != record)
        return;
    for (wchar_t* text : {record->Name, record->Comment, record->GroupNumbers, record->InternalName})
        delete[] text;
    record->Self = nullptr;
    delete record;
}

void CAccessCDS::FreeGroupRecord(GroupRecord* record)
{
    if (!record)
        return;
    delete[] record->Name;
    delete[] record->Comment;
    delete[] record->InternalName;
    delete[] record->Numbers;
    delete[] record->Substituted;
    delete record;
}

void CAccessCDS::FreeLCRRateRecord(LCRRateRecord* record)
{
    if (!record || record->Self != record)
        return;
    delete[] record->Name;
    delete[] record->ProviderName;
    delete[] record->DialCode;
    record->Self = nullptr;
    delete record;
}

// Blocks the layer hands out are allocated with malloc.
void CAccessCDS::FreeBlock(void* block)
{
    std::free(block);
}

int CAccessCDS::GetNumberRangeLength()
{
    return m_numberRangeStart.GetLength();
}

BOOL CAccessCDS::IsInNumberRange(const wchar_t* number)
{
    if (m_numberRangeStart.IsEmpty() || m_numberRangeEnd.IsEmpty())
        return TRUE;
    if (!number)
        return FALSE;
    const auto value = [](const wchar_t* text) { return static_cast<unsigned long>(std::wcstol(text, nullptr, 10)); };
    const unsigned long n = value(number);
    return value(m_numberRangeStart) <= n && n <= value(m_numberRangeEnd) ? TRUE : FALSE;
}

CString* CAccessCDS::GetNameById(CString* out, int id, const ValueListMap* map)
{
    if (!out)
        return nullptr;
    out->Empty();
    if (id <= 0 || !map)
        return out;
    const auto item = map->find(id);
    if (item != map->end())
        *out = item->second.Text;
    return out;
}
