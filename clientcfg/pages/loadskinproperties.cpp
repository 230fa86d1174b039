/*
 * Chooses a client skin from the server's and the user's files, imports or deletes the user's own,
 * and previews the selection. LoadUserData fills the members, UpdateSkinData moves them to and
 * from the controls, and SaveUserData writes what differs from the snapshot in m_shown. Combo
 * entries point to records in the two lists, to m_defaultEntry or to m_keptEntry, so lists and
 * combo are refilled together. A preview comes from the cache, or is downloaded on the page's
 * thread and passed to a worker, whose queued answer carries a serial number to tell late ones
 * apart.
 */
#include "clientcfg/pages/loadskinproperties.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "clientcfg/pages/filenamequestion.h"
#include "clientcfg/pages/skinpreviewcache.h"
#include "console/consoleids.h"
#include "console/controls/filedialogex.h"
#include "console/msgbox.h"
#include "console/nothingstoredtext.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "store/storeids.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QFile>
#include <QFileInfo>

BEGIN_MESSAGE_MAP(CLoadSkinProperties, CUserPropertyPage)
ON_CBN_SELCHANGE(IDC_SKIN_COMBO, &CLoadSkinProperties::OnSkinSelected)
ON_BN_CLICKED(IDC_SKIN_DELETE, &CLoadSkinProperties::OnDelete)
ON_BN_CLICKED(IDC_SKIN_IMPORT, &CLoadSkinProperties::OnImport)
ON_BN_CLICKED(IDC_SKIN_ALLOW_CHOICE, &CLoadSkinProperties::OnAllowChoice)
ON_BN_CLICKED(IDC_SKIN_ALLOW_OWN, &CLoadSkinProperties::OnAllowOwn)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kSkins = L"Skins";
const wchar_t* const kSkinSection = L"LoadSkinProperties";
const wchar_t* const kLastSkinDir = L"LastSkinDir";

// The default entry and a kept name also carry the skin server scope, so they count as the
// server's and cannot be deleted from this page.
bool isServerScope(int scope)
{
    return scope == kStandardFileScope || scope == kSkinServerScope;
}
} // namespace

CLoadSkinProperties::CLoadSkinProperties() : CUserPropertyPage(IDD_SKIN)
{
    m_defaultEntry.Name = ACCESS_SERVER_DEFAULT_SKIN;
    m_defaultEntry.Scope = kSkinServerScope;
    WebAddress.LoadString(IDS_SKIN_WEB_ADDRESS);
    DeclareDialogButtons({IDC_SKIN_IMPORT, IDC_SKIN_DELETE});
}

CLoadSkinProperties::~CLoadSkinProperties()
{
    // Answers still on their way find no receiver.
    m_receiver.reset();
    m_worker.reset();
}

BOOL CLoadSkinProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    // Another kind of server gives a null store: the lists stay empty, and import and delete are
    // disabled.
    return LoadUserData(user, dynamic_cast<CAccessCDS*>(access));
}

BOOL CLoadSkinProperties::SaveToUserData(CUserData* user)
{
    return SaveUserData(user);
}

BOOL CLoadSkinProperties::LoadUserData(CUserData* user, CAccessCDS* store)
{
    m_pUser = user;
    m_pStore = store;
    if (!user) return FALSE;
    AllowOwnSkins = user->ClientConfig.ClientItem22 ? TRUE : FALSE;
    AllowSkinChoice = user->ClientConfig.ClientItem23 ? TRUE : FALSE;
    SkinName = user->ClientConfig.ClientItem28.Get();
    m_shown = {AllowSkinChoice, AllowOwnSkins, SkinName};
    return TRUE;
}

BOOL CLoadSkinProperties::SaveUserData(CUserData* user)
{
    if (!user) return FALSE;
    // Only what the administrator changed since the page showed it: a switch stored as 5 shows
    // ticked and stays 5, and a page only looked at writes nothing.
    if (SkinName != m_shown.skin) user->ClientConfig.ClientItem28.Set(SkinName);
    if ((AllowSkinChoice != 0) != (m_shown.choice != 0)) user->ClientConfig.ClientItem23 = AllowSkinChoice;
    if ((AllowOwnSkins != 0) != (m_shown.own != 0)) user->ClientConfig.ClientItem22 = AllowOwnSkins;
    return TRUE;
}

