#pragma once
// Brings a profiles node's children in line with the profiles read from the store: a child whose
// profile is gone leaves the tree and the console (unless its sheet is open: it stays until then),
// a child whose profile is there takes the store's record (one with an open sheet keeps its own,
// which the sheet edits), and each new profile becomes a child.
#include "console/componentdata.h"
#include "console/folder.h"
#include "console/snapinrootstate.h"

#include <unordered_map>
#include <vector>

class CPBXServer;

// Node: constructed from (root, server, record), with Id(), SheetOpen() and SetRecord(record).
template <typename Node, typename Record, typename IdOf>
void SyncProfileChildren(CFolder* parent, SnapinRootState* root, CPBXServer* server, std::vector<CFolder*> children,
                         const std::vector<Record>& records, IdOf idOf)
{
    std::unordered_map<int, const Record*> byId;
    for (const Record& r : records)
        byId.emplace(idOf(r), &r);
    CComponentData* console = root ? root->m_owner : nullptr;
    for (CFolder* child : children) {
        auto* node = dynamic_cast<Node*>(child);
        if (!node)
            continue;
        const auto found = byId.find(node->Id());
        if (found == byId.end()) {
            if (node->SheetOpen())
                continue;
            if (console && node->m_scopeItem)
                console->DeleteScopeItem(node->m_scopeItem);
            delete node;
            continue;
        }
        if (!node->SheetOpen())
            node->SetRecord(*found->second);
        byId.erase(found);
        if (console && node->m_scopeItem)
            console->UpdateScopeItem(node);
    }
    for (const Record& r : records) {
        if (!byId.count(idOf(r)))
            continue;
        auto* node = new Node(root, server, r);
        parent->AddChild(node);
        if (console && parent->m_scopeItem)
            console->InsertScopeItem(parent, FolderInsertion{node, 0, nullptr});
    }
}
