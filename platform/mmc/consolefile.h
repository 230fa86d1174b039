#pragma once
// CConsoleFile: a saved console. An XML document:
//   <quadrel-console version="1">
//     <window geometry="base64" state="base64" view-mode="1"/>
//     <snapin clsid="{…}"><stream>base64 of the snap-in's persisted stream</stream></snapin>
//     <column-set id="hex of the set id">
//       <column index="0" width="120" hidden="0"/>…<sort column="1" options="1"/>
//     </column-set>…
//   </quadrel-console>
// Unknown elements are skipped; sizes and counts are bounded when read.
#include "platform/mmc/mmcinterfaces.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class CConsoleFile {
public:
    struct Column {
        int index = 0;
        int width = 0;
        bool hidden = false;
    };
    struct ColumnSet {
        QList<Column> columns;
        int sortColumn = -1;
        DWORD sortOptions = 0;
    };
    struct Snapin {
        CLSID clsid{};
        QByteArray stream;
    };

    QByteArray windowGeometry;
    QByteArray windowState;
    long viewMode = MMCLV_VIEWSTYLE_REPORT;
    QList<Snapin> snapins;
    // Keyed by the set id's bytes.
    QMap<QByteArray, ColumnSet> columnSets;

    bool Load(const QString& path, QString* error);
    bool Save(const QString& path, QString* error) const;
    bool FromXml(const QByteArray& xml, QString* error);
    QByteArray ToXml() const;

    // The suffix of console files, without the dot.
    static constexpr const char* kSuffix = "qconsole";
    static constexpr qsizetype kMaxFileSize = 64 * 1024 * 1024;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxColumnSets = 10000;
};
