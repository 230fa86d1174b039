#pragma once
// The path of the call detail record file names a place on the telephone server's machine, which
// may use either separator: it is split at the last one and joined with the one the folder uses.
#include "platform/mfc/cstring.h"

struct CDRPathParts {
    CString folder;
    // Empty when the path has no separator: the whole text is the folder.
    CString fileName;
};

CDRPathParts SplitCDRPath(const CString& path);
// The folder, the separator it uses ('\' when it has none) unless it already ends in one, the name.
CString JoinCDRPath(const CString& folder, const CString& fileName);
