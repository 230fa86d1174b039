#pragma once
// Images of the fax nodes in the scope and result strips (resources/bitmaps/node-images.txt). The
// lists of channels and documents show each row with its node's closed image.
constexpr int kFaxServerClosedImage = 12;
constexpr int kFaxServerOpenImage = 13;
constexpr int kFaxServerRowImage = 102; // 12 of the result strip is a user's row
constexpr int kFaxArchiveDocsClosedImage = 80;
constexpr int kFaxArchiveDocsOpenImage = 81;
constexpr int kFaxActiveDocsClosedImage = 82;
constexpr int kFaxActiveDocsOpenImage = 83;
constexpr int kFaxForwardingsClosedImage = 84;
constexpr int kFaxForwardingsOpenImage = 85;
constexpr int kFaxChannelsClosedImage = 86;
constexpr int kFaxChannelsOpenImage = 87;
