/*
 * Opening loads a shared library, asks it for two optional entry points (a version record and a
 * resource root) and indexes the string tables under that root by id. Strings are then answered
 * from the index, while forms, bitmaps and icons are found on demand as files named by id in a
 * folder per kind. Failed loads go through Fail, which logs them and keeps the message. One
 * library can be made current, which routes CString's string loading to it; the index may point
 * into the mapped library, so the handle is closed last.
 */
#include "platform/res/resourcelibrary.h"

#include "platform/mfc/cstring.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>
#include <algorithm>
#include <dlfcn.h>

namespace {
using RecordFn = const char* const* (*)();
using RootFn = const char* (*)();
// Borrowed, not owned; the destructor clears it when the current library goes away.
CResourceLibrary* g_current = nullptr;

// One table line: "<id><blank><text>"; the text knows \n, \t and \\.
QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // One pass from left to right, so that an escaped backslash can't start a second escape: \\n
    // becomes a backslash and an n, not a line break. An unknown escape keeps just its second
    // character, and a lone backslash at the end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            QChar n = text[++i];
            if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else if (n == u'r')
                out += u'\r';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// A line without a text: blank (in any script's blanks) or a comment.
bool IsBlankOrComment(QByteArrayView line)
{
    const QByteArrayView plain = line.trimmed();
    if (plain.isEmpty() || plain.startsWith('#'))
        return true;
    // The byte-wise trim knows ASCII blanks only. A first byte of 0x80 or more may begin a wider
    // blank, such as a no-break space, so only those lines pay for decoding.
    if (static_cast<unsigned char>(plain.front()) < 0x80)
        return false;
    const QString text = QString::fromUtf8(line);
    const QStringView trimmed = QStringView(text).trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}
} // namespace

CResourceLibrary::~CResourceLibrary()
{
    // The installed string loader holds a bare pointer to this object, so it has to be removed
    // before the object is gone.
    if (g_current == this)
        SetCurrent(nullptr);
    // Texts may still point into the library's own data: drop them before it is unmapped.
    m_strings = {};
    m_tables = {};
    m_root = QString();
    m_lastError = QString();
    if (m_handle)
        dlclose(m_handle);
}

std::unique_ptr<CResourceLibrary> CResourceLibrary::Open(const QString& path, QString* error)
{
    QString dummy;
    QString& err = error ? *error : dummy;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        err = QStringLiteral("resource library %1 not found").arg(path);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols out of the look-ups of libraries loaded afterwards.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        err = QStringLiteral("resource library %1 can't be loaded: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    std::unique_ptr<CResourceLibrary> lib(new CResourceLibrary);
    lib->m_path = QFileInfo(path).absoluteFilePath();
    // Once the handle is stored, the destructor closes it, which also covers the early return when
    // the tables can't be read.
    lib->m_handle = handle;
    // Both symbols are optional. Without a record VersionValue finds nothing; without a root the
    // library still opens, but has no strings, forms, bitmaps or icons.
    if (auto record = reinterpret_cast<RecordFn>(dlsym(handle, "QuadrelVersionRecord")))
        lib->m_record = record();
    if (auto root = reinterpret_cast<RootFn>(dlsym(handle, "QuadrelResourceRoot")))
        lib->m_root = QString::fromUtf8(root());
    if (!lib->ReadStrings(&err))
        return nullptr;
    return lib;
}

bool CResourceLibrary::ReadStrings(QString* error)
{
    if (m_root.isEmpty())
        return true;
    const QDir dir(m_root + QStringLiteral("/strings"));
    // Picked by their ending rather than a name filter, which would compile a pattern first.
    QStringList tables = dir.entryList(QDir::Files, QDir::Name);
    tables.removeIf([](const QString& name) { return !name.endsWith(QLatin1String(".txt")); });
    for (const QString& name : tables) {
        // A table stored uncompressed is read where the library holds it.
        const QResource resource(dir.filePath(name));
        QByteArrayView all;
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
            all = QByteArrayView(reinterpret_cast<const char*>(resource.data()), resource.size());
        } else {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("string table %1 of %2 can't be read").arg(name, m_path);
                return false;
            }
            // The array is kept for the views taken below. When the list grows it moves the
            // QByteArray objects, not the bytes they hold, so earlier views stay valid.
            m_tables.append(file.readAll());
            all = m_tables.constLast();
        }
        int lineNo = 0;
        for (qsizetype at = 0; at < all.size();) {
            qsizetype end = all.indexOf('\n', at);
            if (end < 0)
                end = all.size();
            // The line "101 Open file" yields id 101 and the text "Open file". Blanks after the
            // text are kept, and an id standing alone gets an empty text.
            QByteArrayView line = all.sliced(at, end - at);
            at = end + 1;
            ++lineNo;
            if (line.endsWith('\r'))
                line.chop(1);
            if (IsBlankOrComment(line))
                continue;
            qsizetype sep = 0;
            while (sep < line.size() && line[sep] != ' ' && line[sep] != '\t')
                ++sep;
            bool ok = false;
            // The id is decimal and must start the line: an indented entry has an empty first
            // word, fails here and makes the whole library fail to open.
            const UINT id = QString::fromUtf8(line.first(sep)).toUInt(&ok);
            if (!ok) {
                *error = QStringLiteral("string table %1 line %2: no id").arg(name).arg(lineNo);
                return false;
            }
            qsizetype start = sep;
            while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
                ++start;
            if (m_strings.contains(id))
                qWarning("string %u defined twice (again in %s)", id, qPrintable(name));
            else
                m_strings.insert(id, line.sliced(start));
        }
    }
    return true;
}

