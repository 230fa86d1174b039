#pragma once
// CSkinPreviewWorker: takes skin previews out of downloaded cabinets on a thread of its own. It
// gets an immutable request, never touches the store connection or the page, and hands the image
// back with a queued signal.
#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

struct SkinPreviewRequest {
    quint64 serial = 0;   // the page's request number: older answers are ignored
    QString cabinet;      // the downloaded skin file
    QString entryPath;    // the cache entry to make
};
Q_DECLARE_METATYPE(SkinPreviewRequest)

class CSkinPreviewWorker : public QObject {
    Q_OBJECT
public:
    CSkinPreviewWorker();
    ~CSkinPreviewWorker() override;
    // Queues a request; the answer comes as Ready on the caller's thread.
    void Request(const SkinPreviewRequest& request);

signals:
    void Ready(quint64 serial, const QImage& image);
    void Compute(const SkinPreviewRequest& request);

private:
    QThread m_thread;
};
