/*
 * Runs a firmware scan as the single step of a long operation. The object keeps its own copy of
 * the scan and its login data, RunStep writes the outcome into the shared result, and Interrupt
 * sets the flag that the scan polls.
 */
#include "server/firmwarescanoperation.h"

#include "platform/mfc/cstring.h"
#include "server/serverids.h"

CFirmwareScanOperation::CFirmwareScanOperation(const CFirmwareScan& scan, QString server, QString user, QString password,
                                               QString folder, std::shared_ptr<FirmwareScanResult> result)
    : m_scan(scan), m_server(std::move(server)), m_user(std::move(user)), m_password(std::move(password)),
      m_folder(std::move(folder)), m_result(std::move(result))
{
}

CFirmwareScanOperation::~CFirmwareScanOperation()
{
    // What held the password is overwritten before it is freed.
    m_password.fill(u'\0');
}

QString CFirmwareScanOperation::Title() const
{
    return LoadText(IDS_FIRMWARE_SCAN_TITLE).q();
}

QString CFirmwareScanOperation::StepName(int) const
{
    return m_server + u'/' + CFirmwareScan::FolderWithSeparator(m_folder);
}

CLongOperation::StepResult CFirmwareScanOperation::RunStep(int)
{
    *m_result = m_scan.Run(m_server, m_user, m_password, m_folder, &m_cancel);
    // The step also ends as done when the scan failed or was cancelled; that is told by the result
    // alone.
    return StepResult::Done();
}
