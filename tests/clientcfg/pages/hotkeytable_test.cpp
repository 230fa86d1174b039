// The keys as the telephony client stores them, and which captured combinations a release keeps.
#include "clientcfg/pages/hotkeytable.h"

#include <gtest/gtest.h>

// Converts Qt keys to the virtual key, key data and name that are stored. Key data has the repeat
// count 1 in the low word, the scan code in bits 16 to 23 and the extended mark in bit 24: keypad
// 7 gives 0x00470001, the separate Home key 0x01470001.
TEST(HotKeyTable, QtKeysBecomeVirtualKeysAndScanCodes)
{
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int vk;
        int keyData;
        const wchar_t* name;
    };
    for (const Case c : {Case{Qt::Key_F11, Qt::NoModifier, 122, 0x00570001, L"F11"},
                         Case{Qt::Key_A, Qt::ControlModifier, 0x41, 0x001E0001, L"A"},
                         Case{Qt::Key_7, Qt::NoModifier, 0x37, 0x00080001, L"7"},
                         Case{Qt::Key_7, Qt::KeypadModifier, 0x67, 0x00470001, L"Num 7"},
                         Case{Qt::Key_Home, Qt::KeypadModifier, 0x67, 0x00470001, L"Num 7"},
                         Case{Qt::Key_Home, Qt::NoModifier, 0x24, 0x01470001, L"Home"},
                         Case{Qt::Key_Slash, Qt::KeypadModifier, 0x6F, 0x01350001, L"Num /"},
                         Case{Qt::Key_F1, Qt::ShiftModifier, 0x70, 0x003B0001, L"F1"},
                         Case{Qt::Key_F24, Qt::NoModifier, 0x87, 0x00760001, L"F24"}}) {
        const auto key = CHotKeyTable::FromQtKey(c.qtKey, c.modifiers);
        ASSERT_TRUE(key) << c.qtKey;
        EXPECT_EQ(key->virtualKey, c.vk) << c.qtKey;
        EXPECT_EQ(CHotKeyTable::KeyData(*key), c.keyData) << c.qtKey;
        EXPECT_EQ(CHotKeyTable::KeyName(key->virtualKey), CString(c.name)) << c.qtKey;
    }
    EXPECT_FALSE(CHotKeyTable::FromQtKey(Qt::Key_unknown, Qt::NoModifier));
    // A code without a name gives an empty text.
    EXPECT_TRUE(CHotKeyTable::KeyName(0xFF).IsEmpty());
}

TEST(HotKeyTable, AReleaseKeepsOnlyCombinationsThatTypeNothing)
{
    struct Case {
        int vk;
        bool ctrl, alt, shift;
        int command;
        bool keeps;
    };
    // Virtual key codes, named so that the rows below can be read.
    constexpr int F1 = 0x70, F2 = 0x71, A = 0x41, Num1 = 0x61, Win = 0x5B;
    // Letters need Ctrl or Alt, as Shift+A still types a letter. F1 alone is refused while F2
    // alone is kept, and modifiers without a key (virtual key 0) are no combination. For
    // CommandWithoutAlt, Alt+A is refused though Ctrl+A stays allowed.
    for (const Case c : {Case{A, false, false, false, 0, false}, Case{A, true, false, false, 0, true},
                         Case{A, false, true, false, 0, true}, Case{A, false, false, true, 0, false},
                         Case{F1, false, false, false, 0, false}, Case{F1, false, false, true, 0, true},
                         Case{F2, false, false, false, 0, true}, Case{Num1, false, false, false, 0, true},
                         Case{Win, false, false, false, 0, true}, Case{0, true, false, false, 0, false},
                         Case{A, false, true, false, CHotKeyTable::CommandWithoutAlt, false},
                         Case{A, true, false, false, CHotKeyTable::CommandWithoutAlt, true}})
        EXPECT_EQ(CHotKeyTable::KeepsCapture(c.vk, c.ctrl, c.alt, c.shift, true, c.command), c.keeps)
            << c.vk << " ctrl " << c.ctrl << " alt " << c.alt << " shift " << c.shift;
    // Before the key is released nothing is cleared, except a combination its function refuses.
    EXPECT_TRUE(CHotKeyTable::KeepsCapture(A, false, false, false, false, 0));
}
