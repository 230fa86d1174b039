#pragma once
// The process-wide values that the module's start-up fills once (registry options, help file,
// version texts) and every other part reads. Nothing writes them after start-up.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

struct QuadrelOptions {
    HMODULE moduleInstance = nullptr;
    HMODULE resourceLibrary = nullptr;
    BOOL helpFilePresent = FALSE;
    CString helpFilePath;
    CString productVersion;
    CString fileVersion;
    CString legalCopyright;
    BOOL tooltipsOn = TRUE;        // "NoTooltips"
    BOOL colourOn = TRUE;          // "NoColor"
    DWORD visualTestMode = 0;      // "VisualTestMode"
    BOOL confirmLogOff = TRUE;     // "NoLogOffConfirmation"
    BOOL visualStyles = FALSE;     // "XPStyleSupport"
    BOOL refreshAlways = FALSE;    // "RefreshAlways"
    BYTE windowTransparency = 255; // "WindowTransparency"
    DWORD pollingInterval = 15000; // "PollingIntervall", milliseconds; 0: no watchdog timer

    static QuadrelOptions& Get();
    // Back to the defaults (start-up begins with them; tests reset between cases).
    static void Reset();
};
