/*
 * Takes the preview bitmap out of a skin's cabinet and keeps it as a file in a per-account cache
 * folder. EntryPath names the file, Extract fills it and Load reads it back as an image. EntryPath
 * also makes the folder, through Folder, so it comes before Extract. An empty path means that the
 * folder could not be made, and both Extract and Load refuse it.
 */
#include "clientcfg/pages/skinpreviewcache.h"

#include "clientcfg/previewdib.h"
#include "platform/cab/zcabinet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QString idText(const GUID& id)
{
    QString text = QString::fromStdWString(GuidToString(id));
    text.remove(u'{').remove(u'}');
    return text.toLower();
}

BOOL openCabinet(ZCabinet& cab, const QString& path)
{
    const QFileInfo source(path);
    return cab.OpenCabinet(QFile::encodeName(source.absolutePath() + u'/').constData(),
                           QFile::encodeName(source.fileName()).constData());
}
} // namespace

QString CSkinPreviewCache::Folder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    const QString folder = base + QStringLiteral("/quadrel/skin-previews");
    if (!QDir().mkpath(folder)) return QString();
    // Set on each call, so that a folder which already existed is closed to group and others too.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString CSkinPreviewCache::EntryPath(const FileRecord& skin)
{
    const QString folder = Folder();
    if (folder.isEmpty()) return QString();
    // An OLE date counts days, so 86400 turns it into whole seconds: 1.5 gives 129600. An invalid
    // date gives 0, and then only ID and size tell entries apart.
    const qint64 stamp = skin.LastModificationUTC.GetStatus() == COleDateTime::valid
                             ? static_cast<qint64>(static_cast<DATE>(skin.LastModificationUTC) * 86400.0)
                             : 0;
    return folder + QStringLiteral("/%1-%2-%3.bmp").arg(idText(skin.FileID)).arg(skin.FileSize).arg(stamp);
}

void CSkinPreviewCache::Drop(const GUID& fileId)
{
    const QString folder = Folder();
    if (folder.isEmpty()) return;
    QDir dir(folder);
    for (const QString& name : dir.entryList({idText(fileId) + QStringLiteral("-*.bmp")}, QDir::Files))
        dir.remove(name);
}

BOOL CSkinPreviewCache::Extract(const QString& cabinet, const QString& entryPath)
{
    if (entryPath.isEmpty()) return FALSE;
    // The work folder lies beside the entry, so the final rename stays within one folder tree; it
    // is deleted with its contents when the function returns.
    QTemporaryDir work(QFileInfo(entryPath).absolutePath() + QStringLiteral("/extract-XXXXXX"));
    if (!work.isValid()) return FALSE;
    ZCabinet cab;
    if (!openCabinet(cab, cabinet)) return FALSE;
    const BOOL extracted = cab.ExtractFiles(QFile::encodeName(work.path() + u'/').constData(), kPreviewEntry,
                                            CAB_OVERWRITE_ALWAYS);
    cab.Close();
    const QString preview = work.filePath(QString::fromLatin1(kPreviewEntry));
    PreviewDib dib;
    if (!extracted || !dib.Load(preview)) return FALSE;
    // QFile::rename refuses an existing target, so the old entry must go first, but only after the
    // new bitmap has loaded.
    QFile::remove(entryPath);
    return QFile::rename(preview, entryPath);
}

BOOL CSkinPreviewCache::IsCabinet(const QString& path)
{
    // A cabinet cut short still opens: every entry is read once to be sure of it.
    QTemporaryDir work;
    ZCabinet cab;
    if (!work.isValid() || !openCabinet(cab, path)) return FALSE;
    const BOOL read = cab.ExtractFiles(QFile::encodeName(work.path() + u'/').constData(), "*", CAB_OVERWRITE_ALWAYS);
    cab.Close();
    return read;
}

QImage CSkinPreviewCache::Load(const QString& entryPath)
{
    PreviewDib dib;
    if (entryPath.isEmpty() || !dib.Load(entryPath)) return QImage();
    return dib.ToImage();
}
