#pragma once
// CHotKeyTable: the keys of a hot key as the telephony client stores and reads them: Windows
// virtual-key codes, set-1 scan codes with the extended bit (the key message's data), and the key
// names shown on the hot keys page. Also the rule that decides which captured combinations a
// released key keeps.
#include "platform/mfc/cstring.h"

#include <Qt>

#include <optional>

class CHotKeyTable {
public:
    struct Key {
        int virtualKey = 0;
        int scanCode = 0;
        bool extended = false;
    };
    static constexpr int VkShift = 16;
    static constexpr int VkControl = 17;
    static constexpr int VkAlt = 18;
    static constexpr int CommandWithoutAlt = 32809; // takes no Alt combinations

    // The key of a Qt key event (keypad keys carry Qt::KeypadModifier); nullopt for a key the
    // client cannot store.
    static std::optional<Key> FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // The key message data: repeat count 1, the scan code in bits 16-23, the extended bit 24.
    static int KeyData(const Key& key);
    // The key's name ("A", "F11", "Num 7", "Page Up"); empty for an unknown key.
    static CString KeyName(int virtualKey);
    // Whether a captured combination stays when a key is released (keyUp) or another key message
    // arrives, for the function with the given command.
    static bool KeepsCapture(int virtualKey, bool ctrl, bool alt, bool shift, bool keyUp, int command);
};
