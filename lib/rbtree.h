// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_RBTREE_H
#define QL_RBTREE_H

#include "qllib_export.h"

#include <cstdint>

// A red-black search tree over items of a class derived from TRBTreeData. The
// language caches keep their texts in it, keyed by text number; any other
// ordered set of objects can use it too.
//
// Items are compared only through TRBTreeData::Compare. With duplicates
// allowed, an item equal to stored ones is placed after them, so equal items
// keep the order in which they were added, and Find answers the first of them.
//
// The tree remembers a current node: the one last added, found or stepped to.
// Next and Prev walk in order from it. Remove and FreeAll leave no current
// node, so a walk must start again after them.
//
// Ownership: an item added with ownsData = true is destroyed with its node
// (by Remove, FreeAll or the tree's destructor); otherwise it stays the
// caller's. An item that Add refuses stays the caller's in any case.

class QL_LIB_EXPORT TRBTreeData
{
public:
    virtual ~TRBTreeData();
    // Negative when this item orders before other, 0 when equal, positive
    // when after.
    virtual int32_t Compare(const TRBTreeData *other) const = 0;
};

struct TRBTreeNode
{
    static constexpr int16_t Black = 0;
    static constexpr int16_t Red = 1;

    int16_t colour = Black;
    TRBTreeNode *left = nullptr;
    TRBTreeNode *right = nullptr;
    TRBTreeNode *parent = nullptr;
    TRBTreeData *data = nullptr;
    bool ownsData = false;
};

class QL_LIB_EXPORT TRBTree
{
public:
    explicit TRBTree(bool allowDuplicates);
    ~TRBTree();
    TRBTree(const TRBTree &) = delete;
    TRBTree &operator=(const TRBTree &) = delete;

    // Stores data and makes it current. Without duplicates, an item equal to
    // a stored one is refused: the answer is false and nothing changes except
    // that the equal stored item becomes current.
    bool Add(TRBTreeData *data, bool ownsData);

    // The first stored item equal to key (in order), or nullptr. The found
    // item becomes current; when nothing is found there is no current item.
    TRBTreeData *Find(const TRBTreeData *key);

    // The in-order successor / predecessor of the current item, which then
    // becomes current. Without a current item Next starts at the first item
    // and Prev at the last. Past either end the answer is nullptr and there
    // is no current item any more (so the next call starts again at an end).
    TRBTreeData *Next();
    TRBTreeData *Prev();

    // Removes the item Find(key) would answer; false when there is none.
    // The node is destroyed, with its item when the tree owns it.
    bool Remove(const TRBTreeData *key);

    // Destroys every node (and owned item): an empty tree.
    void FreeAll();

    int Count() const { return m_count; }
    bool AllowDuplicates() const { return m_allowDuplicates; }
    TRBTreeData *Current() const { return m_current ? m_current->data : nullptr; }

    // Checks the tree's structure: binary-search order, a black root, no red
    // node with a red child, the same number of black nodes on every path,
    // consistent parent links and the stored count. For tests and debugging.
    bool IsValid() const;
    // Nodes on the longest path from the root to a leaf; 0 when empty.
    int Height() const;

private:
    TRBTreeNode *root() const { return m_header.right; }
    void setRoot(TRBTreeNode *node);
    TRBTreeNode *findNode(const TRBTreeData *key) const;
    TRBTreeNode *minimum(TRBTreeNode *node) const;
    TRBTreeNode *maximum(TRBTreeNode *node) const;
    TRBTreeNode *successor(TRBTreeNode *node) const;
    TRBTreeNode *predecessor(TRBTreeNode *node) const;
    void rotateLeft(TRBTreeNode *node);
    void rotateRight(TRBTreeNode *node);
    void insertFixup(TRBTreeNode *node);
    void transplant(TRBTreeNode *out, TRBTreeNode *in);
    void removeFixup(TRBTreeNode *node);
    void destroyNode(TRBTreeNode *node);
    void freeSubtree(TRBTreeNode *node);
    int checkSubtree(const TRBTreeNode *node, int *count) const;
    int heightOf(const TRBTreeNode *node) const;

    // The header's right child is the root, and the root's parent is the
    // header, so that walking up from any node ends at the header.
    TRBTreeNode m_header;
    // Stands for every empty child: black, linked to itself.
    TRBTreeNode m_sentinel;
    TRBTreeNode *m_current = nullptr;
    bool m_allowDuplicates;
    int m_count = 0;
};

#endif
