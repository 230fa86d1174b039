#pragma once
// A trunk group written straight into a test store, with the generic provider settings.
#include "storefixture.h"

#include <QString>

inline int AddTrunkGroupRow(StoreFixture* fixture, const QString& name, int kind,
                            const QString& conversion = QStringLiteral("None"))
{
    return fixture->Scalar(QStringLiteral("INSERT INTO \"port_bundles\" (\"Name\", \"PortBundleType\", \"ProviderSettingsName\", "
                                          "\"InBoundCalledNumberConversion\") VALUES (?, ?, 'Generic', ?) RETURNING \"PortBundleID\""),
                           {name, kind, conversion})
        .toInt();
}
