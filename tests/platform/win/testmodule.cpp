// A tiny module for the module-loading and version-record tests; built once with a version
// record and once without.
#define QWIN_EXPORT extern "C" __attribute__((visibility("default")))

QWIN_EXPORT int QuadrelTestAnswer()
{
    return 42;
}

#ifndef QWIN_TEST_NO_RECORD
QWIN_EXPORT const char* const* QuadrelVersionRecord()
{
    static const char* const record[] = {
        "ProductVersion", "7.0.0.4",
        "FileVersion", "7.0.0.12",
        "LegalCopyright", "\xC2\xA9 2026 Quadrel \xE2\x80\x93 T\xC3\xA9st",
        "ResourceID", "7.0.0.4",
        nullptr,
    };
    return record;
}
#endif
