#pragma once
// CFolderChildList: a handle on a node's children, handed out by value.
#include <cstddef>
#include <vector>

class CFolder;

class CFolderChildList {
public:
    CFolderChildList() = default;
    explicit CFolderChildList(const std::vector<CFolder*>* children) : m_children(children) {}
    int GetCount() const { return m_children ? static_cast<int>(m_children->size()) : 0; }
    CFolder* GetAt(int index) const
    {
        return (index >= 0 && index < GetCount()) ? (*m_children)[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    const std::vector<CFolder*>* m_children = nullptr;
};
