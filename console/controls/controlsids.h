/*
 * Gives the numbers by which the code here finds dialogs, controls, bitmaps and strings, so each
 * must equal the number in the resource library. Dialogs, bitmaps and strings are looked up by
 * kind, and control numbers only need to differ within one dialog.
 */
#pragma once
// Resource ids of the console's own controls and shared dialogs.
#include "platform/win/wintypes.h"

// Dialog templates
constexpr UINT IDD_ABOUT_SNAPIN = 8358;
constexpr UINT IDD_NEW_PHONEBOOK_ENTRY = 9155;
constexpr UINT IDD_SELECT_NEW_MEMBERS = 9398;
constexpr UINT IDD_PUBLIC_NUMBER_SELECTION = 9737;

// Controls of the about dialog
constexpr int IDC_ABOUT_COMPANY = 522;
constexpr int IDC_ABOUT_COPYRIGHT = 523;
// The second link has the lower number of the two, so the order of the values does not follow the
// names.
constexpr int IDC_ABOUT_LINK_SECOND = 725;
constexpr int IDC_ABOUT_LINK_FIRST = 726;
constexpr int IDC_ABOUT_FILE_VERSION = 8436;
constexpr int IDC_ABOUT_THIRD_VERSION = 8441;
constexpr int IDC_ABOUT_PRODUCT_VERSION = 8444;
constexpr int IDC_ABOUT_TEXT = 8732;

// Controls of the new phonebook entry page
constexpr int IDC_PHONEBOOK_NAME = 542;
constexpr int IDC_PHONEBOOK_NUMBER = 551;
constexpr int IDC_PHONEBOOK_DESCRIPTION = 557;
constexpr int IDC_PHONEBOOK_VISIBLE = 920;

// Controls of the selection dialogs
constexpr int IDC_NUMBER_EXTENSION = 547;
constexpr int IDC_NUMBER_RANGES = 876;
constexpr int IDC_NUMBER_HEAD = 962;
constexpr int IDC_MEMBER_LIST = 8515;

// Bitmaps
constexpr UINT IDB_MEMBER_IMAGES = 8425;

// Strings
constexpr UINT IDS_CREATE_FOLDER = 267;
constexpr UINT IDS_COLUMN_TRUNK = 787;
constexpr UINT IDS_COLUMN_NUMBER_RANGE = 960;
// Same number as IDS_COLUMN_NAME in consoleids.h: both name one string, and a renumbering must
// change both.
constexpr UINT IDS_COLUMN_MEMBER_NAME = 8140;
constexpr UINT IDS_COLUMN_MEMBER_TEXT_B = 8611;
constexpr UINT IDS_COLUMN_MEMBER_TEXT_A = 8830;
constexpr UINT IDS_ABOUT_NO_TEXT_FILE = 8950;
// These two share their numbers with IDS_COMPANY_KEY and IDS_PRODUCT_KEY; the about box builds its
// registry path from them.
constexpr UINT IDS_REGISTRY_COMPANY = 8997;
constexpr UINT IDS_REGISTRY_PRODUCT = 8998;
// Takes two inserts, minimum then maximum; IDS_HINT_SINGLE_VALUE takes one and IDS_HINT_DIGITS is
// loaded without any.
constexpr UINT IDS_HINT_RANGE = 9001;
constexpr UINT IDS_HINT_DIGITS = 9002;
constexpr UINT IDS_HINT_SINGLE_VALUE = 9003;
constexpr UINT IDS_ABOUT_COPYRIGHT = 9012;
constexpr UINT IDS_ABOUT_COMPANY = 9013;
constexpr UINT IDS_NEW_PHONEBOOK_ENTRY_CAPTION = 9168;
constexpr UINT IDS_PHONEBOOK_HEADER_TITLE = 9242;
constexpr UINT IDS_PHONEBOOK_HEADER_SUBTITLE = 9243;
constexpr UINT IDS_PHONEBOOK_FINISH = 9244;
constexpr UINT IDS_PHONEBOOK_NAME_HINT = 9245;
constexpr UINT IDS_PHONEBOOK_NUMBER_HINT = 9246;
constexpr UINT IDS_HINT_TEXT = 9249;
constexpr UINT IDS_HINT_LENGTH = 9251;
constexpr UINT IDS_PHONEBOOK_NAME_REFUSED = 9279;
constexpr UINT IDS_HINT_TITLE = 9528;
constexpr UINT IDS_ABOUT_TEXT_FILE = 40172;
