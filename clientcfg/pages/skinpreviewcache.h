#pragma once
// CSkinPreviewCache: the previews of skins, taken from the skins' cabinets and kept in a private
// folder of this account. An entry is named by the skin file's ID, size and modification time, so
// a re-imported skin or another user's skin of the same name never shows a foreign or stale
// preview, and no name from the file store becomes part of a path.
#include "store/filerecords.h"

#include <QImage>
#include <QString>

class CSkinPreviewCache {
public:
    // The cache folder (made with mode 0700 when missing); empty when it cannot be made.
    static QString Folder();
    // The cache file of a skin file.
    static QString EntryPath(const FileRecord& skin);
    // Every cached preview of that file ID, whatever its size and time.
    static void Drop(const GUID& fileId);
    // Extracts the preview from a cabinet into the entry path, through a unique temporary file
    // beside it; FALSE when the cabinet holds no readable preview.
    static BOOL Extract(const QString& cabinet, const QString& entryPath);
    // TRUE when the file is a cabinet whose every entry can be read (a skin is imported only then).
    static BOOL IsCabinet(const QString& path);
    // The image of a cached entry; null when it is missing or no bitmap.
    static QImage Load(const QString& entryPath);

    static constexpr const char* kPreviewEntry = "#SkinPreview#.bmp";
};
