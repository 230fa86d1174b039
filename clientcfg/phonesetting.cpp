/*
 * Keeps a phone's settings as a list of key objects plus a set of plain integers, and moves both
 * to and from a profile section. The integers run through one table of names and member pointers,
 * which copying, writing and reading all share. Key entries carry their position in the name, and
 * the stored key count tells the reader how many to look for. ModelName is copied but is neither
 * written to the section nor read from it.
 */
#include "clientcfg/phonesetting.h"

#include "clientcfg/profilesection.h"

namespace {
struct NamedValue {
    const wchar_t* key;
    int CPhoneSetting::*member;
};
// A new integer setting needs its member and a row here to be copied and stored. The names are the
// stored entry names, so after renaming one, values saved under the old name are no longer found
// and read as 0.
const NamedValue kValues[] = {
    {L"RingingToneInternal", &CPhoneSetting::RingingToneInternal},
    {L"VolumeOfRingingToneInternal", &CPhoneSetting::VolumeOfRingingToneInternal},
    {L"RingingToneExternal", &CPhoneSetting::RingingToneExternal},
    {L"VolumeOfRingingToneExternal", &CPhoneSetting::VolumeOfRingingToneExternal},
    {L"VolumeOfHandsfreeSpeaker", &CPhoneSetting::VolumeOfHandsfreeSpeaker},
    {L"VolumeOfHandsetSpeaker", &CPhoneSetting::VolumeOfHandsetSpeaker},
    {L"VolumeOfHeadsetSpeaker", &CPhoneSetting::VolumeOfHeadsetSpeaker},
    {L"VolumeOfHandsfreeMicrophone", &CPhoneSetting::VolumeOfHandsfreeMicrophone},
    {L"SelfLabelingFlags", &CPhoneSetting::SelfLabelingFlags},
    {L"SelectedLampFieldCol", &CPhoneSetting::SelectedLampFieldCol},
};
constexpr unsigned kModuleBits = 32;
constexpr int kValuesPerKey = 3;

CString numbered(const wchar_t* key, int position)
{
    return CString(key) + CString(QString::number(position));
}
} // namespace

void CPhoneSetting::Copy(const CPhoneSetting* other)
{
    if (!other || other == this) return;
    ModelName = other->ModelName;
    NumberOfProgKeys = other->NumberOfProgKeys;
    SetProgKeyCount(other->NumberOfProgKeys);
    // The count is a public field and can differ from the number of key objects, so the loop is
    // bounded by both lists.
    for (size_t i = 0; i < m_keys.size() && i < other->m_keys.size(); ++i) m_keys[i]->Copy(other->m_keys[i].get());
    for (const NamedValue& v : kValues) this->*v.member = other->*v.member;
}

int CPhoneSetting::SetProgKeyCount(int n)
{
    if (n < 0) return -1;
    // Shrinking destroys the keys past the end, so pointers obtained from GetProgKey for them
    // become invalid. Growing adds null slots, which the loop below fills, while surviving keys
    // keep their values.
    m_keys.resize(static_cast<size_t>(n));
    for (auto& key : m_keys)
        if (!key) key = std::make_unique<CProgKeySetting>();
    NumberOfProgKeys = n;
    return n;
}

CProgKeySetting* CPhoneSetting::GetProgKey(int position) const
{
    return position >= 0 && static_cast<size_t>(position) < m_keys.size() ? m_keys[static_cast<size_t>(position)].get()
                                                                             : nullptr;
}

void CPhoneSetting::SetSelfLabeling(unsigned module, BOOL on)
{
    if (module >= kModuleBits) return;
    const unsigned bit = 1u << module;
    // The work is done unsigned because module 31 lands on the sign bit. With flags 1, switching
    // module 3 on gives 9, and switching it off again gives 1.
    SelfLabelingFlags = static_cast<int>(on ? (static_cast<unsigned>(SelfLabelingFlags) | bit)
                                            : (static_cast<unsigned>(SelfLabelingFlags) & ~bit));
}

int CPhoneSetting::IsSelfLabeling(unsigned module) const
{
    // The range test comes first because shifting by 32 or more is undefined.
    return module < kModuleBits && (static_cast<unsigned>(SelfLabelingFlags) >> module) & 1u ? 1 : 0;
}

BOOL CPhoneSetting::WriteProfile(CProfileSection* section) const
{
    for (int p = 0; p < NumberOfProgKeys; ++p) {
        const CProgKeySetting* key = GetProgKey(p);
        if (!key) continue;
        section->SetInt(numbered(L"ItspKeyCode", p), key->ItspKeyCode);
        section->SetInt(numbered(L"SortOfKey", p), key->SortOfKey);
        section->SetInt(numbered(L"Mapping", p), key->Mapping);
    }
    section->SetInt(L"NumberOfProgKeys", NumberOfProgKeys);
    for (const NamedValue& v : kValues) section->SetInt(v.key, this->*v.member);
    return TRUE;
}

BOOL CPhoneSetting::ReadProfile(const CProfileSection* section)
{
    // Each key the writer wrote takes three entries; a larger count comes from a damaged file.
    const int count = section->GetInt(L"NumberOfProgKeys", 0);
    // A section of 35 entries, as written for 8 keys, admits at most 11. A count of 12 would leave
    // the present keys in place, and the loop below then reads those.
    if (count <= section->GetCount() / kValuesPerKey) SetProgKeyCount(count);
    for (int p = 0; p < NumberOfProgKeys; ++p) {
        CProgKeySetting* key = GetProgKey(p);
        if (!key) continue;
        key->ItspKeyCode = section->GetInt(numbered(L"ItspKeyCode", p), 0);
        key->SortOfKey = section->GetInt(numbered(L"SortOfKey", p), 0);
        key->Mapping = section->GetInt(numbered(L"Mapping", p), 0);
    }
    for (const NamedValue& v : kValues) this->*v.member = section->GetInt(v.key, 0);
    return TRUE;
}