// Translates the reserved name of the server's default into readable text; other names are shown
// as stored.
CString CLoadSkinProperties::ShownName(const CString& stored)
{
    if (stored != ACCESS_SERVER_DEFAULT_SKIN) return stored;
    CString text;
    text.LoadString(IDS_SKIN_SERVER_DEFAULT);
    return text;
}

// Makes the current state the new baseline. SaveUserData leaves m_shown alone, so without this
// step a later save would still compare with the state before the first one.
void CLoadSkinProperties::OnSheetSaved()
{
    m_shown = {AllowSkinChoice, AllowOwnSkins, SkinName};
}

BOOL CLoadSkinProperties::MayWriteFiles() const
{
    // OnDelete and OnImport use the store and the user without further null checks and rely on
    // this one.
    return m_pStore && m_pUser && m_pStore->HasRight(RIGHT_CHANGE_USER);
}

void CLoadSkinProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SKIN_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_SKIN_COMBO, m_ctlSkins);
    DDX_Control(pDX, IDC_SKIN_PREVIEW, m_preview);
    DDX_Check(pDX, IDC_SKIN_ALLOW_CHOICE, AllowSkinChoice);
    DDX_Check(pDX, IDC_SKIN_ALLOW_OWN, AllowOwnSkins);
}

BOOL CLoadSkinProperties::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    // Without an address, or if the control cannot be taken over, the link is hidden.
    if (!WebAddress.IsEmpty() && m_link.SubclassDlgItem(IDC_SKIN_LINK, this)) {
        m_link.SetLinkTarget(WebAddress);
    } else if (CWnd* link = GetDlgItem(IDC_SKIN_LINK)) {
        link->ShowWindow(SW_HIDE);
    }
    m_btnDelete.SetIcon(LoadResourceIcon(IDI_FILE_DELETE));
    const BOOL editable = m_nEdit != 0;
    if (!editable) {
        EnableControl(IDC_SKIN_ALLOW_OWN, FALSE);
        EnableControl(IDC_SKIN_ALLOW_CHOICE, FALSE);
    }
    // Own skins depend on the free choice of a skin, so the switch falls with it. A page that
    // cannot be edited keeps showing the stored value.
    if (!AllowSkinChoice && editable) AllowOwnSkins = 0;
    EnableControl(IDC_SKIN_ALLOW_OWN, AllowSkinChoice && editable);
    EnableControl(IDC_SKIN_IMPORT, MayWriteFiles());
    m_worker = std::make_unique<CSkinPreviewWorker>();
    // Serves as the context of the connection: deleting it cuts the connection and discards queued
    // answers, so the lambda does not run on a page that is gone.
    m_receiver = std::make_unique<QObject>();
    QObject::connect(m_worker.get(), &CSkinPreviewWorker::Ready, m_receiver.get(),
                     [this](quint64 serial, const QImage& image) { OnPreviewReady(serial, image); }, Qt::QueuedConnection);
    UpdateSkinData(FALSE);
    ShowPreview();
    // Taken again after the steps above, so that clearing AllowOwnSkins, or taking over a listed
    // "blue.cab" for a stored "Blue.cab", does not count as a change by the administrator.
    m_shown = {AllowSkinChoice, AllowOwnSkins, SkinName};
    return TRUE;
}

const FileRecord* CLoadSkinProperties::SelectedRecord() const
{
    const int index = m_ctlSkins.GetCurSel();
    return index < 0 ? nullptr : static_cast<const FileRecord*>(m_ctlSkins.GetItemDataPtr(index));
}

