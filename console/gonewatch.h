#pragma once
// CGoneWatch: watches a node's store connection while the node runs what the administrator asked
// (a sheet's save or read, a delete, a command). When a refusal in that time said that a record
// is no longer in the store, the list that holds it is read again as a refresh reads it, so the
// list and the tree no longer show what another console deleted.
class CAccessCDS;
class CFolder;

class CGoneWatch {
public:
    explicit CGoneWatch(CFolder* node);
    // Whether a refusal since the watch began said a record is gone.
    bool SawGone() const;
    // Reads `list` again (null: nothing) when a refusal said a record is gone; whether it did.
    bool ReadAgainIfGone(CFolder* list) const;

private:
    CAccessCDS* m_access = nullptr;
    unsigned m_count = 0;
};
