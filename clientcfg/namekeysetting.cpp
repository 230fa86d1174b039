/*
 * Copies a name key and moves its dialling fields, title and bitmap name to and from a profile
 * section. Both profile methods use the same entry names, so a renamed entry must change in both.
 * The hot key is in neither; Copy is what carries it.
 */
#include "clientcfg/namekeysetting.h"

#include "clientcfg/profilesection.h"

// The hot key is copied by value into this object's own struct, so two settings don't share one.
void CNameKeySetting::Copy(const CNameKeySetting* other)
{
    if (!other || other == this) return;
    DialNumber = other->DialNumber;
    DeleteBeforeDial = other->DeleteBeforeDial;
    DialImmediately = other->DialImmediately;
    DirectCall = other->DirectCall;
    Title = other->Title;
    UserBitmap = other->UserBitmap;
    *HotKey = *other->HotKey;
    ImageChanged = other->ImageChanged;
    ImageFile = other->ImageFile;
    ImageNumber = other->ImageNumber;
    UserID = other->UserID;
}

BOOL CNameKeySetting::WriteProfile(CProfileSection* section) const
{
    section->SetString(L"DialNumber", DialNumber);
    section->SetString(L"Title", Title);
    section->SetString(L"UserBitmap", UserBitmap);
    section->SetInt(L"DeleteBeforeDial", DeleteBeforeDial);
    section->SetInt(L"DialImmediately", DialImmediately);
    section->SetInt(L"DirectCall", DirectCall);
    section->SetInt(L"UserID", UserID);
    return TRUE;
}

BOOL CNameKeySetting::ReadProfile(const CProfileSection* section)
{
    section->GetString(L"DialNumber", L"", DialNumber);
    section->GetString(L"Title", L"", Title);
    section->GetString(L"UserBitmap", L"", UserBitmap);
    DeleteBeforeDial = section->GetInt(L"DeleteBeforeDial", 1);
    DialImmediately = section->GetInt(L"DialImmediately", 1);
    DirectCall = section->GetInt(L"DirectCall", 0);
    UserID = section->GetInt(L"UserID", 0);
    // The section holds no image file or number, so an old one is dropped and the image is marked
    // changed.
    ImageFile.Empty();
    ImageNumber = 0;
    ImageChanged = 1;
    return TRUE;
}
