#pragma once
// Images of the console core in the scope and result strips (resources/bitmaps/node-images.txt).
// A plain folder, in the tree and as a row.
constexpr int kFolderClosedImage = 0;
constexpr int kFolderOpenImage = 1;
constexpr int kFolderRowImage = 0;
// A server node: connected, and after a failed connection.
constexpr int kServerClosedImage = 4;
constexpr int kServerOpenImage = 5;
constexpr int kServerFailedClosedImage = 6;
constexpr int kServerFailedOpenImage = 7;
constexpr int kServerRowImage = 2;
constexpr int kServerFailedRowImage = 3;
