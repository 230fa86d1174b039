/*
 * Picks a viewer by file extension, reads the whole file into memory and builds a modal dialog
 * around it: text goes to a read-only editor, a picture becomes a QImage shown by a label in a
 * scroll area. Show makes the CanShow test itself, so callers need not ask first. The dialog runs
 * only after decoding has succeeded; each earlier failure goes through one lambda that stores the
 * reason.
 */
#include "platform/mfc/ui/localfileviewer.h"

#include "platform/mfc/pcxreader.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/wnd.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Files larger than this are not shown (a cover page or its graphic is far smaller).
constexpr qint64 kMaxViewBytes = 32 * 1024 * 1024;

// Takes what follows the last dot, so "Cover.V2.TXT" gives "txt"; a name without a dot gives an
// empty string, which CanShow refuses.
QString Extension(const CString& path)
{
    return QFileInfo(path.q()).suffix().toLower();
}

} // namespace

bool CLocalFileViewer::CanShow(const CString& name)
{
    const QString ext = Extension(name);
    return ext == QLatin1String("txt") || ext == QLatin1String("pcx") || ext == QLatin1String("bmp");
}

// The kind and the title come from name but the bytes from path, so the stored file may have a
// different name or extension.
bool CLocalFileViewer::Show(CWnd* owner, const CString& path, const CString& name, CString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = CString(why);
        return false;
    };
    if (!CanShow(name))
        return fail(QStringLiteral("Files of this kind are not shown."));
    QFile file(path.q());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxViewBytes)
        return fail(QStringLiteral("The file cannot be read."));
    const QByteArray bytes = file.readAll();
    QDialog dialog(owner ? owner->GetWidget() : nullptr);
    dialog.setWindowTitle(QFileInfo(name.q()).fileName());
    auto* layout = new QVBoxLayout(&dialog);
    const QString ext = Extension(name);
    if (ext == QLatin1String("txt")) {
        auto* text = new QPlainTextEdit(&dialog);
        text->setReadOnly(true);
        text->setPlainText(QString::fromUtf8(bytes));
        layout->addWidget(text);
        dialog.resize(640, 480);
    } else {
        QImage image;
        if (ext == QLatin1String("pcx")) {
            PcxPicture picture;
            QString why;
            if (!CPcxReader::Read(bytes, &picture, &why))
                return fail(why);
            // This QImage constructor only refers to the pixel buffer, which dies with picture at
            // the end of the block; copy() gives the image its own memory. A row is 4 bytes per
            // pixel.
            image = QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                           picture.width * 4, QImage::Format_ARGB32)
                        .copy();
        } else if (!image.loadFromData(bytes, "BMP")) {
            return fail(QStringLiteral("The picture cannot be read."));
        }
        auto* label = new QLabel(&dialog);
        label->setObjectName(QStringLiteral("picture"));
        label->setPixmap(QPixmap::fromImage(image));
        auto* scroll = new QScrollArea(&dialog);
        scroll->setWidget(label);
        layout->addWidget(scroll);
        // A 600x400 picture gives a 640x440 dialog; one of 1728x2200 is held to 1000x800 and
        // scrolls.
        dialog.resize(std::min(image.width() + 40, 1000), std::min(image.height() + 40, 800));
    }
    qmfc::RunModal(&dialog, qmfc::ModalKind::Dialog);
    return true;
}
