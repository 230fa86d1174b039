#pragma once
// CNodeKindRegistry: the node kinds of the snap-in, as each subsystem folder registers them at
// module start-up. The server node builds its children and its sheet from it, so the console core
// never names the subsystems' classes.
#include "console/nodekind.h"

#include <deque>
#include <vector>

class CNodeKindRegistry {
public:
    // The module's one registry.
    static CNodeKindRegistry& Instance();

    // Keeps a copy of the kind. FALSE, and nothing kept, for a node type that is already known or
    // a server slot that another kind fills: the first registration stands.
    bool Register(const CNodeKind& kind);
    const CNodeKind* Find(const GUID& nodeType) const;
    // The kinds that stand below a server node, in slot order.
    std::vector<const CNodeKind*> ServerChildren() const;
    bool IsEmpty() const { return m_kinds.empty(); }
    void Clear() { m_kinds.clear(); }

private:
    std::deque<CNodeKind> m_kinds; // a deque keeps the kinds where they are as more come
};
