#pragma once
// The icons of the sound buttons (play, record, stop) and of the delete-file button, shared by the
// ringing sound editor of the client pages and the server's voicemail and hold music pages. It
// names icons only, so both subsystems' ids headers can sit beside it.
#include "platform/win/wintypes.h"

constexpr UINT IDI_SOUND_STOP = 570;
constexpr UINT IDI_FILE_DELETE = 571;
constexpr UINT IDI_FILE_DELETE_OFF = 572;
constexpr UINT IDI_SOUND_RECORD = 573;
constexpr UINT IDI_SOUND_RECORD_OFF = 574;
constexpr UINT IDI_SOUND_RECORD_LIT = 575;
constexpr UINT IDI_SOUND_PLAY = 576;
constexpr UINT IDI_SOUND_PLAY_OFF = 577;
