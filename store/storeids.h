#pragma once
// Resource ids and result codes of the store access layer.
#include "platform/win/wintypes.h"

// Strings of the resource library
constexpr UINT IDS_PROMPT_TITLE = 0xE000; // the program title the credentials prompt carries
constexpr UINT IDS_CREDENTIALS_PROMPT = 1022;
constexpr UINT IDS_CDR_FOLDER_NOT_CHECKABLE = 47310;

// Last error codes of the access layer
constexpr int ACCESS_ERROR_NONE = 0;
constexpr int ACCESS_ERROR_BAD_ARGUMENT = 4;
constexpr int ACCESS_ERROR_STORE = 15;
constexpr int ACCESS_ERROR_REPORTING = 20;
// A check that needs the telephone server's disk, which this computer cannot see.
constexpr int ACCESS_ERROR_NOT_CHECKABLE = 21;

// Results of the int operations
constexpr int ACCESS_OK = 0;
constexpr int ACCESS_FAILED = 6;

// Results of the connection and the factory (Windows error numbers)
constexpr int ACCESS_CONNECT_UNREACHABLE = 1243;
constexpr int ACCESS_CONNECT_CANCELLED = 1244;
constexpr int ACCESS_CONNECT_BAD_CLIENT_VERSION = 1638;
constexpr int ACCESS_CONNECT_BAD_CONFIGURATION = 1610;
constexpr int ACCESS_CONNECT_NO_OBJECT = 14;

// Highest store role that the rights mask holds
constexpr int ACCESS_HIGHEST_ROLE = 56;