// Takes name and origin from the record, so the listed spelling replaces the one SkinName held.
void CLoadSkinProperties::TakeEntry(int index)
{
    m_ctlSkins.SetCurSel(index);
    const FileRecord* record = SelectedRecord();
    if (!record) {
        SkinName.Empty();
        IsServerSkin = 0;
        return;
    }
    SkinName = record->Name;
    IsServerSkin = isServerScope(record->Scope);
}

void CLoadSkinProperties::UpdateDeleteIcon()
{
    // The icon shows whether the skin is one that could be deleted; the button itself also needs
    // the right to write files.
    const BOOL own = !IsServerSkin && AllowSkinChoice && !SkinName.IsEmpty();
    m_btnDelete.SetIcon(LoadResourceIcon(own ? IDI_FILE_DELETE : IDI_FILE_DELETE_OFF));
    EnableControl(IDC_SKIN_DELETE, own && MayWriteFiles());
}

// Reading takes over the selection and the switches. The other direction rebuilds the combo around
// SkinName, so callers set that first: OnDelete empties it, OnImport puts in the new name.
BOOL CLoadSkinProperties::UpdateSkinData(BOOL read)
{
    if (read) {
        IsServerSkin = 0;
        SkinName.Empty();
        if (const FileRecord* record = SelectedRecord()) {
            SkinName = record->Name;
            IsServerSkin = isServerScope(record->Scope);
        }
        UpdateDeleteIcon();
        return UpdateData(TRUE);
    }
    // The combo still points into these lists until ResetContent, so SelectedRecord must not be
    // used in between.
    m_serverSkins.clear();
    m_userSkins.clear();
    IsServerSkin = 0;
    if (m_pStore) {
        FileListFilter server{CString(), kSkins, 0};
        m_pStore->GetFileList(&m_serverSkins, &server);
        if (m_pUser) {
            FileListFilter own{CString(), kSkins, m_pUser->UserID};
            m_pStore->GetFileList(&m_userSkins, &own);
        }
    }
    CString suffix;
    suffix.LoadString(IDS_STANDARD_SUFFIX);
    const CString defaultText = ShownName(ACCESS_SERVER_DEFAULT_SKIN);
    m_ctlSkins.ResetContent();
    int found = -1;
    // The user's skins go first: a name present in both lists is shown once, as the user's own,
    // and without the suffix.
    for (FileRecord& f : m_userSkins) {
        const int index = m_ctlSkins.AddString(f.Name.GetString());
        m_ctlSkins.SetItemDataPtr(index, &f);
        if (found < 0 && f.Name.CompareNoCase(SkinName) == 0) found = index;
    }
    for (FileRecord& f : m_serverSkins) {
        if (m_ctlSkins.FindStringExact(-1, f.Name.GetString()) >= 0) continue;
        const int index = m_ctlSkins.AddString((f.Name + L" " + suffix).GetString());
        m_ctlSkins.SetItemDataPtr(index, &f);
        if (found < 0 && f.Name.CompareNoCase(SkinName) == 0) found = index;
    }
    m_defaultEntry.Name = ACCESS_SERVER_DEFAULT_SKIN;
    m_defaultEntry.Scope = kSkinServerScope;
    m_ctlSkins.InsertString(0, defaultText.GetString());
    m_ctlSkins.SetItemDataPtr(0, &m_defaultEntry);
    // The default entry was inserted at the top after the files, so a match found at index 2 now
    // stands at 3.
    if (found >= 0) ++found;
    if (SkinName == ACCESS_SERVER_DEFAULT_SKIN) found = 0;
    // A name the lists do not hold (a skin deleted meanwhile, another writer's name) is shown as
    // stored and kept until the administrator picks another; an empty one selects nothing.
    if (found < 0 && !SkinName.IsEmpty()) {
        m_keptEntry = FileRecord();
        m_keptEntry.Name = SkinName;
        // With the server scope the delete button stays off for a name that has no file in the
        // lists.
        m_keptEntry.Scope = kSkinServerScope;
        found = m_ctlSkins.AddString(SkinName.GetString());
        m_ctlSkins.SetItemDataPtr(found, &m_keptEntry);
    }
    if (found < 0)
        m_ctlSkins.SetCurSel(-1);
    else
        TakeEntry(found);
    const BOOL editable = m_nEdit != 0;
    EnableControl(IDC_SKIN_COMBO, AllowSkinChoice || editable);
    EnableControl(IDC_SKIN_IMPORT, (AllowSkinChoice || editable) && MayWriteFiles());
    UpdateDeleteIcon();
    return UpdateData(FALSE);
}

