/*
 * Turns registry values into the process-wide flags that the controls query, or sets them
 * directly.
 */
#include "console/controls/validationoptions.h"

namespace {
// Succeeds only for a value of type REG_DWORD; the content of value counts only then.
bool readDword(HKEY key, LPCWSTR name, DWORD* value)
{
    DWORD type = 0;
    DWORD size = sizeof(DWORD);
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) == ERROR_SUCCESS
        && type == REG_DWORD;
}
} // namespace

void CValidationOptions::Read(HKEY key)
{
    DWORD noTooltips = 0;
    DWORD noColor = 0;
    DWORD visual = 0;
    // Both values must be readable to count: NoColor = 1 without NoTooltips still leaves colouring
    // on.
    if (key && readDword(key, L"NoTooltips", &noTooltips) && readDword(key, L"NoColor", &noColor)) {
        s_colorOn = noColor ? FALSE : TRUE;
        s_hintsOn = noTooltips ? FALSE : TRUE;
    } else {
        s_colorOn = TRUE;
        s_hintsOn = TRUE;
    }
    s_visualTestMode = key && readDword(key, L"VisualTestMode", &visual) && visual ? TRUE : FALSE;
}

void CValidationOptions::Set(BOOL colorOn, BOOL hintsOn, BOOL visualTestMode)
{
    s_colorOn = colorOn;
    s_hintsOn = hintsOn;
    s_visualTestMode = visualTestMode;
}
