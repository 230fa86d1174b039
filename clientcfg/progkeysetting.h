#pragma once
// One programmable key of a desk phone.

class CProgKeySetting {
public:
    CProgKeySetting() = default;
    CProgKeySetting(const CProgKeySetting& other) { Copy(&other); }
    CProgKeySetting& operator=(const CProgKeySetting&) = delete;
    virtual ~CProgKeySetting() = default;
    virtual void Copy(const CProgKeySetting* other)
    {
        if (!other || other == this) return;
        ItspKeyCode = other->ItspKeyCode;
        SortOfKey = other->SortOfKey;
        Mapping = other->Mapping;
    }

    int ItspKeyCode = 0; // the key's code on the phone
    int SortOfKey = 0;   // 1 function, 2 line key, 3 name key, 4 kind 4
    int Mapping = 0;     // function code or key position
};