void CLoadSkinProperties::ShowPreview()
{
    // Raised even if the preview ends in a text or a cached image, so that the answer to an
    // earlier request is still recognised as late.
    ++m_serial;
    // A copy, so that what DownloadFile writes into it, such as the local path, leaves the list's
    // record alone.
    FileRecord skin;
    // A kept name has no file to show.
    if (const FileRecord* record = SelectedRecord(); record && record != &m_keptEntry) skin = *record;
    if (skin.Name == ACCESS_SERVER_DEFAULT_SKIN && m_pUser) {
        // The server's default skin, found by its exact name among the server's skins.
        skin = FileRecord();
        // The default's name only stands for a skin, so it is resolved and then looked up. Without
        // a match the record stays empty and the no-preview text appears.
        const CString name = m_pUser->ResolveSkinName(ACCESS_SERVER_DEFAULT_SKIN);
        for (const FileRecord& f : m_serverSkins)
            if (f.Name.CompareNoCase(name) == 0) skin = f;
    }
    CString none;
    none.LoadString(IDS_SKIN_PREVIEW_NONE);
    if (skin.Name.IsEmpty() || !m_pStore) {
        m_preview.SetText(none);
        return;
    }
    // Built once from the record: the same path serves the cache lookup and goes to the worker
    // with the request.
    const QString entry = CSkinPreviewCache::EntryPath(skin);
    const QImage cached = CSkinPreviewCache::Load(entry);
    if (!cached.isNull()) {
        m_preview.SetImage(cached);
        return;
    }
    // The store connection belongs to this thread: the download happens here, the extraction on
    // the worker.
    ++m_downloads;
    if (!m_pStore->DownloadFile(&skin)) {
        m_preview.SetText(none);
        return;
    }
    CString loading;
    loading.LoadString(IDS_SKIN_PREVIEW_LOADING);
    // Stays visible until OnPreviewReady replaces it with the image or the no-preview text.
    m_preview.SetText(loading);
    m_worker->Request({m_serial, skin.LocalPath.q(), entry});
}

void CLoadSkinProperties::OnPreviewReady(quint64 serial, const QImage& image)
{
    // Selecting another skin raises m_serial: an answer with serial 4 that arrives when it stands
    // at 5 is dropped, so it cannot cover the newer preview.
    if (serial != m_serial) return;
    if (image.isNull()) {
        CString none;
        none.LoadString(IDS_SKIN_PREVIEW_NONE);
        m_preview.SetText(none);
        return;
    }
    m_preview.SetImage(image);
}

void CLoadSkinProperties::OnSkinSelected()
{
    UpdateSkinData(TRUE);
    ShowPreview();
}

void CLoadSkinProperties::OnAllowChoice()
{
    UpdateSkinData(TRUE);
    const BOOL editable = m_nEdit != 0;
    if (!AllowSkinChoice && editable) {
        // The controls have already been read above, so member and check box are both cleared;
        // otherwise the next read would bring the tick back.
        AllowOwnSkins = 0;
        CheckDlgButton(IDC_SKIN_ALLOW_OWN, BST_UNCHECKED);
    }
    EnableControl(IDC_SKIN_ALLOW_OWN, AllowSkinChoice && editable);
    EnableControl(IDC_SKIN_COMBO, AllowSkinChoice || editable);
    EnableControl(IDC_SKIN_IMPORT, (AllowSkinChoice || editable) && MayWriteFiles());
}

void CLoadSkinProperties::OnAllowOwn()
{
    UpdateSkinData(TRUE);
}

