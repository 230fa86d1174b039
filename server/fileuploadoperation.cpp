/*
 * Uploads a list of files one per step and leaves the stored records in a vector shared with the
 * caller. The constructor takes a ticket from the caller's connection, and Open trades it for a
 * separate one. RunStep needs that connection, so it may run only between Open and Close.
 */
#include "server/fileuploadoperation.h"

#include "server/serverids.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

CFileUploadOperation::CFileUploadOperation(CAccessCDS& access, std::vector<FileRecord> files,
                                           std::shared_ptr<std::vector<std::unique_ptr<FileRecord>>> uploaded)
    : m_ticket(access.TicketForWorker()), m_files(std::move(files)), m_uploaded(std::move(uploaded))
{
    // One empty place per file, so results keep the index of their file and a refused one stays
    // null.
    m_uploaded->clear();
    m_uploaded->resize(m_files.size());
}

QString CFileUploadOperation::Title() const
{
    return LoadText(IDS_FILES_UPLOADING).q();
}

int CFileUploadOperation::StepCount() const
{
    return static_cast<int>(m_files.size());
}

QString CFileUploadOperation::StepName(int index) const
{
    return m_files[static_cast<size_t>(index)].Name.q();
}

bool CFileUploadOperation::Open(QString* error)
{
    m_access = CAccessCDS::OpenForWorker(std::move(m_ticket), error);
    return m_access != nullptr;
}

void CFileUploadOperation::Close()
{
    m_access.reset();
}

CLongOperation::StepResult CFileUploadOperation::RunStep(int index)
{
    FileRecord file = m_files[static_cast<size_t>(index)];
    const QFileInfo local(file.LocalPath.q());
    // Capped to fit an int: a 3 GB file is entered as 2147483647 bytes, and a path that is not a
    // file as 0.
    file.FileSize = local.isFile() ? static_cast<int>(std::min<qint64>(local.size(), INT_MAX)) : 0;
    if (!m_access->UploadFile(&file, TRUE)) return StepResult::Refused(m_access->GetLastErrorText().q());
    (*m_uploaded)[static_cast<size_t>(index)] = std::make_unique<FileRecord>(std::move(file));
    return StepResult::Done();
}
