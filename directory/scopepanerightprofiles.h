#pragma once
// CScopePaneRightProfiles: the rights profiles node of a server: one child per profile; it creates
// profiles through the wizard, deletes them and refreshes them from the store.
#include "directory/profilesfolder.h"
#include "store/profilerecords.h"

class CScopePaneRightProfiles : public CProfilesFolder {
public:
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneRightProfiles(SnapinRootState* root, CPBXServer* server);

    UINT ReloadResultData(FolderInsertion* out) override;
    void CreateChildren() override;

protected:
    UINT NewProfile(FolderInsertion* out) override;
    bool DeleteInStore(CProfileUserFolder* node) override;
    const char* StoreTable() const override { return "access_profiles"; }

private:
    // Every profile of the store, without rules; false when they could not be read.
    bool ReadProfiles(std::vector<AccessProfileRecord>* out);
};
