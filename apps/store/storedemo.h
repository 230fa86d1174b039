#pragma once
// Fills a store with believable demo data of the areas the store holds so far: administration
// profiles, server settings, named items and connected sites. All or nothing.
#include <QString>

namespace ZConfigStore { class CMLibManager; }

class CStoreDemo {
public:
    // False (with nothing changed) when the store already holds the demo data.
    static bool Fill(ZConfigStore::CMLibManager& manager);

    static const QString MarkerProfile;
};
