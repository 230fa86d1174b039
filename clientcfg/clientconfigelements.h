#pragma once
// Element types of the lists of the client configuration record, with their columns in the order
// they are written.
#include "clientcfg/clientconfiglist.h"
#include "clientcfg/clientconfigstring.h"

#include <span>

namespace ClientConfigElements {

// One column: its sub-tag and the element field it carries (exactly one pointer set), and the
// field's name, which the change log names a key's column by.
template <class T>
struct ColumnDef {
    int subTag;
    int T::*intField = nullptr;
    CClientConfigString T::*textField = nullptr;
    CClientConfigList<Tag36Element> T::*listField = nullptr;
    const char* name = nullptr;
};

// Line key.
struct Tag4Element {
    CClientConfigString Number;
    CClientConfigString CallFilter;
    int ForeignNumber = 0;
    int Option1 = 0;
    CClientConfigString Title;
    int TimeoutEnabled = 0;
    int Timeout = 120;
    int Extra = 0;
    int Option2 = 0;
    static std::span<const ColumnDef<Tag4Element>> Columns();
};

// Name key with its own hot key.
struct Tag6Element {
    CClientConfigString DialNumber;
    int DeleteBeforeDial = 1;
    int DialImmediately = 1;
    int DirectCall = 0;
    CClientConfigString Title;
    CClientConfigString UserBitmap;
    int Ctrl = 0;
    int Shift = 0;
    int Alt = 0;
    int VirtualKey = 0;
    int KeyData = 0;
    int Command = 0;
    int UserID = 0;
    static std::span<const ColumnDef<Tag6Element>> Columns();
};

// Programmable key of a desk phone.
struct Tag36Element {
    int ItspKeyCode = 0;
    int SortOfKey = 0;
    int Mapping = 0;
    static std::span<const ColumnDef<Tag36Element>> Columns();
};

// URL key.
struct Tag45Element {
    CClientConfigString CommandLine;
    CClientConfigString CurrentDirectory;
    CClientConfigString Title;
    CClientConfigString UserBitmap;
    static std::span<const ColumnDef<Tag45Element>> Columns();
};

// Key-function table entry: a client function and the hot key that invokes it.
struct Tag48Element {
    int Ctrl = 0;
    int Shift = 0;
    int Alt = 0;
    int VirtualKey = 0;
    int KeyData = 0;
    int Command = 0;
    static std::span<const ColumnDef<Tag48Element>> Columns();
};

struct Tag52Element {
    CClientConfigString Text;
    static std::span<const ColumnDef<Tag52Element>> Columns();
};

// Special relation: kind 1 names the manager, kind 2 the secretary.
struct Tag53Element {
    int UserID = 0;
    int Kind = 0;
    static std::span<const ColumnDef<Tag53Element>> Columns();
};

// Settings of one desk phone model. The key count is the size of ProgKeys.
struct Tag63Element {
    CClientConfigString ModelName;
    CClientConfigList<Tag36Element> ProgKeys;
    int RingingToneInternal = 100;
    int VolumeOfRingingToneInternal = 0;
    int RingingToneExternal = 101;
    int VolumeOfRingingToneExternal = 0;
    int VolumeOfHandsfreeSpeaker = 0;
    int VolumeOfHandsetSpeaker = 0;
    int VolumeOfHeadsetSpeaker = 0;
    int VolumeOfHandsfreeMicrophone = 0;
    int Extra1 = 2;
    int Extra2 = 2;
    int Extra3 = 2;
    int Extra4 = 2;
    int Extra5 = 2;
    int Extra6 = 2;
    int SelfLabelingFlags = 0;

    int NumberOfProgKeys() const { return ProgKeys.GetCount(); }
    // Default key layout of a phone model; a name without a layout only resets the volumes.
    void SetDefaultLayout(const wchar_t* modelName);
    static std::span<const ColumnDef<Tag63Element>> Columns();
};

// Further ringing sound.
struct Tag75Element {
    CClientConfigString Caption;
    CClientConfigString CallerPattern;
    CClientConfigString SoundFile;
    int Mode = 3;
    int Volume = 50;
    static std::span<const ColumnDef<Tag75Element>> Columns();
};

struct Tag80Element {
    int Value1 = 0;
    int Value2 = 0;
    int Value3 = 0;
    int Value4 = 0;
    int Value5 = 0;
    int Value6 = 0;
    int Value7 = 0;
    CClientConfigString Text1;
    CClientConfigString Text2;
    int Value8 = 0;
    CClientConfigString Text3;
    int Value9 = 0;
    int Value10 = -1;
    static std::span<const ColumnDef<Tag80Element>> Columns();
};

struct Tag102Element {
    int Value1 = 0;
    int Value2 = 0;
    CClientConfigString Text;
    static std::span<const ColumnDef<Tag102Element>> Columns();
};

} // namespace ClientConfigElements
