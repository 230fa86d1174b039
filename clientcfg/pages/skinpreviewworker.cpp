/*
 * Extracts previews on a second thread. Request emits Compute, which is queued to an extractor
 * living on that thread; this one extracts, loads and answers with Ready under the request's
 * serial. A null image reports failure.
 */
#include "clientcfg/pages/skinpreviewworker.h"

#include "clientcfg/pages/skinpreviewcache.h"

namespace {
// Lives on the worker thread.
class PreviewExtractor : public QObject {
public:
    explicit PreviewExtractor(CSkinPreviewWorker* owner) : m_owner(owner) {}
    void Run(const SkinPreviewRequest& request)
    {
        QImage image;
        if (CSkinPreviewCache::Extract(request.cabinet, request.entryPath)) image = CSkinPreviewCache::Load(request.entryPath);
        emit m_owner->Ready(request.serial, image);
    }

private:
    CSkinPreviewWorker* m_owner;
};
} // namespace

CSkinPreviewWorker::CSkinPreviewWorker()
{
    qRegisterMetaType<SkinPreviewRequest>();
    auto* extractor = new PreviewExtractor(this);
    extractor->moveToThread(&m_thread);
    // With the extractor as context object the lambda runs on the extractor's thread; without it,
    // the work would run on the emitting thread.
    connect(this, &CSkinPreviewWorker::Compute, extractor, [extractor](const SkinPreviewRequest& r) { extractor->Run(r); });
    connect(&m_thread, &QThread::finished, extractor, &QObject::deleteLater);
    m_thread.start();
}

CSkinPreviewWorker::~CSkinPreviewWorker()
{
    // An extraction in progress finishes (cabinets are small and local); nothing else is waited for.
    m_thread.quit();
    // The thread must have ended before m_thread is destroyed and the extractor's owner pointer
    // dangles.
    m_thread.wait();
}

void CSkinPreviewWorker::Request(const SkinPreviewRequest& request)
{
    emit Compute(request);
}
