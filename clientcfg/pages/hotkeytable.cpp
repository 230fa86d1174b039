/*
 * Translates between three views of a key: the Qt key code of an event, the Windows virtual-key
 * code with its scan code, and the name shown to the administrator. A Qt code is first mapped to a
 * virtual-key code, with the keypad handled ahead of the main block, and that code is then looked
 * up in constant tables for scan code and extended bit. Names come from the same tables, so a key
 * outside them has neither an entry nor a name. All functions are stateless; the capture rule
 * works on the values passed in.
 */
#include "clientcfg/pages/hotkeytable.h"

#include <array>

namespace {
// One key outside the letters and main digits. The scan code alone does not identify a key: Insert
// and Num 0 share 0x52 and differ in the extended bit, so both must be kept together.
struct KeyRow {
    int vk;
    int scan;
    bool extended;
    const wchar_t* name;
};

// Keys the client stores, by virtual-key code; letters and digits follow below.
constexpr KeyRow kKeys[] = {
    {0x08, 0x0E, false, L"Backspace"}, {0x09, 0x0F, false, L"Tab"}, {0x0D, 0x1C, false, L"Enter"},
    {0x10, 0x2A, false, L"Shift"}, {0x11, 0x1D, false, L"Ctrl"}, {0x12, 0x38, false, L"Alt"},
    {0x13, 0x45, false, L"Pause"}, {0x14, 0x3A, false, L"Caps Lock"}, {0x1B, 0x01, false, L"Esc"},
    {0x20, 0x39, false, L"Space"}, {0x21, 0x49, true, L"Page Up"}, {0x22, 0x51, true, L"Page Down"},
    {0x23, 0x4F, true, L"End"}, {0x24, 0x47, true, L"Home"}, {0x25, 0x4B, true, L"Left"},
    {0x26, 0x48, true, L"Up"}, {0x27, 0x4D, true, L"Right"}, {0x28, 0x50, true, L"Down"},
    {0x2C, 0x37, true, L"Print Screen"}, {0x2D, 0x52, true, L"Insert"}, {0x2E, 0x53, true, L"Delete"},
    {0x5B, 0x5B, true, L"Left Windows"}, {0x5C, 0x5C, true, L"Right Windows"}, {0x5D, 0x5D, true, L"Application"},
    {0x60, 0x52, false, L"Num 0"}, {0x61, 0x4F, false, L"Num 1"}, {0x62, 0x50, false, L"Num 2"},
    {0x63, 0x51, false, L"Num 3"}, {0x64, 0x4B, false, L"Num 4"}, {0x65, 0x4C, false, L"Num 5"},
    {0x66, 0x4D, false, L"Num 6"}, {0x67, 0x47, false, L"Num 7"}, {0x68, 0x48, false, L"Num 8"},
    {0x69, 0x49, false, L"Num 9"}, {0x6A, 0x37, false, L"Num *"}, {0x6B, 0x4E, false, L"Num +"},
    {0x6D, 0x4A, false, L"Num -"}, {0x6E, 0x53, false, L"Num Del"}, {0x6F, 0x35, true, L"Num /"},
    {0x70, 0x3B, false, L"F1"}, {0x71, 0x3C, false, L"F2"}, {0x72, 0x3D, false, L"F3"},
    {0x73, 0x3E, false, L"F4"}, {0x74, 0x3F, false, L"F5"}, {0x75, 0x40, false, L"F6"},
    {0x76, 0x41, false, L"F7"}, {0x77, 0x42, false, L"F8"}, {0x78, 0x43, false, L"F9"},
    {0x79, 0x44, false, L"F10"}, {0x7A, 0x57, false, L"F11"}, {0x7B, 0x58, false, L"F12"},
    {0x7C, 0x64, false, L"F13"}, {0x7D, 0x65, false, L"F14"}, {0x7E, 0x66, false, L"F15"},
    {0x7F, 0x67, false, L"F16"}, {0x80, 0x68, false, L"F17"}, {0x81, 0x69, false, L"F18"},
    {0x82, 0x6A, false, L"F19"}, {0x83, 0x6B, false, L"F20"}, {0x84, 0x6C, false, L"F21"},
    {0x85, 0x6D, false, L"F22"}, {0x86, 0x6E, false, L"F23"}, {0x87, 0x76, false, L"F24"},
    {0x90, 0x45, true, L"Num Lock"}, {0x91, 0x46, false, L"Scroll Lock"},
    {0xB4, 0x6C, true, L"Mail"}, {0xB5, 0x6D, true, L"Select Media"}, {0xB6, 0x6B, true, L"Launch 1"},
    {0xB7, 0x21, true, L"Launch 2"},
    {0xBA, 0x27, false, L";"}, {0xBB, 0x0D, false, L"="}, {0xBC, 0x33, false, L","}, {0xBD, 0x0C, false, L"-"},
    {0xBE, 0x34, false, L"."}, {0xBF, 0x35, false, L"/"}, {0xC0, 0x29, false, L"`"}, {0xDB, 0x1A, false, L"["},
    {0xDC, 0x2B, false, L"\\"}, {0xDD, 0x1B, false, L"]"}, {0xDE, 0x28, false, L"'"},
};

// Set-1 scan codes of the letters A-Z and the digits 0-9 of the main block.
constexpr std::array<int, 26> kLetterScan = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                             0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by digit value, so the entry for 0 comes first although its key follows 9 on the
// keyboard: '0' gives 0x0B, '1' gives 0x02 and '9' gives 0x0A.
constexpr std::array<int, 10> kDigitScan = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// Linear search by virtual-key code; the pointer refers to the constant table and stays valid.
// Null for letters and main digits too, so callers handle those before or after asking here.
const KeyRow* rowOf(int vk)
{
    for (const KeyRow& row : kKeys)
        if (row.vk == vk) return &row;
    return nullptr;
}

// Letters and digits index their scan tables by distance from 'A' or '0': 'C' is index 2 and gives
// scan code 0x2E. Other codes must have a row in kKeys, otherwise the result is nullopt.
std::optional<CHotKeyTable::Key> keyOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z') return CHotKeyTable::Key{vk, kLetterScan[static_cast<size_t>(vk - 'A')], false};
    if (vk >= '0' && vk <= '9') return CHotKeyTable::Key{vk, kDigitScan[static_cast<size_t>(vk - '0')], false};
    if (const KeyRow* row = rowOf(vk)) return CHotKeyTable::Key{row->vk, row->scan, row->extended};
    return std::nullopt;
}

