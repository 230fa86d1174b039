#pragma once
// Resource ids of trunks and call routing.
#include "platform/win/wintypes.h"

constexpr UINT IDS_TRUNKS = 772;
constexpr UINT IDS_TRUNK_GROUPS = 782;
constexpr UINT IDS_ROUTING_TABLE = 784;
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
constexpr UINT IDS_COLUMN_NUMBER = 9167;
