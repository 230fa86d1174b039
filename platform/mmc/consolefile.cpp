/*
 * Converts a saved console between its in-memory form and an XML document, and moves that document
 * to and from disk. Load checks the file size and passes the bytes to FromXml; Save writes what
 * ToXml builds. The public fields are the only state between the two directions, so an element or
 * attribute added to ToXml needs its counterpart in FromXml. Reading is tolerant of unknown
 * elements and out-of-range view settings, which fall back to defaults or are dropped, but strict
 * about the root, the version, class ids and snap-in streams, which fail the whole load.
 */
#include "platform/mmc/consolefile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Shared by the writer and the reader, so the root element cannot differ between them.
const QString kRoot = QStringLiteral("quadrel-console");
}

// A file that cannot be opened or is too large leaves this object as it was; once FromXml runs,
// the old contents are gone even if it fails.
bool CConsoleFile::Load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // Checked before readAll, so an oversized file is never brought into memory. A file of exactly
    // kMaxFileSize bytes still passes.
    if (f.size() > kMaxFileSize) {
        if (error) *error = QStringLiteral("The console file is too large.");
        return false;
    }
    return FromXml(f.readAll(), error);
}

bool CConsoleFile::Save(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(), so
    // a failed open, write or commit leaves an earlier console file intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(ToXml()) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

QByteArray CConsoleFile::ToXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    // Must stay equal to the number FromXml accepts; a file with another version is refused there.
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("window"));
    w.writeAttribute(QStringLiteral("geometry"), QString::fromLatin1(windowGeometry.toBase64()));
    w.writeAttribute(QStringLiteral("state"), QString::fromLatin1(windowState.toBase64()));
    w.writeAttribute(QStringLiteral("view-mode"), QString::number(viewMode));
    w.writeEndElement();
    for (const Snapin& s : snapins) {
        w.writeStartElement(QStringLiteral("snapin"));
        w.writeAttribute(QStringLiteral("clsid"), QString::fromStdWString(GuidToString(s.clsid)));
        w.writeTextElement(QStringLiteral("stream"), QString::fromLatin1(s.stream.toBase64()));
        w.writeEndElement();
    }
    for (auto it = columnSets.cbegin(); it != columnSets.cend(); ++it) {
        w.writeStartElement(QStringLiteral("column-set"));
        w.writeAttribute(QStringLiteral("id"), QString::fromLatin1(it.key().toHex()));
        for (const Column& c : it->columns) {
            // Attributes written after writeEmptyElement belong to that element, and it takes no
            // writeEndElement of its own.
            w.writeEmptyElement(QStringLiteral("column"));
            w.writeAttribute(QStringLiteral("index"), QString::number(c.index));
            w.writeAttribute(QStringLiteral("width"), QString::number(c.width));
            w.writeAttribute(QStringLiteral("hidden"), c.hidden ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // A negative sortColumn means unsorted. No sort element is written then, and reading the
        // set back leaves the default of -1.
        if (it->sortColumn >= 0) {
            w.writeEmptyElement(QStringLiteral("sort"));
            w.writeAttribute(QStringLiteral("column"), QString::number(it->sortColumn));
            w.writeAttribute(QStringLiteral("options"), QString::number(it->sortOptions));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Resets the object before reading and again on failure, so the caller ends up with either the
// whole document or the defaults, never a half-read console.
bool CConsoleFile::FromXml(const QByteArray& xml, QString* error)
{
    *this = CConsoleFile();
    QXmlStreamReader r(xml);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        *this = CConsoleFile();
        return false;
    };
    if (!r.readNextStartElement() || r.name() != kRoot) return fail(QStringLiteral("This is not a console file."));
    // A missing or non-numeric version reads as 0 and is refused as well.
    if (r.attributes().value(QStringLiteral("version")).toInt() != 1)
        return fail(QStringLiteral("The console file has a version this program does not know."));
    while (r.readNextStartElement()) {
        const auto a = r.attributes();
        if (r.name() == QStringLiteral("window")) {
            windowGeometry = QByteArray::fromBase64(a.value(QStringLiteral("geometry")).toLatin1());
            windowState = QByteArray::fromBase64(a.value(QStringLiteral("state")).toLatin1());
            bool ok = false;
            const long mode = a.value(QStringLiteral("view-mode")).toLong(&ok);
            // A view mode that is missing, not a number or out of range keeps the default report
            // view instead of failing the load.
            if (ok && mode >= MMCLV_VIEWSTYLE_ICON && mode <= MMCLV_VIEWSTYLE_LIST) viewMode = mode;
            // Moves the reader past this element's end. Otherwise the next readNextStartElement
            // would meet that end, return false and stop the loop early.
            r.skipCurrentElement();
        } else if (r.name() == QStringLiteral("snapin")) {
            Snapin s;
            if (!GuidFromString(a.value(QStringLiteral("clsid")).toString().toStdWString().c_str(), &s.clsid))
                return fail(QStringLiteral("A snap-in of the console file has no valid class id."));
            while (r.readNextStartElement()) {
                if (r.name() == QStringLiteral("stream")) {
                    const QString text = r.readElementText();
                    // Decoding is strict here, unlike for the window geometry: one bad character
                    // fails the load, so the snap-in is not handed an altered stream.
                    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                    if (!decoded) return fail(QStringLiteral("A snap-in's saved state in the console file is damaged."));
                    s.stream = *decoded;
                } else {
                    r.skipCurrentElement();
                }
            }
            snapins.push_back(s);
        } else if (r.name() == QStringLiteral("column-set")) {
            const QByteArray id = QByteArray::fromHex(a.value(QStringLiteral("id")).toLatin1());
            ColumnSet set;
            while (r.readNextStartElement()) {
                const auto c = r.attributes();
                if (r.name() == QStringLiteral("column") && set.columns.size() < kMaxColumns) {
                    Column col;
                    col.index = c.value(QStringLiteral("index")).toInt();
                    col.width = c.value(QStringLiteral("width")).toInt();
                    col.hidden = c.value(QStringLiteral("hidden")).toInt() != 0;
                    // Indexes 0 to 255 and widths 0 to 99999 are kept; a column outside them is
                    // dropped alone and the rest of the set survives.
                    if (col.index >= 0 && col.index < kMaxColumns && col.width >= 0 && col.width < 100000) set.columns.push_back(col);
                } else if (r.name() == QStringLiteral("sort")) {
                    const int column = c.value(QStringLiteral("column")).toInt();
                    if (column >= 0 && column < kMaxColumns) {
                        set.sortColumn = column;
                        // The mask keeps just the two known sort flags, whatever other bits the
                        // file holds.
                        set.sortOptions = c.value(QStringLiteral("options")).toUInt() & (RSI_DESCENDING | RSI_NOSORTICON);
                    }
                }
                r.skipCurrentElement();
            }
            // A set without a usable id is dropped, a repeated id replaces the earlier set, and
            // once kMaxColumnSets are held further ones are ignored.
            if (!id.isEmpty() && columnSets.size() < kMaxColumnSets) columnSets.insert(id, set);
        } else {
            r.skipCurrentElement();
        }
    }
    // Malformed or truncated XML ends the loops above just as a normal end element does; only
    // hasError() tells the two apart.
    if (r.hasError()) return fail(QStringLiteral("The console file is damaged: %1").arg(r.errorString()));
    return true;
}
