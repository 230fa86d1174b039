#pragma once
// CEditRingingSound: one ringing row: caption, caller pattern, sound, play value and volume. The
// sound is one of the server's standard ringing sounds or one of the user's own sound files, which
// the editor plays, records, imports and deletes on this computer through the local server object.
#include "clientcfg/pages/soundbuttons.h"
#include "platform/components/ilocalserver.h"
#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/sliderctrl.h"
#include "store/filerecords.h"

#include <list>

class CAccessCDS;
class CUserData;

class CEditRingingSound : public CDialog {
public:
    explicit CEditRingingSound(CWnd* parent = nullptr);
    ~CEditRingingSound() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Set before DoModal; caption, pattern, sound file, play value, volume and the apply-to-all
    // flag are read after OK.
    CString m_strSoundFile;
    CUserData* m_pUser = nullptr;
    CAccessCDS* m_pAccess = nullptr;
    int m_nVolume = 50;
    BOOL m_bVolumeLocked = FALSE;
    BOOL m_bFixedRow = FALSE;
    BOOL m_bKeepSelection = FALSE;
    CString m_strCaption;
    CString m_strPattern;
    int m_nPlayValue = 3;
    BOOL m_bApplyVolumeToAll = FALSE;

    BOOL IsRecording() const { return m_bRecording; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStop();
    void OnRecord();
    void OnPlay();
    void OnDeleteFile();
    void OnImport();
    void OnPicker();
    void OnFileSelected();
    void OnTimer(UINT_PTR id);
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct RecordingFile {
        FileRecord record;
        BOOL unsaved = FALSE; // recorded, but the upload failed: only the local file holds it
    };
    void FillFileList();
    void TakeSelection();
    void SetIcons();
    void SetButtonIcon(CButton& button, UINT icon);
    void StopSound();
    // Uploads a finished recording; FALSE leaves it unsaved with its local file.
    BOOL UploadRecording(RecordingFile& file);
    const FileRecord* SelectedRecord() const;
    BOOL MayWriteFiles() const;
    QStringList Names(const std::list<FileRecord>& files) const;
    void ShowImportFailure(const CString& reason);
    ILocalServer* Server() const;
    ILocalServer2* Sound() const;

    CComboBox m_ctlFiles;
    CSliderCtrl m_ctlVolume;
    CSoundButtons m_buttons;
    CButton m_btnDelete, m_btnPicker;
    BOOL m_bRecording = FALSE;
    RecordingFile* m_pRecorded = nullptr;
    BOOL m_bStandardFile = FALSE;
    BOOL m_bPlaying = FALSE;
    CString m_strLastImportDir;
    std::list<FileRecord> m_standardFiles;
    std::list<FileRecord> m_userFiles;
    // Recordings made in this dialog, kept until they are stored.
    std::list<RecordingFile> m_recordings;
};
