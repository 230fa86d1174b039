#pragma once
// A key file: an INI file of sections of "key=value" lines. Keeps the order of sections and lines,
// and the file's encoding (UTF-16 with mark, UTF-8 or Windows-1252) when it is written back.
#include "platform/mfc/textcodec.h"
#include "platform/win/wintypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class CKeyFile {
public:
    // Files larger than this are not key files.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // FALSE when the file cannot be read (the object is then empty).
    BOOL Load(const QString& path);
    // Replaces the file atomically.
    BOOL Save(const QString& path) const;
    void Parse(const QString& text);
    QString Text() const;

    // The entry lines of a section (blank and comment lines left out); FALSE when there is none.
    // Section names compare without regard to case.
    BOOL GetSection(const QString& name, QStringList* lines) const;
    // Replaces the section's lines, or appends the section at the end.
    void SetSection(const QString& name, const QStringList& lines);
    QStringList SectionNames() const;

    // A new file is written as UTF-16 with mark; an existing one keeps its encoding, unless it is
    // Windows-1252 and a text needs characters the code page lacks.
    TextEncoding Encoding = TextEncoding::Utf16LE;

private:
    struct Section {
        QString name;
        QStringList lines;
    };
    int find(const QString& name) const;
    QStringList m_preamble;
    QList<Section> m_sections;
};
