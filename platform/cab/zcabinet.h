#pragma once
// ZCabinet: opens a cabinet file and extracts the entries whose names match a file name pattern
// into a folder, with a choice of how existing files are treated. Paths are 8-bit (UTF-8) strings.
#include "platform/win/wintypes.h"

#include <string>

struct mscab_decompressor;
struct mscabd_file;

// Overwrite flags, tested in this order.
constexpr int CAB_OVERWRITE_ALWAYS = 4;
constexpr int CAB_OVERWRITE_IF_DIFFERENT = 2; // other time, or same time and other size
constexpr int CAB_OVERWRITE_IF_NEWER = 1;     // entry newer, or same time and other size
constexpr int CAB_OVERWRITE_NEVER = 0;

class ZCabinet {
public:
    ZCabinet() = default;
    ZCabinet(const ZCabinet&) = delete;
    ZCabinet& operator=(const ZCabinet&) = delete;
    virtual ~ZCabinet();

    // Keeps the names and opens the decompression context; FALSE when the file cannot be opened or
    // is no cabinet (no context stays open).
    BOOL OpenCabinet(const char* folder, const char* cabinetFile);
    // Extracts the matching entries; FALSE (and the context closed) when an entry cannot be
    // written or the cabinet cannot be read. Entries whose names hold a folder are not extracted.
    BOOL ExtractFiles(const char* targetFolder, const char* fileSpec, int overwriteFlags);
    // TRUE when an open context was closed.
    BOOL Close();

    int LastError = 0;     // system error number of the last failure
    int LastOperation = 0; // decompression error code of the last failure

    std::string CabinetFolder, CabinetFile, CabinetName, CabinetExt, CabinetPath;
    std::string TargetFolder, FileSpec;
    int OverwriteFlags = 0;

    // Entries larger than this are not extracted.
    static constexpr unsigned kMaxEntryBytes = 256u * 1024 * 1024;

private:
    BOOL CreateDecompressor();
    // 1 written or skipped, 0 failure (stops the extraction).
    int ExtractEntry(mscabd_file* entry);
    mscab_decompressor* m_context = nullptr;
};
