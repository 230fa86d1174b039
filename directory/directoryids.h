/*
 * Names the string resource numbers that callers pass to LoadText, such as IDS_COLUMN_NAME for a
 * list heading; a number changed here must change in the resources too.
 */
#pragma once
// Resource ids of groups, locations, profiles and the directory.
#include "platform/win/wintypes.h"

constexpr UINT IDS_GROUPS = 8143;
constexpr UINT IDS_LOCATIONS = 781;
constexpr UINT IDS_NUMBER_MAPPINGS = 783;
constexpr UINT IDS_RIGHT_PROFILES = 785;
constexpr UINT IDS_FEATURE_PROFILES = 988;
constexpr UINT IDS_ADMIN_PROFILES = 991;
constexpr UINT IDS_PHONEBOOK = 9171;
constexpr UINT IDS_RELATIONS = 1398;
constexpr UINT IDS_COLUMN_NAME = 8140;
constexpr UINT IDS_COLUMN_NUMBERS = 8141;
constexpr UINT IDS_COLUMN_DESCRIPTION = 990;
constexpr UINT IDS_COLUMN_CALLING_TYPE = 8184;
constexpr UINT IDS_COLUMN_NUMBER = 9167;
constexpr UINT IDS_COLUMN_VISIBILITY = 891;
constexpr UINT IDS_COLUMN_TARGET = 1399;