// Both ends of a range belong to it, and an empty list matches nothing.
bool inRanges(int vk, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [low, high] : ranges)
        if (vk >= low && vk <= high) return true;
    return false;
}
} // namespace

std::optional<CHotKeyTable::Key> CHotKeyTable::FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The keypad has to be tested first: Qt uses the same key code for a digit on the keypad and
    // in the main block, and the modifier tells them apart. A keypad key without a case here falls
    // through to the general mapping below.
    if (keypad) {
        // Num 7 becomes 0x60 + 7 = 0x67, whose row holds scan code 0x47.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keyOf(0x60 + qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return keyOf(0x6A);
        case Qt::Key_Plus: return keyOf(0x6B);
        case Qt::Key_Minus: return keyOf(0x6D);
        case Qt::Key_Period:
        case Qt::Key_Comma:
        case Qt::Key_Delete: return keyOf(0x6E);
        case Qt::Key_Slash: return keyOf(0x6F);
        // Built by hand because both Enter keys share virtual-key code 0x0D; the table row
        // describes the main one, and the keypad key differs by its extended bit.
        case Qt::Key_Enter: return Key{0x0D, 0x1C, true};
        // Keypad keys with Num Lock off arrive as their navigation keys.
        case Qt::Key_Insert: return keyOf(0x60);
        case Qt::Key_End: return keyOf(0x61);
        case Qt::Key_Down: return keyOf(0x62);
        case Qt::Key_PageDown: return keyOf(0x63);
        case Qt::Key_Left: return keyOf(0x64);
        case Qt::Key_Clear: return keyOf(0x65);
        case Qt::Key_Right: return keyOf(0x66);
        case Qt::Key_Home: return keyOf(0x67);
        case Qt::Key_Up: return keyOf(0x68);
        case Qt::Key_PageUp: return keyOf(0x69);
        default: break;
        }
    }
    // These three ranges run without gaps in both numberings, so the offset carries over: F11 is
    // 0x70 + 10 = 0x7A. F24 ends the range at 0x87, the last function key in the table.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return keyOf('A' + qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keyOf('0' + qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return keyOf(0x70 + qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return keyOf(0x08);
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; it is the same physical key as Tab.
    case Qt::Key_Backtab: return keyOf(0x09);
    case Qt::Key_Return:
    case Qt::Key_Enter: return keyOf(0x0D);
    case Qt::Key_Shift: return keyOf(VkShift);
    case Qt::Key_Control: return keyOf(VkControl);
    case Qt::Key_Alt:
    // AltGr is stored as plain Alt, with Alt's scan code and no extended bit.
    case Qt::Key_AltGr: return keyOf(VkAlt);
    case Qt::Key_Pause: return keyOf(0x13);
    case Qt::Key_CapsLock: return keyOf(0x14);
    case Qt::Key_Escape: return keyOf(0x1B);
    case Qt::Key_Space: return keyOf(0x20);
    case Qt::Key_PageUp: return keyOf(0x21);
    case Qt::Key_PageDown: return keyOf(0x22);
    case Qt::Key_End: return keyOf(0x23);
    case Qt::Key_Home: return keyOf(0x24);
    case Qt::Key_Left: return keyOf(0x25);
    case Qt::Key_Up: return keyOf(0x26);
    case Qt::Key_Right: return keyOf(0x27);
    case Qt::Key_Down: return keyOf(0x28);
    case Qt::Key_Print: return keyOf(0x2C);
    case Qt::Key_Insert: return keyOf(0x2D);
    case Qt::Key_Delete: return keyOf(0x2E);
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return keyOf(0x5B);
    case Qt::Key_Super_R: return keyOf(0x5C);
    case Qt::Key_Menu: return keyOf(0x5D);
    case Qt::Key_NumLock: return keyOf(0x90);
    case Qt::Key_ScrollLock: return keyOf(0x91);
    case Qt::Key_LaunchMail: return keyOf(0xB4);
    case Qt::Key_LaunchMedia: return keyOf(0xB5);
    case Qt::Key_Launch0: return keyOf(0xB6);
    case Qt::Key_Launch1: return keyOf(0xB7);
    case Qt::Key_Semicolon: return keyOf(0xBA);
    case Qt::Key_Equal: return keyOf(0xBB);
    case Qt::Key_Comma: return keyOf(0xBC);
    case Qt::Key_Minus: return keyOf(0xBD);
    case Qt::Key_Period: return keyOf(0xBE);
    case Qt::Key_Slash: return keyOf(0xBF);
    case Qt::Key_QuoteLeft: return keyOf(0xC0);
    case Qt::Key_BracketLeft: return keyOf(0xDB);
    case Qt::Key_Backslash: return keyOf(0xDC);
    case Qt::Key_BracketRight: return keyOf(0xDD);
    case Qt::Key_Apostrophe: return keyOf(0xDE);
    default: return std::nullopt;
    }
}

