#pragma once
// Images of the routing table in the console's image strips (scripts/draw-node-icons.py).
constexpr int kRoutingTableClosedImage = 44;
constexpr int kRoutingTableOpenImage = 45;
constexpr int kRoutingRecordEnabledImage = 46;
constexpr int kRoutingRecordDisabledImage = 48;
