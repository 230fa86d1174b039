#pragma once
// CNodeKind: what the console needs to know about one kind of node, as its folder registers it:
// identity, name, images, columns, the kinds it holds, its property sheet, and where it stands
// below a server node. The subsystems' nodes take their look from their kind, so each is said once.
#include "platform/win/wintypes.h"

#include <utility>
#include <vector>

class CFolder;
class CPBXServer;
struct SheetDef;
class SnapinRootState;

struct CNodeKind {
    // Makes the node below a server node; null when it cannot be made.
    using ServerChildFactory = CFolder* (*)(SnapinRootState* root, CPBXServer* server);
    // Describes the property sheet of one node of the kind (the definition may refer to the node).
    using SheetMaker = SheetDef (*)(CFolder* node);

    GUID nodeType{};
    UINT nameId = 0;
    int closedImage = 0;
    int openImage = 0;
    int rowImage = 0;
    UINT helpId = 0;                        // 0: the name's id
    std::vector<std::pair<UINT, int>> columns{}; // title string id, width
    std::vector<GUID> childKinds{};         // node types of the kinds this node holds
    SheetMaker makeSheet = nullptr;         // null: the kind has no property sheet of its own
    // Below a server node: the child slot it fills (CPBXServer::ChildSlot, -1 none) and its maker.
    int serverSlot = -1;
    ServerChildFactory createServerChild = nullptr;
};

// The maker of a node whose constructor takes only the root and its server node.
template <typename Node>
CFolder* MakeServerChild(SnapinRootState* root, CPBXServer* server)
{
    return new Node(root, server);
}
