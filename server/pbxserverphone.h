#pragma once
// CPBXServerPhone: the phone firmware page of the server sheet: the FTP server and folder the
// desk phones fetch their firmware from, and per phone type the firmware file, its version and
// whether it is offered. A scan lists the folder and reads each file's header. The stored FTP
// password is never shown; only a typed one is written.
#include "console/recordpage.h"
#include "platform/mfc/ui/gridctrl.h"
#include "server/firmwarescan.h"
#include "store/serverrecords.h"

class CAccessCDS;

class CPBXServerPhone : public CRecordPage<FirmwareSettingsRecord> {
public:
    CPBXServerPhone();
    void LoadFirmwareSettings(const FirmwareSettingsRecord* settings, CAccessCDS* access);
    // False when the page refused its input (it says why and keeps it).
    bool SaveFirmwareSettings(FirmwareSettingsRecord* settings);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Lists the FTP folder and fills the grid with what it found.
    void OnScan();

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
    [[noreturn]] void RefuseCell(CDataExchange* pDX, int row, int column, const CString& text);

    CAccessCDS* m_access = nullptr;
    CGridCtrl m_grid;
    QStringList m_keys;
    QStringList m_seconds;
    QStringList m_names;
    std::vector<FtpFileInfo> m_scan;
    // Per row (index 0 is the header row): the files and versions the last scan found.
    std::vector<QStringList> m_rowFiles;
    std::vector<QStringList> m_rowVersions;
};
