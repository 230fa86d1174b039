/*
 * Fills a combo box with the image files of the store and keeps ImageName and IsServerImage in
 * step with the selected entry. Bind has to come first, because the page, store and user it passes
 * are used by the other methods. Import and Delete change the store, then set ImageName and call
 * Update(FALSE), which reads both lists again and selects by name. The entries carry pointers into
 * those lists, so lists and combo are rebuilt together.
 */
#include "clientcfg/pages/keyimagelist.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "console/consoleids.h"
#include "console/controls/filedialogex.h"
#include "console/msgbox.h"
#include "console/nothingstoredtext.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropertypage.h"

#include <QFileInfo>

namespace {
const wchar_t* const kBitmaps = L"Bitmaps";
const wchar_t* const kLastImageDir = L"LastImageDir";
} // namespace

void CKeyImageList::Bind(CUserPropertyPage* page, int deleteId, CAccessCDS* store, CUserData* user)
{
    m_page = page;
    m_deleteId = deleteId;
    m_store = store;
    m_user = user;
}

BOOL CKeyImageList::MayWrite() const
{
    // Import and Delete use the store and the user without testing them again, so this stands for
    // their null checks as well as for the right.
    return m_store && m_user && m_store->HasRight(RIGHT_CHANGE_USER);
}

void CKeyImageList::Update(BOOL read)
{
    if (read) {
        IsServerImage = 0;
        ImageName.Empty();
        const int index = Combo.GetCurSel();
        if (const auto* record = index < 0 ? nullptr : static_cast<const FileRecord*>(Combo.GetItemDataPtr(index))) {
            ImageName = record->Name;
            IsServerImage = record->Scope == kStandardFileScope;
        }
    } else {
        // Until ResetContent the old entries still point into these lists, so no item data may be
        // read in between.
        m_serverImages.clear();
        m_userImages.clear();
        IsServerImage = 0;
        if (m_store) {
            FileListFilter server{CString(), kBitmaps, 0};
            m_store->GetFileList(&m_serverImages, &server);
            if (m_user) {
                FileListFilter own{CString(), kBitmaps, m_user->UserID};
                m_store->GetFileList(&m_userImages, &own);
            }
        }
        CString none, suffix;
        none.LoadString(IDS_NO_IMAGE);
        suffix.LoadString(IDS_STANDARD_SUFFIX);
        Combo.ResetContent();
        // A null record marks the no-image entry: reading it back leaves ImageName empty, and
        // Delete stops at it.
        Combo.SetItemDataPtr(Combo.AddString(none.GetString()), nullptr);
        int selected = -1;
        // The user's images go first, so with "logo.bmp" in both lists the user's file is listed
        // and the server's is skipped below. The loop takes references because the entry keeps the
        // element's address, which a std::list leaves valid until it is cleared.
        for (FileRecord& f : m_userImages) {
            const int index = Combo.AddString(f.Name.GetString());
            Combo.SetItemDataPtr(index, &f);
            if (selected < 0 && f.Name.CompareNoCase(ImageName) == 0) selected = index;
        }
        for (FileRecord& f : m_serverImages) {
            if (Combo.FindStringExact(-1, f.Name.GetString()) >= 0) continue;
            const int index = Combo.AddString((f.Name + L" " + suffix).GetString());
            Combo.SetItemDataPtr(index, &f);
            if (selected < 0 && f.Name.CompareNoCase(ImageName) == 0) {
                selected = index;
                IsServerImage = 1;
            }
        }
        // No match falls back to the no-image entry, and the name is emptied with it so that both
        // agree.
        if (selected < 0) {
            selected = 0;
            ImageName.Empty();
        }
        Combo.SetCurSel(selected);
    }
    const BOOL own = !IsServerImage && !ImageName.IsEmpty();
    if (DeleteButton.GetSafeHwnd()) DeleteButton.SetIcon(LoadResourceIcon(own ? IDI_FILE_DELETE : IDI_FILE_DELETE_OFF));
    if (CWnd* button = m_page ? m_page->GetDlgItem(m_deleteId) : nullptr) button->EnableWindow(own && MayWrite());
}

bool CKeyImageList::Import(const wchar_t* profileSection)
{
    if (!MayWrite()) return false;
    Update(TRUE);
    const CClientPageProfile profile(profileSection);
    CString folder = profile.GetString(kLastImageDir);
    if (folder.IsEmpty()) GetDocumentsFolder(&folder);
    CString filter;
    filter.LoadString(IDS_IMAGE_FILE_FILTER);
    CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), m_page,
                         folder.GetString());
    if (dialog.DoModal() != IDOK) return false;
    const QFileInfo chosen(dialog.GetPathName().q());
    profile.WriteString(kLastImageDir, CString(chosen.absolutePath()));
    // The folder is already remembered here, so picking "photo.png" uploads nothing but still sets
    // where the next dialog opens.
    if (dialog.GetFileExt().CompareNoCase(L"bmp") != 0) return false;
    FileRecord upload;
    upload.Scope = kUserFileScope;
    upload.Category = kBitmaps;
    upload.UserID = m_user->UserID;
    upload.Name = CString(chosen.fileName());
    upload.LocalPath = CString(chosen.absoluteFilePath());
    BOOL uploaded = FALSE;
    {
        // The braces end the wait cursor before an error box can open.
        CWaitCursor wait;
        uploaded = m_store->UploadFile(&upload, TRUE);
    }
    if (!uploaded) {
        CMsgBox(m_page->GetSafeHwnd()).ShowErrorIdText(IDS_APP_TITLE, NothingStoredBoxText(IDS_FILE_NOT_IMPORTED, upload.Name, CString(), m_store->GetLastErrorText()));
        return false;
    }
    // Set before the refill, which selects the uploaded file by this name.
    ImageName = upload.Name;
    Update(FALSE);
    return true;
}

bool CKeyImageList::Delete()
{
    if (!MayWrite()) return false;
    const int index = Combo.GetCurSel();
    const auto* record = index < 0 ? nullptr : static_cast<const FileRecord*>(Combo.GetItemDataPtr(index));
    if (!record || IsServerImage || ImageName.IsEmpty()) return false;
    CString question;
    question.FormatMessage(IDS_CONFIRM_DELETE_FILE, ImageName.GetString());
    CMsgBox box(m_page->GetSafeHwnd());
    if (!box.AskYesNoIdText(IDS_APP_TITLE, question, TRUE)) return false;
    // The record lies in m_userImages, so the refill that clears the list has to wait until after
    // this call.
    if (!m_store->DeleteFile(record)) {
        box.ShowErrorIdText(IDS_APP_TITLE, NothingStoredBoxText(IDS_FILE_NOT_DELETED, ImageName, CString(), m_store->GetLastErrorText()));
        return false;
    }
    ImageName.Empty();
    Update(FALSE);
    return true;
}
