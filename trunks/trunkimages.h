#pragma once
// Images of trunk groups and trunks in the console's image strips (scripts/draw-node-icons.py).
constexpr int kTrunkGroupsClosedImage = 40;
constexpr int kTrunkGroupsOpenImage = 41;
constexpr int kAllTrunksClosedImage = 42;
constexpr int kAllTrunksOpenImage = 43;
// A trunk group by the row of its kind (TrunkKindToRow): closed image, the open one follows.
constexpr int kTrunkGroupKindImage[6] = {50, 52, 54, 56, 58, 60};
// A trunk by the row of its kind, then by its state: logged in, enabled but not logged in, disabled.
constexpr int kTrunkStateCount = 3;
constexpr int kTrunkImageBase = 62;
constexpr int kTrunkImage(int row, int state)
{
    return kTrunkImageBase + row * kTrunkStateCount + state;
}
