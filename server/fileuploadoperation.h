#pragma once
// CFileUploadOperation: the files chosen for the file store, uploaded one per step on the progress
// facility's worker over a connection of its own (the window's log-on). Each step is one store
// transaction: a refused file leaves the others written, a cancel keeps what was uploaded.
#include "console/longoperation.h"
#include "store/accesscds.h"
#include "store/filerecords.h"

#include <memory>
#include <vector>

class CFileUploadOperation : public CLongOperation {
public:
    // On the window's thread. uploaded receives each file the store took, as stored (ID, size,
    // dates), at its place in files; it is read after the run.
    CFileUploadOperation(CAccessCDS& access, std::vector<FileRecord> files,
                         std::shared_ptr<std::vector<std::unique_ptr<FileRecord>>> uploaded);

    QString Title() const override;
    int StepCount() const override;
    QString StepName(int index) const override;
    bool Open(QString* error) override;
    void Close() override;
    StepResult RunStep(int index) override;

private:
    CAccessCDS::WorkerTicket m_ticket;
    std::vector<FileRecord> m_files;
    std::shared_ptr<std::vector<std::unique_ptr<FileRecord>>> m_uploaded;
    std::unique_ptr<CAccessCDS> m_access;
};
