#pragma once
// Images of the server's nodes in the scope and result strips (resources/bitmaps/node-images.txt).
constexpr int kActiveConnectionsClosedImage = 16;
constexpr int kActiveConnectionsOpenImage = 17;
constexpr int kChangeLogClosedImage = 106;
constexpr int kChangeLogOpenImage = 107;
// A calendar month of the change log, and one entry in its list.
constexpr int kChangeLogPeriodClosedImage = 98;
constexpr int kChangeLogPeriodOpenImage = 99;
constexpr int kChangeLogEntryImage = 100;
