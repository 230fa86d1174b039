#pragma once
// CKeyImageList: the image of a key from the server's file store ("Bitmaps"): the server's images
// and the user's own, a no-image entry, and the import and delete of the user's own images (only
// with the right to change users; the store refuses them without it, too).
#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/combobox.h"
#include "store/filerecords.h"

#include <list>

class CAccessCDS;
class CUserData;
class CUserPropertyPage;

class CKeyImageList {
public:
    void Bind(CUserPropertyPage* page, int deleteId, CAccessCDS* store, CUserData* user);
    // read: the selection into ImageName and IsServerImage; else the lists are read again and the
    // entry of ImageName selected (no image when it is gone).
    void Update(BOOL read);
    // Imports a .bmp chosen by the administrator as one of the user's images; the profile section
    // keeps the last folder. Both answer whether the key's image changed.
    bool Import(const wchar_t* profileSection);
    bool Delete();
    BOOL MayWrite() const;

    int IsServerImage = 0;
    CString ImageName;
    CComboBox Combo;
    CButton DeleteButton;

private:
    CUserPropertyPage* m_page = nullptr;
    int m_deleteId = 0;
    CAccessCDS* m_store = nullptr;
    CUserData* m_user = nullptr;
    std::list<FileRecord> m_serverImages;
    std::list<FileRecord> m_userImages;
};
