#pragma once
// POSITION: an opaque place in a list or map, handed out and taken back by the collection.
struct MfcPositionTag;
using POSITION = MfcPositionTag*;
