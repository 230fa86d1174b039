#pragma once
// The functions a programmable desk phone key can take, the rows a phone's feature mask offers, and
// what kind and value a chosen row gives the key.
#include "platform/win/wintypes.h"

#include <span>
#include <vector>

struct PhoneKeyFunction {
    int Code;       // the key's value for kind 1
    int FunctionId; // 36001 line key, 37001 name key; others are carried, not read
    UINT TextId;
    int RequiredMask; // 0, or a bit the phone must have
    int ExcludedMask; // 0, or bits the phone must not have
};

class CPhoneKeyFunctionTable {
public:
    static constexpr int kFunctionKind = 1;
    static constexpr int kLineKeyKind = 2;
    static constexpr int kNameKeyKind = 3;
    static constexpr int kNoFunction = 255;
    static constexpr int kLineKeyFunctionId = 36001;
    static constexpr int kNameKeyFunctionId = 37001;

    struct Choice {
        int Kind;
        int Value;
    };

    static std::span<const PhoneKeyFunction> Rows();
    static bool Offered(int row, int featureMask);
    // The rows a phone with this mask offers, in table order.
    static std::vector<int> OfferedRows(int featureMask);
    // The last offered row that stands for the key's kind and value; -1 when none does.
    static int PreselectedRow(int featureMask, int kind, int value);
    // The kind and value a chosen row gives; a line or name key keeps its index when it was one before.
    static Choice Choose(int row, int initialKind, int initialValue);
};
