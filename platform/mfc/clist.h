/*
 * Keeps elements in separately allocated nodes, and hands out node addresses as opaque positions.
 * Insertions run through link and removals through unlink, which together keep the head, the tail,
 * the neighbour pointers and the count in step. Positions passed in are turned back into nodes by
 * node(), which throws for null or for a node of another list. Copying builds new nodes, because a
 * node records the list that owns it.
 */
#pragma once
// CList: a doubly linked list walked by POSITION. A position stays valid until its own element is
// removed or the list is emptied; adding or removing other elements leaves it alone.
#include "platform/mfc/position.h"
#include "platform/win/wintypes.h"

#include <stdexcept>
#include <utility>

template <typename T, typename ARG_T = const T&>
class CList {
public:
    CList() = default;
    CList(const CList& other) { AddTail(&other); }
    CList& operator=(const CList& other)
    {
        // Without this test a self-assignment would empty the list before copying from it.
        if (&other != this) {
            RemoveAll();
            AddTail(&other);
        }
        return *this;
    }
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    T& GetHead() { return nonEmpty(m_head)->data; }
    const T& GetHead() const { return nonEmpty(m_head)->data; }
    T& GetTail() { return nonEmpty(m_tail)->data; }
    const T& GetTail() const { return nonEmpty(m_tail)->data; }

    POSITION AddHead(ARG_T value) { return pos(link(nullptr, m_head, value)); }
    POSITION AddTail(ARG_T value) { return pos(link(m_tail, nullptr, value)); }
    void AddHead(const CList* other)
    {
        if (!other) return;
        const CList copy(*other); // other may be this list
        // Walks backwards so that the added block keeps its order: putting 1, 2 in front of 3 adds
        // 2, then 1, and gives 1, 2, 3.
        for (Node* n = copy.m_tail; n; n = n->prev) AddHead(n->data);
    }
    void AddTail(const CList* other)
    {
        if (!other) return;
        // Appending a list to itself directly would never end, since the loop below would keep
        // reaching the nodes it had just added. The copy is a different object, so the inner call
        // takes the plain loop.
        if (other == this) {
            const CList copy(*other);
            AddTail(&copy);
            return;
        }
        for (Node* n = other->m_head; n; n = n->next) AddTail(n->data);
    }
    T RemoveHead()
    {
        Node* n = nonEmpty(m_head);
        // The value has to leave the node first, because unlink deletes the node.
        T value = std::move(n->data);
        unlink(n);
        return value;
    }
    T RemoveTail()
    {
        Node* n = nonEmpty(m_tail);
        T value = std::move(n->data);
        unlink(n);
        return value;
    }
    void RemoveAll()
    {
        while (m_head) unlink(m_head);
    }

    POSITION GetHeadPosition() const { return pos(m_head); }
    POSITION GetTailPosition() const { return pos(m_tail); }
    // Returns the element at position and moves position on (null after the last).
    T& GetNext(POSITION& position)
    {
        Node* n = node(position);
        // The position moves on before the caller sees the element, so a caller that kept the old
        // position may remove that element and go on walking.
        position = pos(n->next);
        return n->data;
    }
    const T& GetNext(POSITION& position) const
    {
        Node* n = node(position);
        position = pos(n->next);
        return n->data;
    }
    T& GetPrev(POSITION& position)
    {
        Node* n = node(position);
        position = pos(n->prev);
        return n->data;
    }
    const T& GetPrev(POSITION& position) const
    {
        Node* n = node(position);
        position = pos(n->prev);
        return n->data;
    }
    T& GetAt(POSITION position) { return node(position)->data; }
    const T& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, ARG_T value) { node(position)->data = value; }
    void RemoveAt(POSITION position) { unlink(node(position)); }
    POSITION InsertBefore(POSITION position, ARG_T value)
    {
        // A null position means the front of the list here, but the back of it in InsertAfter.
        if (!position) return AddHead(value);
        Node* n = node(position);
        return pos(link(n->prev, n, value));
    }
    POSITION InsertAfter(POSITION position, ARG_T value)
    {
        if (!position) return AddTail(value);
        Node* n = node(position);
        return pos(link(n, n->next, value));
    }
    // The first element equal to value after startAfter (from the head when null); null when none.
    POSITION Find(ARG_T value, POSITION startAfter = nullptr) const
    {
        // The search begins behind startAfter, so passing the last result back in finds the next
        // duplicate. In 5, 7, 5 a search for 5 gives the first element, then the third, then null.
        for (Node* n = startAfter ? node(startAfter)->next : m_head; n; n = n->next)
            if (n->data == value) return pos(n);
        return nullptr;
    }
    // The position of the index-th element; null when the index is outside the list.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count) return nullptr;
        Node* n = m_head;
        while (index-- > 0) n = n->next;
        return pos(n);
    }

private:
    struct Node {
        Node* prev;
        Node* next;
        const CList* owner;
        T data;
    };
    static POSITION pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    Node* node(POSITION position) const
    {
        Node* n = reinterpret_cast<Node*>(position);
        // The owner is read from the node itself, so the position must still belong to a living
        // element when it gets here.
        if (!n || n->owner != this) throw std::invalid_argument("CList: position not in this list");
        return n;
    }
    static Node* nonEmpty(Node* n)
    {
        if (!n) throw std::out_of_range("CList is empty");
        return n;
    }
    // Puts a new node between two neighbours, where null stands for the end of the list on that
    // side. The node is built before any pointer changes, so if copying the value throws, the list
    // stays as it was.
    Node* link(Node* before, Node* after, ARG_T value)
    {
        Node* n = new Node{before, after, this, T(value)};
        (before ? before->next : m_head) = n;
        (after ? after->prev : m_tail) = n;
        ++m_count;
        return n;
    }
    // Closes the gap around n, moving the head or tail when n was at that end, and frees it.
    // Positions that refer to n are dead afterwards.
    void unlink(Node* n)
    {
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        delete n;
        --m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
