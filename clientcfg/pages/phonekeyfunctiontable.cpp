/*
 * Holds the functions a phone key can have and answers which of them a phone with given features
 * offers, which one to preselect and what a chosen row means. Callers work with row numbers, which
 * are indexes into one constant table, so its order matters to them.
 */
#include "clientcfg/pages/phonekeyfunctiontable.h"

#include <iterator>

namespace {
using KeyFunctions = CPhoneKeyFunctionTable;
const PhoneKeyFunction kPhoneKeyFunctions[] = {
    {KeyFunctions::kNoFunction, 0, 40313, 0, 0},        {0, KeyFunctions::kLineKeyFunctionId, 40263, 0, 0}, {0, KeyFunctions::kNameKeyFunctionId, 40264, 0, 0},
    {12, 35200, 40283, 0, 2},                {13, 35201, 40277, 0, 0},               {16, 35202, 40281, 2, 0},
    {18, 32827, 40282, 0, 0},                {19, 35219, 40272, 0, 0},               {20, 35220, 40274, 0, 0},
    {21, 36401, 40270, 0, 0},                {24, 35223, 40271, 1, 0},               {25, 35210, 40275, 0, 0},
    {27, 35215, 40276, 0, 0},                {29, 35216, 40278, 0, 0},               {30, 35212, 40280, 0, 0},
    {31, 35203, 40273, 0, 0},                {33, 35214, 40267, 0, 0},               {34, 35218, 40279, 0, 0},
    {35, 35204, 40268, 0, 0},                {36, 35206, 40266, 1, 0},               {38, 35222, 40269, 0, 0},
    {39, 35211, 40265, 0, 0},                {50, 32790, 40358, 0, 0},
};
// These must match the places of the line key and name key rows in the table above; a row inserted
// before them shifts both.
constexpr int kPhoneLineKeyRow = 1;
constexpr int kPhoneNameKeyRow = 2;
} // namespace

std::span<const PhoneKeyFunction> CPhoneKeyFunctionTable::Rows()
{
    return kPhoneKeyFunctions;
}

bool CPhoneKeyFunctionTable::Offered(int row, int featureMask)
{
    if (row < 0 || row >= static_cast<int>(std::size(kPhoneKeyFunctions))) return false;
    const PhoneKeyFunction& f = kPhoneKeyFunctions[row];
    // A mask of 0 sets no condition. One shared bit is enough either way: with features 3, a
    // required mask of 2 offers the row and an excluded mask of 2 hides it.
    return (f.RequiredMask == 0 || (f.RequiredMask & featureMask) != 0) && (f.ExcludedMask == 0 || (f.ExcludedMask & featureMask) == 0);
}

std::vector<int> CPhoneKeyFunctionTable::OfferedRows(int featureMask)
{
    std::vector<int> rows;
    for (int r = 0; r < static_cast<int>(std::size(kPhoneKeyFunctions)); ++r)
        if (Offered(r, featureMask)) rows.push_back(r);
    return rows;
}

// Returns -1 when no offered row matches; if several do, the last one wins.
int CPhoneKeyFunctionTable::PreselectedRow(int featureMask, int kind, int value)
{
    int preselected = -1;
    for (int r : OfferedRows(featureMask)) {
        const PhoneKeyFunction& f = kPhoneKeyFunctions[r];
        if ((kind == kFunctionKind && f.Code == value) || (kind == kLineKeyKind && f.FunctionId == kLineKeyFunctionId) ||
            (kind == kNameKeyKind && f.FunctionId == kNameKeyFunctionId))
            preselected = r;
    }
    return preselected;
}

CPhoneKeyFunctionTable::Choice CPhoneKeyFunctionTable::Choose(int row, int initialKind, int initialValue)
{
    // The old value survives only if the kind stays the same: line key 4 chosen again as a line
    // key keeps 4, but a former name key starts at 0.
    if (row == kPhoneLineKeyRow) return {kLineKeyKind, initialKind == kLineKeyKind ? initialValue : 0};
    if (row == kPhoneNameKeyRow) return {kNameKeyKind, initialKind == kNameKeyKind ? initialValue : 0};
    if (row > kPhoneNameKeyRow && row < static_cast<int>(std::size(kPhoneKeyFunctions))) return {kFunctionKind, kPhoneKeyFunctions[row].Code};
    // Row 0, a negative row and one past the end all mean no function.
    return {kFunctionKind, kNoFunction};
}
