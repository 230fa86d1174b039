/*
 * Typed row class for the fax service's own report: host, version, status text, file count and
 * sizes, and the state of the drive.
 */
#pragma once
// What the fax service publishes about itself: one row, written by the service only.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxServiceStateEntry : public CMZEntry {
public:
    // Must keep the field order of Definition(), where StateID is 0 and DriveType 9.
    enum Field { StateID, Host, Version, StatusText, FilesNumber, FilesSizeA, FilesSizeB, FilesSizeC, DriveAvailable, DriveType };
    static const CMZTableDef& Definition();
    CMFaxServiceStateEntry() : CMZEntry(Definition()) {}
    explicit CMFaxServiceStateEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // The three file sizes use INT64 to match their columns, since a 32-bit value ends at
    // 2147483647.
    CMZ_INT(StateID, StateID)
    CMZ_TEXT(Host, Host)
    CMZ_TEXT(Version, Version)
    CMZ_TEXT(StatusText, StatusText)
    CMZ_INT(FilesNumber, FilesNumber)
    CMZ_INT64(FilesSizeA, FilesSizeA)
    CMZ_INT64(FilesSizeB, FilesSizeB)
    CMZ_INT64(FilesSizeC, FilesSizeC)
    CMZ_BOOL(DriveAvailable, DriveAvailable)
    CMZ_INT(DriveType, DriveType)
};

CMZ_DECLARE_COLLECTIONS(CMFaxServiceState)

} // namespace ZConfigStore::ZFaxServer
