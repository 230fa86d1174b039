#pragma once
// CNodeKindRegistry: the node kinds of the snap-in, as each subsystem folder registers them at
// module start-up. The server node builds its children from it, and a node's sheet specification
// is found here, so the console core never names the subsystems' classes.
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
    const CSheetSpec* FindSheet(const GUID& nodeType) const;
    // Gives a registered kind its sheet (a folder may describe the sheet of a kind it does not own,
    // such as the server's); FALSE for an unknown kind.
    bool SetSheet(const GUID& nodeType, const CSheetSpec* sheet);
    // The kinds that stand below a server node, in slot order.
    std::vector<const CNodeKind*> ServerChildren() const;
    bool IsEmpty() const { return m_kinds.empty(); }
    void Clear() { m_kinds.clear(); }

private:
    CNodeKind* FindMutable(const GUID& nodeType);
    std::deque<CNodeKind> m_kinds; // a deque keeps the kinds where they are as more come
};
