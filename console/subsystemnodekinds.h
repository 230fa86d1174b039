#pragma once
// The registration call of each subsystem folder. Each folder defines its own (in its
// <folder>nodekinds.cpp) and registers there the node kinds it owns; the module, which links every
// folder, calls them all at start-up. The console core itself calls none of them.
class CNodeKindRegistry;

void RegisterUserNodeKinds(CNodeKindRegistry& registry);
void RegisterTrunkNodeKinds(CNodeKindRegistry& registry);
void RegisterDirectoryNodeKinds(CNodeKindRegistry& registry);
void RegisterServerNodeKinds(CNodeKindRegistry& registry);
void RegisterFaxNodeKinds(CNodeKindRegistry& registry);

// Every folder's kinds into the one registry; a second call changes nothing.
inline void RegisterAllNodeKinds(CNodeKindRegistry& registry)
{
    RegisterUserNodeKinds(registry);
    RegisterTrunkNodeKinds(registry);
    RegisterDirectoryNodeKinds(registry);
    RegisterServerNodeKinds(registry);
    RegisterFaxNodeKinds(registry);
}
