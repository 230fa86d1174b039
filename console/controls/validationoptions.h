#pragma once
// Process-wide options of the console's own controls: the colouring of invalid fields and the
// hints ("NoColor", "NoTooltips") and the visual test mode ("VisualTestMode"), read once at start-up.
#include "platform/win/registry.h"

class CValidationOptions {
public:
    // Reads the values of the "Options\Validation" key. A key or value that can't be read keeps
    // colouring and hints on and the visual test mode off.
    static void Read(HKEY validationKey);
    static void Set(BOOL colorOn, BOOL hintsOn, BOOL visualTestMode);

    static BOOL ColorOn() { return s_colorOn; }
    static BOOL HintsOn() { return s_hintsOn; }
    static BOOL VisualTestMode() { return s_visualTestMode; }

private:
    static inline BOOL s_colorOn = TRUE;
    static inline BOOL s_hintsOn = TRUE;
    static inline BOOL s_visualTestMode = FALSE;
};