bool CResourceLibrary::VersionValue(const QString& key, QString* value) const
{
    if (!m_record)
        return false;
    // The record is a flat run of key and value pointers, two per step, ended by a null. The key
    // is tested first, so nothing is read past a null key.
    for (const char* const* p = m_record; p[0] && p[1]; p += 2) {
        if (key == QString::fromUtf8(p[0])) {
            if (value)
                *value = QString::fromUtf8(p[1]);
            return true;
        }
    }
    return false;
}

void CResourceLibrary::Fail(const QString& what, UINT id) const
{
    // A later success doesn't clear this message, so it tells of the latest failure, not of the
    // latest call.
    m_lastError = QStringLiteral("%1 %2 is not in the resource library %3").arg(what).arg(id).arg(m_path);
    qWarning().noquote() << m_lastError;
}

bool CResourceLibrary::LoadString(UINT id, QString* text) const
{
    auto it = m_strings.constFind(id);
    if (it == m_strings.constEnd()) {
        Fail(QStringLiteral("string"), id);
        if (text)
            text->clear();
        return false;
    }
    if (text) {
        *text = QString::fromUtf8(*it);
        // The test can run on the raw bytes, since in UTF-8 a backslash byte is never part of a
        // longer character. Texts without one skip the second pass.
        if (it->contains('\\'))
            *text = Unescape(*text);
    }
    return true;
}

QString CResourceLibrary::FindFile(const QString& folder, UINT id, const QStringList& suffixes) const
{
    if (m_root.isEmpty())
        return {};
    // The order of the suffixes is the preference: icon 128 is taken from icons/128.svg when that
    // exists, else from icons/128.png.
    for (const QString& suffix : suffixes) {
        const QString path = QStringLiteral("%1/%2/%3.%4").arg(m_root, folder).arg(id).arg(suffix);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

bool CResourceLibrary::HasForm(UINT templateId) const
{
    return !FindFile(QStringLiteral("forms"), templateId, {QStringLiteral("ui")}).isEmpty();
}

QList<UINT> CResourceLibrary::FormIds() const
{
    QList<UINT> ids;
    if (m_root.isEmpty())
        return ids;
    for (const QString& name : QDir(m_root + QStringLiteral("/forms")).entryList(QDir::Files)) {
        bool ok = false;
        // "130.ui" gives 130; a name that isn't a plain number is left out.
        const UINT id = name.endsWith(QLatin1String(".ui")) ? name.chopped(3).toUInt(&ok) : 0;
        if (ok)
            ids << id;
    }
    // The directory listing is ordered as text, where 1000 comes before 200.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QByteArray CResourceLibrary::FormData(UINT templateId) const
{
    const QString path = FindFile(QStringLiteral("forms"), templateId, {QStringLiteral("ui")});
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("dialog form"), templateId);
        return {};
    }
    return file.readAll();
}

QPixmap CResourceLibrary::LoadBitmap(UINT id) const
{
    const QString path = FindFile(QStringLiteral("bitmaps"), id, {QStringLiteral("png")});
    // Read as PNG by Qt's own reader: guessing the format would load every image format plugin
    // (and their libraries) at the first bitmap, which the console shows at start.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap pixmap = path.isEmpty() ? QPixmap() : QPixmap::fromImageReader(&reader);
    // Covers both a missing file and one that can't be decoded as PNG.
    if (pixmap.isNull())
        Fail(QStringLiteral("bitmap"), id);
    return pixmap;
}

QIcon CResourceLibrary::LoadIcon(UINT id) const
{
    const QString path = FindFile(QStringLiteral("icons"), id, {QStringLiteral("svg"), QStringLiteral("png")});
    if (path.isEmpty()) {
        Fail(QStringLiteral("icon"), id);
        return {};
    }
    return QIcon(path);
}

void CResourceLibrary::SetCurrent(CResourceLibrary* library)
{
    g_current = library;
    if (library) {
        // The loader captures the pointer, so the library has to live until another one is set or
        // its destructor resets the loader.
        CString::SetStringLoader([library](UINT id, QString* text) { return library->LoadString(id, text); });
    } else {
        CString::SetStringLoader(nullptr);
    }
}

CResourceLibrary* CResourceLibrary::Current()
{
    return g_current;
}

HMODULE AfxGetResourceHandle()
{
    return g_current ? g_current->Handle() : nullptr;
}
