#pragma once
// A URL key of the telephony client: a program or address it opens.
#include "platform/mfc/cstring.h"

class CProfileSection;

class CUrlSetting {
public:
    CUrlSetting() = default;
    CUrlSetting(const CUrlSetting& other) { Copy(&other); }
    CUrlSetting& operator=(const CUrlSetting&) = delete;
    virtual ~CUrlSetting() = default;
    virtual void Copy(const CUrlSetting* other);

    BOOL WriteProfile(CProfileSection* section) const;
    BOOL ReadProfile(const CProfileSection* section);

    CString CommandLine;
    CString CurrentDirectory;
    CString Title;
    CString UserBitmap;
    int ImageChanged = 1;
    CString ImageFile;
    int ImageNumber = 0;
};
