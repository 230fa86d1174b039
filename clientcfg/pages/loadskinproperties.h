#pragma once
// CLoadSkinProperties: the skin of the user's telephony client with its preview, the two skin
// switches, and the import and delete of the user's own skins.
#include "clientcfg/pages/previewwnd.h"
#include "clientcfg/pages/skinpreviewworker.h"
#include "console/controls/myhyperlink.h"
#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/combobox.h"
#include "store/filerecords.h"
#include "users/userpropertypage.h"

#include <list>
#include <memory>

class CLoadSkinProperties : public CUserPropertyPage {
public:
    CLoadSkinProperties();
    ~CLoadSkinProperties() override;
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    BOOL LoadUserData(CUserData* user, CAccessCDS* store);
    BOOL SaveUserData(CUserData* user);
    BOOL OnInitDialog() override;
    void OnSheetSaved() override;
    BOOL UpdateSkinData(BOOL read);
    // A stored skin name as the console shows it: the server-default marker as the combo's
    // entry for it, any other name itself.
    static CString ShownName(const CString& stored);

    int IsServerSkin = 0;
    CString SkinName;
    CString WebAddress;
    int AllowSkinChoice = 0;
    int AllowOwnSkins = 0;
    const CPreviewWnd& Preview() const { return m_preview; }
    // Downloads done for previews since the page was made.
    int PreviewDownloads() const { return m_downloads; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSkinSelected();
    void OnDelete();
    void OnImport();
    void OnAllowChoice();
    void OnAllowOwn();
    DECLARE_MESSAGE_MAP()

private:
    void TakeEntry(int index);
    void UpdateDeleteIcon();
    void ShowPreview();
    void OnPreviewReady(quint64 serial, const QImage& image);
    BOOL MayWriteFiles() const;
    const FileRecord* SelectedRecord() const;

    std::list<FileRecord> m_serverSkins;
    std::list<FileRecord> m_userSkins;
    FileRecord m_defaultEntry;
    // Behind the entry of a stored name the lists do not hold.
    FileRecord m_keptEntry;
    // The values as the page first showed them: a save writes only what differs.
    struct Shown {
        int choice = 0;
        int own = 0;
        CString skin;
    } m_shown;
    CAccessCDS* m_pStore = nullptr;
    CComboBox m_ctlSkins;
    CButton m_btnDelete;
    CPreviewWnd m_preview;
    CMyHyperLink m_link;
    std::unique_ptr<CSkinPreviewWorker> m_worker;
    std::unique_ptr<QObject> m_receiver;
    quint64 m_serial = 0;
    int m_downloads = 0;
};
