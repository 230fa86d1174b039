#pragma once
// A name key of the telephony client, with its own hot key.
#include "clientcfg/hotkeystruct.h"
#include "platform/mfc/cstring.h"

#include <memory>

class CProfileSection;

class CNameKeySetting {
public:
    CNameKeySetting() = default;
    CNameKeySetting(const CNameKeySetting& other) { Copy(&other); }
    CNameKeySetting& operator=(const CNameKeySetting&) = delete;
    virtual ~CNameKeySetting() = default;
    virtual void Copy(const CNameKeySetting* other);

    BOOL WriteProfile(CProfileSection* section) const;
    BOOL ReadProfile(const CProfileSection* section);

    CString DialNumber;
    int DeleteBeforeDial = 1;
    int DialImmediately = 1;
    int DirectCall = 0;
    CString Title;
    CString UserBitmap; // image in the file store category "Bitmaps"
    std::unique_ptr<HotKeyStruct> HotKey = std::make_unique<HotKeyStruct>();
    int ImageChanged = 1;
    CString ImageFile;
    int ImageNumber = 0;
    int UserID = 0; // 0 when typed by hand
};