int CHotKeyTable::KeyData(const Key& key)
{
    // F5 with scan code 0x3F gives 0x003F0001; the Right arrow, 0x4D and extended, gives
    // 0x014D0001. The mask keeps a larger scan code from spilling into the extended bit.
    return 1 | ((key.scanCode & 0xFF) << 16) | (key.extended ? 1 << 24 : 0);
}

CString CHotKeyTable::KeyName(int virtualKey)
{
    // For letters and digits the virtual-key code equals the character code, so the name is the
    // character itself.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return CString(QString(QChar(virtualKey)));
    const KeyRow* row = rowOf(virtualKey);
    return row ? CString(row->name) : CString();
}

// The tests run from the strictest down: the refusals come first, so a held Ctrl or Alt cannot
// save a combination that has no key or that the command does not take.
bool CHotKeyTable::KeepsCapture(int vk, bool ctrl, bool alt, bool shift, bool keyUp, int command)
{
    // Code 0 means that no main key was captured, for example when Ctrl was pressed and released
    // by itself.
    if (vk == 0) return false;
    if (keyUp && (vk == VkShift || vk == VkControl || vk == VkAlt)) return false;
    if (command == CommandWithoutAlt && alt) return false;
    if (ctrl || alt || !keyUp) return true;
    // A key released alone (or with Shift only) keeps only keys that type nothing.
    if (!shift) return inRanges(vk, {{91, 93}, {96, 111}, {113, 135}, {144, 145}, {180, 183}});
    // With Shift the range 96 to 135 has no gap, so it includes 112, which is F1. F1 released
    // alone is dropped while Shift+F1 stays; F2, code 113, stays either way. A letter such as K,
    // code 75, is in neither list and needs Ctrl or Alt.
    return inRanges(vk, {{91, 93}, {96, 135}, {144, 145}, {180, 183}});
}
