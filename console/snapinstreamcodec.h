#pragma once
// The saved console stream's body: named-value records ("ZgXW") and the server-list
// multi-string (also the whole old "ZgXV" form), read and written apart from the state that
// holds them, so the reader can be tested and fuzzed on its own.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <QByteArray>
#include <QStringList>
#include <list>

// A value kept in the console file under a case-sensitive name.
struct SnapinNamedValue {
    int type = 0;
    CString name;
    QByteArray data;
};

class CSnapinStreamCodec {
public:
    // Record layout: size, type, name field of 200 UTF-16 units, data, 2 zeros.
    static constexpr UINT kRecordHeader = 410;
    static constexpr int kNameField = 200;
    static constexpr int kValueServerList = 3;

    // Capacities and results are in bytes; a null buffer only counts.
    static UINT WriteServerList(const QStringList& names, BYTE* buffer, UINT capacity);
    // The values in list order, then the "Servers" record when it fits.
    static UINT WriteRecords(const std::list<SnapinNamedValue>& values, const QStringList& servers, BYTE* buffer,
                             UINT capacity);

    // The names of a multi-string, up to the empty name or the end; names longer than
    // maxNameLength are skipped.
    static QStringList ReadServerList(const BYTE* data, UINT bytes, int maxNameLength);
    // Links each value record in front of *values (so they end up in reverse stream order) and
    // appends the names of a "Servers" record to *servers. Returns the bytes taken by the records
    // read; a damaged rest is left.
    static UINT ReadRecords(const BYTE* data, UINT bytes, int maxNameLength, std::list<SnapinNamedValue>* values,
                            QStringList* servers);

private:
    static void PutUtf16(BYTE* p, const QString& text);
    static int Utf16Length(const BYTE* p, int maxUnits);
    static QString GetUtf16(const BYTE* p, int units);
};
