#pragma once
// CScopePaneFeaturesProfiles: the feature profiles node of a server: one child per profile; it
// creates profiles through the wizard, deletes them and refreshes them from the store.
#include "directory/profilesfolder.h"

class CScopePaneFeaturesProfiles : public CProfilesFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneFeaturesProfiles(SnapinRootState* root, CPBXServer* server);

    UINT ReloadResultData(FolderInsertion* out) override;
    void CreateChildren() override;

protected:
    UINT NewProfile(FolderInsertion* out) override;
    bool DeleteInStore(CProfileUserFolder* node) override;
    const char* StoreTable() const override { return "feature_profiles"; }
};