void CLoadSkinProperties::OnDelete()
{
    const FileRecord* record = SelectedRecord();
    if (!record || IsServerSkin || SkinName.IsEmpty() || !AllowSkinChoice || !MayWriteFiles()) return;
    CString question;
    question.FormatMessage(IDS_CONFIRM_DELETE_FILE, SkinName.GetString());
    if (!SheetBox().AskYesNoIdText(IDS_APP_TITLE, question, TRUE)) return;
    // Copied before the delete, so dropping the cached preview does not depend on the record any
    // more.
    const GUID id = record->FileID;
    if (!m_pStore->DeleteFile(record)) {
        SheetBox().ShowErrorIdText(IDS_APP_TITLE, NothingStoredBoxText(IDS_FILE_NOT_DELETED, SkinName, CString(), m_pStore->GetLastErrorText()));
        return;
    }
    CSkinPreviewCache::Drop(id);
    // With an empty name the refill selects nothing, so the preview falls back to its text.
    SkinName.Empty();
    UpdateSkinData(FALSE);
    ShowPreview();
    SetModified(TRUE);
}

void CLoadSkinProperties::OnImport()
{
    if (!MayWriteFiles()) return;
    // The refill after the upload writes the members back to the controls, so their current state
    // is read first.
    UpdateSkinData(TRUE);
    const CClientPageProfile profile(kSkinSection);
    CString folder = profile.GetString(kLastSkinDir);
    if (folder.IsEmpty()) GetDocumentsFolder(&folder);
    CString filter;
    filter.LoadString(IDS_SKIN_FILE_FILTER);
    CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), this,
                         folder.GetString());
    // Cancelling or choosing a file with another extension ends here, before the folder is
    // remembered.
    if (dialog.DoModal() != IDOK || dialog.GetFileExt().CompareNoCase(L"cab") != 0) return;
    const QFileInfo chosen(dialog.GetPathName().q());
    profile.WriteString(kLastSkinDir, CString(chosen.absolutePath()));
    // A damaged file would reach every client that loads the skin: refused before it is stored.
    if (!CSkinPreviewCache::IsCabinet(chosen.absoluteFilePath())) {
        CString text;
        text.LoadString(IDS_SKIN_NOT_A_CABINET);
        SheetBox().ShowWarningIdText(IDS_APP_TITLE, text);
        return;
    }
    QStringList serverNames, ownNames;
    for (const FileRecord& f : m_serverSkins) serverNames << f.Name.q();
    for (const FileRecord& f : m_userSkins) ownNames << f.Name.q();
    CFileNameQuestion names(serverNames, ownNames, QStringLiteral(".cab"));
    CString name(chosen.fileName());
    // Zero means that the name raises no question and is used as it is. Otherwise the answer holds
    // the name to store, and no answer ends the import before the upload.
    if (const UINT question = names.FirstQuestion(name)) {
        const std::optional<CString> answer = names.Ask(this, name, question);
        if (!answer) return;
        name = *answer;
    }
    FileRecord upload;
    upload.Scope = kUserFileScope;
    upload.Category = kSkins;
    upload.UserID = m_pUser->UserID;
    upload.Name = name;
    upload.LocalPath = CString(chosen.absoluteFilePath());
    BOOL uploaded = FALSE;
    {
        // The inner block restores the cursor before an error box can open.
        CWaitCursor wait;
        uploaded = m_pStore->UploadFile(&upload, TRUE);
    }
    if (!uploaded) {
        SheetBox().ShowErrorIdText(IDS_APP_TITLE, NothingStoredBoxText(IDS_FILE_NOT_IMPORTED, name, CString(), m_pStore->GetLastErrorText()));
        return;
    }
    // A replaced skin keeps its file ID: its old preview goes.
    CSkinPreviewCache::Drop(upload.FileID);
    // The refill selects by this name, and with the user's files listed first it finds the
    // imported one even if the server has a skin of the same name.
    SkinName = name;
    UpdateSkinData(FALSE);
    ShowPreview();
    // The file is already in the store, but the choice of it reaches the user's record with
    // SaveUserData.
    SetModified(TRUE);
}
