#pragma once
// The settings of one desk phone model: its programmable keys, ringing tones and volumes.
#include "clientcfg/progkeysetting.h"
#include "platform/mfc/cstring.h"

#include <memory>
#include <vector>

class CProfileSection;

class CPhoneSetting {
public:
    CPhoneSetting() = default;
    CPhoneSetting(const CPhoneSetting& other) { Copy(&other); }
    CPhoneSetting& operator=(const CPhoneSetting&) = delete;
    virtual ~CPhoneSetting() = default;
    virtual void Copy(const CPhoneSetting* other);

    // n < 0 changes nothing and returns -1; else keys from n on go, missing ones are added.
    int SetProgKeyCount(int n);
    CProgKeySetting* GetProgKey(int position) const;
    void SetSelfLabeling(unsigned module, BOOL on);
    int IsSelfLabeling(unsigned module) const;
    int GetSelectedLampFieldCol() const { return SelectedLampFieldCol; }

    BOOL WriteProfile(CProfileSection* section) const;
    // A key count larger than the section could describe is ignored like a negative one.
    BOOL ReadProfile(const CProfileSection* section);

    CString ModelName; // display name of the phone model
    int NumberOfProgKeys = 0;
    int RingingToneInternal = 0;
    int VolumeOfRingingToneInternal = 0;
    int RingingToneExternal = 0;
    int VolumeOfRingingToneExternal = 0;
    int VolumeOfHandsfreeSpeaker = 0;
    int VolumeOfHandsetSpeaker = 0;
    int VolumeOfHeadsetSpeaker = 0;
    int VolumeOfHandsfreeMicrophone = 0;
    int SelfLabelingFlags = 0; // bit n: key module n labels itself
    int SelectedLampFieldCol = 0;

private:
    std::vector<std::unique_ptr<CProgKeySetting>> m_keys;
};
