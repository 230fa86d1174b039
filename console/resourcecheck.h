#pragma once
// The start-up's resource library check: the library next to the module is used only when its
// version record carries exactly the ResourceID this module was built for.
#include "platform/mfc/cstring.h"
#include "platform/res/resourcelibrary.h"

#include <memory>

// The ResourceID the module accepts and the library's file name next to the module.
inline constexpr const wchar_t* kQuadrelResourceId = L"7.0.0.4";
inline constexpr const wchar_t* kResourceLibraryFileName = L"libquadrel_res.so";

// Whether the opened library carries the accepted ResourceID (exact, case-sensitive).
bool ResourceLibraryAccepted(const CResourceLibrary& library);

// Loads install directory + the library, checks it and makes it the process-wide library. On any
// failure shows the error box of the failure path (no owner) and answers null: the module must
// then refuse to load.
std::unique_ptr<CResourceLibrary> LoadCheckedResourceLibrary(const CString& installDirectory);

// The failure box's caption and text for a library path.
CString ResourceFailureCaption();
CString ResourceFailureText(const CString& libraryPath);
