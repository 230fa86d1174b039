#pragma once
// CLocalFileViewer: shows a file of this computer inside the program, never through another
// program: text files in a read-only text window, pictures (.pcx, .bmp) in a picture window.
// Other kinds are refused.
#include "platform/mfc/cstring.h"

class CWnd;

class CLocalFileViewer {
public:
    // Whether a file of this name's kind (by its extension, in any case) can be shown.
    static bool CanShow(const CString& name);
    // Shows the file at path modally, of the kind and with the title of name; false with the reason
    // in *error when it is refused or cannot be read.
    static bool Show(CWnd* owner, const CString& path, const CString& name, CString* error);
};
