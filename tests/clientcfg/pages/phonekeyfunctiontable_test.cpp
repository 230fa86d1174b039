// Which key functions a phone's feature mask offers, the preselected row and what a chosen row stores.
#include "clientcfg/pages/phonekeyfunctiontable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using T = CPhoneKeyFunctionTable;

// Gives the row numbers 0 to 22 without those named, in ascending order; OfferedRows has to return
// the same order.
std::vector<int> allBut(std::initializer_list<int> left)
{
    std::vector<int> rows;
    for (int r = 0; r < 23; ++r)
        if (std::find(left.begin(), left.end(), r) == left.end()) rows.push_back(r);
    return rows;
}

TEST(PhoneKeyFunctionTable, FeatureMasksOfferTheirRows)
{
    // Guards the 23 written into allBut, which would otherwise go stale when a row is added.
    ASSERT_EQ(T::Rows().size(), 23u);
    struct Case {
        int mask;
        std::vector<int> rows;
    };
    // A larger mask does not just add rows: 1 brings back rows 10 and 19, while 3 also offers row
    // 5 but takes row 3 away.
    for (const Case& c : {Case{0, allBut({5, 10, 19})}, Case{1, allBut({5})}, Case{3, allBut({3})}})
        EXPECT_EQ(T::OfferedRows(c.mask), c.rows) << "mask " << c.mask;
}

TEST(PhoneKeyFunctionTable, ChosenRowGivesKindAndValue)
{
    struct Case {
        int row, initialKind, initialValue, kind, value;
    };
    // Rows 1 and 2 keep the initial value only if the key already had their kind: row 1 turns kind
    // 2, value 4 into 4, but kind 3, value 4 into 0. The other rows tested give kind 1 with a
    // value of their own.
    for (const Case& c : {Case{0, 2, 4, 1, 255}, Case{1, 2, 4, 2, 4}, Case{1, 3, 4, 2, 0}, Case{2, 3, 6, 3, 6},
                          Case{2, 1, 6, 3, 0}, Case{10, 1, 255, 1, 24}, Case{22, 2, 1, 1, 50}}) {
        const T::Choice choice = T::Choose(c.row, c.initialKind, c.initialValue);
        EXPECT_EQ(choice.Kind, c.kind) << "row " << c.row;
        EXPECT_EQ(choice.Value, c.value) << "row " << c.row;
    }
}

TEST(PhoneKeyFunctionTable, PreselectionFollowsTheKeysKind)
{
    EXPECT_EQ(T::PreselectedRow(3, 1, 255), 0);
    EXPECT_EQ(T::PreselectedRow(3, 2, 7), 1);
    EXPECT_EQ(T::PreselectedRow(3, 3, 0), 2);
    // Value 16 belongs to row 5, which mask 0 does not offer, so the same key gives -1 below.
    EXPECT_EQ(T::PreselectedRow(3, 1, 16), 5);
    EXPECT_EQ(T::PreselectedRow(0, 1, 16), -1) << "a function the phone lacks";
    EXPECT_EQ(T::PreselectedRow(3, 1, 12), -1) << "excluded by the mask";
}
} // namespace
