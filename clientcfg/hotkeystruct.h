#pragma once
// A hot key: the key combination that invokes a client function.

struct HotKeyStruct {
    int Ctrl = 0;
    int Shift = 0;
    int Alt = 0;
    int VirtualKey = 0; // 0: no hot key
    int KeyData = 0;    // key-message data of the main key (scan code and flags)
    int Command = 0;    // command code of the client function
    int Spare = 0;
    int Assigned = 0;   // set when the hot keys page assigned a combination

    HotKeyStruct() = default;
    HotKeyStruct(const HotKeyStruct& other) { *this = other; }
    // Assignment leaves the spare value alone.
    HotKeyStruct& operator=(const HotKeyStruct& other)
    {
        Ctrl = other.Ctrl;
        Shift = other.Shift;
        Alt = other.Alt;
        VirtualKey = other.VirtualKey;
        KeyData = other.KeyData;
        Command = other.Command;
        Assigned = other.Assigned;
        return *this;
    }
    virtual ~HotKeyStruct() = default;
};
