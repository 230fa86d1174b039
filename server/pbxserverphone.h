#pragma once
// CPBXServerPhone: the phone firmware page of the server sheet: the FTP server and folder the
// desk phones fetch their firmware from, and per phone type the firmware file, its version and
// whether it is offered. A scan lists the folder and reads each file's header, as long work on a
// worker behind a progress window. The stored FTP password is never shown; only a typed one is
// written.
#include "console/progressrunner.h"
#include "console/recordpage.h"
#include "platform/mfc/ui/gridctrl.h"
#include "server/firmwarescan.h"
#include "store/serverrecords.h"

class CAccessCDS;

class CPBXServerPhone : public CRecordPage<FirmwareSettingsRecord> {
public:
    CPBXServerPhone();
    // A scan still running is cancelled; its result never reaches the page.
    ~CPBXServerPhone() override;
    void LoadFirmwareSettings(const FirmwareSettingsRecord* settings, CAccessCDS* access);
    // False when the page refused its input (it says why and keeps it).
    bool SaveFirmwareSettings(FirmwareSettingsRecord* settings);

    // The firmware list as stored counts as loaded too.
    void OnSheetSaved() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Starts the scan of the FTP folder and returns at once; when it ends, the grid shows what it
    // found, or a box says why it failed. A cancelled scan leaves the grid as it was.
    void OnScan();
    // The running scan (its progress window), or null.
    CProgressRunner* ScanRunner() const { return m_scanRunner.data(); }

    static constexpr int kTypes = 12;
    static constexpr int kColumns = 4;
    static constexpr int kMaxNameChars = 80;
    CGridCtrl& Grid() { return m_grid; }
    const std::vector<FtpFileInfo>& ScanList() const { return m_scan; }
    // The firmware list as the page last took it.
    const std::list<PBXPhoneFirmwareInfo>& Firmware() const { return m_values.Firmware; }

    CString m_strPassword;
    bool m_passwordStored = false;

protected:
    void OnGridEdit(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void FillVersion(int row);
    void ShowScan();
    void TakeScan(const FirmwareScanResult& scan, const CLongOperationReport& report);
    [[noreturn]] void RefuseCell(CDataExchange* pDX, int row, int column, const CString& text);

    CAccessCDS* m_access = nullptr;
    CGridCtrl m_grid;
    QStringList m_keys;
    QStringList m_seconds;
    QStringList m_names;
    std::vector<FtpFileInfo> m_scan;
    QPointer<CProgressRunner> m_scanRunner;
    // Per row (index 0 is the header row): the files and versions the last scan found.
    std::vector<QStringList> m_rowFiles;
    std::vector<QStringList> m_rowVersions;
};
