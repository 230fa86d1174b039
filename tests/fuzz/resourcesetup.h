#pragma once
// The fuzz targets that read the console's forms and texts: the build's resource library is the
// current one, opened once.
#include "platform/res/resourcelibrary.h"

#include <cstdlib>

inline void UseBuiltResourceLibrary()
{
    static CResourceLibrary* library = [] {
        CResourceLibrary* l = CResourceLibrary::Open(QStringLiteral(QUADREL_RES_DIR "/libquadrel_res.so")).release();
        if (!l)
            std::abort();
        CResourceLibrary::SetCurrent(l);
        return l;
    }();
    (void)library;
}
