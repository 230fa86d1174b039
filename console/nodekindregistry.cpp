/*
 * Holds the node kinds in one shared registry, where Register fills the list and lookups hand out
 * pointers into it. Those pointers stay valid as kinds are added, but not after Clear.
 */
#include "console/nodekindregistry.h"

#include <algorithm>

CNodeKindRegistry& CNodeKindRegistry::Instance()
{
    static CNodeKindRegistry registry;
    return registry;
}

const CNodeKind* CNodeKindRegistry::Find(const GUID& nodeType) const
{
    auto it = std::find_if(m_kinds.begin(), m_kinds.end(), [&](const CNodeKind& k) { return k.nodeType == nodeType; });
    return it == m_kinds.end() ? nullptr : &*it;
}

bool CNodeKindRegistry::Register(const CNodeKind& kind)
{
    if (Find(kind.nodeType)) return false;
    // Kinds with slot -1 skip this test, so many of them can be registered.
    if (kind.serverSlot >= 0 && std::any_of(m_kinds.begin(), m_kinds.end(), [&](const CNodeKind& k) {
            return k.serverSlot == kind.serverSlot;
        }))
        return false;
    m_kinds.push_back(kind);
    return true;
}

std::vector<const CNodeKind*> CNodeKindRegistry::ServerChildren() const
{
    std::vector<const CNodeKind*> children;
    for (const CNodeKind& kind : m_kinds)
        if (kind.serverSlot >= 0 && kind.createServerChild) children.push_back(&kind);
    // Registration order does not matter: slots 2, 0, 1 come out as 0, 1, 2.
    std::sort(children.begin(), children.end(),
              [](const CNodeKind* a, const CNodeKind* b) { return a->serverSlot < b->serverSlot; });
    return children;
}
