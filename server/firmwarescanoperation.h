#pragma once
// CFirmwareScanOperation: the firmware page's scan of the FTP folder as long work: one step on the
// progress facility's worker, so a slow or silent FTP server never holds up the console. Cancel
// (or the page's window going) breaks the FTP call off at once. The result is read after the run,
// on the window's thread.
#include "console/longoperation.h"
#include "server/firmwarescan.h"

#include <atomic>
#include <memory>

class CFirmwareScanOperation : public CLongOperation {
public:
    // On the window's thread: what the scan needs, copied; `result` receives what it found.
    CFirmwareScanOperation(const CFirmwareScan& scan, QString server, QString user, QString password, QString folder,
                           std::shared_ptr<FirmwareScanResult> result);
    ~CFirmwareScanOperation() override;

    QString Title() const override;
    int StepCount() const override { return 1; }
    QString StepName(int index) const override;
    StepResult RunStep(int index) override;
    void Interrupt() override { m_cancel = true; }

private:
    CFirmwareScan m_scan;
    QString m_server, m_user, m_password, m_folder;
    std::shared_ptr<FirmwareScanResult> m_result;
    std::atomic<bool> m_cancel{false};
};
