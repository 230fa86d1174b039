// A skin's preview bitmap: any file loads within the largest side or not at all.
#include "clientcfg/previewdib.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder() + QStringLiteral("/preview.bmp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();
    PreviewDib dib;
    if (dib.Load(path)) {
        const QImage image = dib.ToImage();
        FUZZ_CHECK(image.width() <= PreviewDib::kMaxSide && image.height() <= PreviewDib::kMaxSide);
    }
    return 0;
}
