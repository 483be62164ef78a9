// SPDX-License-Identifier: LicenseRef-Proprietary
#include "rbtree.h"

#include <algorithm>

// Keeps ordered items in a red-black tree whose nodes link to their parents, with a header node
// above the root and one shared sentinel in place of null children. Add and Remove first relink
// nodes as in a plain search tree, then insertFixup and removeFixup restore the colour rules by
// recolouring and rotating. Add, Find, Next and Prev share one current node, from which successor
// and predecessor step through the order. Remove also uses the sentinel's parent link as scratch
// space while it works, and resets it before returning.
TRBTreeData::~TRBTreeData() = default;

// The links point at members of this very object, so they are set here before any other method
// runs; an empty tree is a header whose right child is the sentinel.
TRBTree::TRBTree(bool allowDuplicates) : m_allowDuplicates(allowDuplicates)
{
    m_sentinel.colour = TRBTreeNode::Black;
    m_sentinel.left = m_sentinel.right = m_sentinel.parent = &m_sentinel;
    m_header.colour = TRBTreeNode::Black;
    m_header.left = &m_sentinel;
    m_header.right = &m_sentinel;
    m_header.parent = &m_header;
}

TRBTree::~TRBTree()
{
    FreeAll();
}

void TRBTree::setRoot(TRBTreeNode *node)
{
    m_header.right = node;
    if (node != &m_sentinel)
        node->parent = &m_header;
}

TRBTreeNode *TRBTree::findNode(const TRBTreeData *key) const
{
    // Lower bound: the first node in order that does not order before key.
    // Equal items form one run in order, so when that node is equal it is the
    // first of the run.
    TRBTreeNode *candidate = nullptr;
    TRBTreeNode *x = root();
    while (x != &m_sentinel) {
        if (x->data->Compare(key) < 0) {
            x = x->right;
        } else {
            candidate = x;
            x = x->left;
        }
    }
    // The candidate may merely order after key. With 10, 20 and 30 stored and key 25, the search
    // passes 20, keeps 30 and ends; 30 is not equal, so the answer is nullptr.
    if (candidate && candidate->data->Compare(key) == 0)
        return candidate;
    return nullptr;
}

// The node must not be the sentinel, which links to itself and would be returned as if it held an
// item; callers test for an empty subtree first.
TRBTreeNode *TRBTree::minimum(TRBTreeNode *node) const
{
    while (node->left != &m_sentinel)
        node = node->left;
    return node;
}

TRBTreeNode *TRBTree::maximum(TRBTreeNode *node) const
{
    while (node->right != &m_sentinel)
        node = node->right;
    return node;
}

// Without a right subtree the next item is the nearest ancestor that has node in its left subtree.
// Reaching the header means node was the last item.
TRBTreeNode *TRBTree::successor(TRBTreeNode *node) const
{
    if (node->right != &m_sentinel)
        return minimum(node->right);
    TRBTreeNode *p = node->parent;
    while (p != &m_header && node == p->right) {
        node = p;
        p = p->parent;
    }
    return p == &m_header ? nullptr : p;
}

TRBTreeNode *TRBTree::predecessor(TRBTreeNode *node) const
{
    if (node->left != &m_sentinel)
        return maximum(node->left);
    TRBTreeNode *p = node->parent;
    while (p != &m_header && node == p->left) {
        node = p;
        p = p->parent;
    }
    return p == &m_header ? nullptr : p;
}

// Lifts the right child y above x without changing the in-order sequence. With x = 10, y = 20 and
// 15 as the left child of 20, 15 becomes the right child of 10. The right child must be a real
// node.
void TRBTree::rotateLeft(TRBTreeNode *x)
{
    TRBTreeNode *y = x->right;
    x->right = y->left;
    // The sentinel's parent is left alone: during a removal it may hold the position that
    // removeFixup is working from.
    if (y->left != &m_sentinel)
        y->left->parent = x;
    y->parent = x->parent;
    if (x->parent == &m_header)
        m_header.right = y;
    else if (x == x->parent->left)
        x->parent->left = y;
    else
        x->parent->right = y;
    y->left = x;
    x->parent = y;
}

void TRBTree::rotateRight(TRBTreeNode *x)
{
    TRBTreeNode *y = x->left;
    x->left = y->right;
    if (y->right != &m_sentinel)
        y->right->parent = x;
    y->parent = x->parent;
    if (x->parent == &m_header)
        m_header.right = y;
    else if (x == x->parent->right)
        x->parent->right = y;
    else
        x->parent->left = y;
    y->right = x;
    x->parent = y;
}

bool TRBTree::Add(TRBTreeData *data, bool ownsData)
{
    if (!data)
        return false;
    // This search runs before a node is allocated, so a refused item leaves the tree's structure
    // and its ownership untouched.
    if (!m_allowDuplicates) {
        if (TRBTreeNode *equal = findNode(data)) {
            m_current = equal;
            return false;
        }
    }

    auto *node = new TRBTreeNode;
    node->data = data;
    node->ownsData = ownsData;
    node->left = node->right = &m_sentinel;

    // An item equal to stored ones goes to their right, so that equal items
    // stay in the order they were added.
    TRBTreeNode *parent = &m_header;
    TRBTreeNode *x = root();
    bool goLeft = false;
    while (x != &m_sentinel) {
        parent = x;
        goLeft = data->Compare(x->data) < 0;
        x = goLeft ? x->left : x->right;
    }
    node->parent = parent;
    if (parent == &m_header)
        m_header.right = node;
    else if (goLeft)
        parent->left = node;
    else
        parent->right = node;
    // A red node leaves the number of black nodes on every path as it was, so the only rule it can
    // break is that a red node has no red child.
    node->colour = TRBTreeNode::Red;
    insertFixup(node);

    m_current = node;
    ++m_count;
    return true;
}

void TRBTree::insertFixup(TRBTreeNode *z)
{
    // The header is black, so the loop stops below the root.
    while (z->parent->colour == TRBTreeNode::Red) {
        // A red parent is not the root, which is black between calls, so the grandparent is a real
        // node.
        TRBTreeNode *grand = z->parent->parent;
        if (z->parent == grand->left) {
            TRBTreeNode *uncle = grand->right;
            // With a red uncle recolouring is enough: the grandparent hands its black to both
            // children, and the possible red-red conflict moves up two levels.
            if (uncle->colour == TRBTreeNode::Red) {
                z->parent->colour = TRBTreeNode::Black;
                uncle->colour = TRBTreeNode::Black;
                grand->colour = TRBTreeNode::Red;
                z = grand;
            } else {
                if (z == z->parent->right) {
                    z = z->parent;
                    rotateLeft(z);
                }
                z->parent->colour = TRBTreeNode::Black;
                z->parent->parent->colour = TRBTreeNode::Red;
                rotateRight(z->parent->parent);
            }
        } else {
            TRBTreeNode *uncle = grand->left;
            if (uncle->colour == TRBTreeNode::Red) {
                z->parent->colour = TRBTreeNode::Black;
                uncle->colour = TRBTreeNode::Black;
                grand->colour = TRBTreeNode::Red;
                z = grand;
            } else {
                // An inner grandchild is first turned into an outer one. Adding 10, 30, 20 puts 20
                // to the left of 30; rotating 30 right gives 10, 20, 30 in a line, and the
                // rotation of 10 then makes 20 the black root over red 10 and 30.
                if (z == z->parent->left) {
                    z = z->parent;
                    rotateRight(z);
                }
                z->parent->colour = TRBTreeNode::Black;
                z->parent->parent->colour = TRBTreeNode::Red;
                rotateLeft(z->parent->parent);
            }
        }
    }
    // Recolouring may have carried red up to the root; making it black adds one black node to
    // every path alike.
    root()->colour = TRBTreeNode::Black;
}

TRBTreeData *TRBTree::Find(const TRBTreeData *key)
{
    m_current = key ? findNode(key) : nullptr;
    return m_current ? m_current->data : nullptr;
}

TRBTreeData *TRBTree::Next()
{
    if (!m_current)
        m_current = root() == &m_sentinel ? nullptr : minimum(root());
    else
        m_current = successor(m_current);
    return m_current ? m_current->data : nullptr;
}

TRBTreeData *TRBTree::Prev()
{
    if (!m_current)
        m_current = root() == &m_sentinel ? nullptr : maximum(root());
    else
        m_current = predecessor(m_current);
    return m_current ? m_current->data : nullptr;
}

void TRBTree::transplant(TRBTreeNode *out, TRBTreeNode *in)
{
    if (out->parent == &m_header)
        m_header.right = in;
    else if (out == out->parent->left)
        out->parent->left = in;
    else
        out->parent->right = in;
    // Also for the sentinel: the fix-up starts from the moved-in child and
    // needs its parent even when that child is empty.
    in->parent = out->parent;
}

bool TRBTree::Remove(const TRBTreeData *key)
{
    TRBTreeNode *z = key ? findNode(key) : nullptr;
    // The current node is dropped even when nothing matches, since it could be the node about to
    // be destroyed.
    m_current = nullptr;
    if (!z)
        return false;

    // A node with two children is replaced by its in-order successor, which
    // is relinked into its place (the node objects keep their items).
    TRBTreeNode *y = z;
    int16_t removedColour = y->colour;
    TRBTreeNode *x;
    if (z->left == &m_sentinel) {
        x = z->right;
        transplant(z, z->right);
    } else if (z->right == &m_sentinel) {
        x = z->left;
        transplant(z, z->left);
    } else {
        y = minimum(z->right);
        removedColour = y->colour;
        x = y->right;
        // When y is the direct right child of z it keeps its own right subtree. The parent of x is
        // still set explicitly because x may be the sentinel, whose link does not yet point to y.
        if (y->parent == z) {
            x->parent = y;
        } else {
            transplant(y, y->right);
            y->right = z->right;
            y->right->parent = y;
        }
        transplant(z, y);
        y->left = z->left;
        y->left->parent = y;
        // Taking over z's colour keeps the counts right at z's old place, so a black node can be
        // missing only where y was taken out.
        y->colour = z->colour;
    }
    // Taking out a red node changes no black count, so only a black one needs repair.
    if (removedColour == TRBTreeNode::Black)
        removeFixup(x);

    m_sentinel.left = m_sentinel.right = m_sentinel.parent = &m_sentinel;
    m_sentinel.colour = TRBTreeNode::Black;
    // The item is destroyed last and key is not read after the search, so key may be the stored
    // item itself.
    destroyNode(z);
    --m_count;
    return true;
}

// Paths through x are one black node short. Each round either ends the shortage or passes it to
// the parent; a red x or the root ends the loop and is made black. The second half mirrors the
// first.
void TRBTree::removeFixup(TRBTreeNode *x)
{
    while (x != root() && x->colour == TRBTreeNode::Black) {
        if (x == x->parent->left) {
            TRBTreeNode *w = x->parent->right;
            // A red sibling is rotated above the parent, which gives x a black sibling for the
            // cases below.
            if (w->colour == TRBTreeNode::Red) {
                w->colour = TRBTreeNode::Black;
                x->parent->colour = TRBTreeNode::Red;
                rotateLeft(x->parent);
                w = x->parent->right;
            }
            // The sibling can give up its black, so both sides are now equally short and the
            // parent takes over the shortage.
            if (w->left->colour == TRBTreeNode::Black && w->right->colour == TRBTreeNode::Black) {
                w->colour = TRBTreeNode::Red;
                x = x->parent;
            } else {
                // Only the near child of the sibling is red; this rotation moves the red to the
                // far side, where the final step needs it.
                if (w->right->colour == TRBTreeNode::Black) {
                    w->left->colour = TRBTreeNode::Black;
                    w->colour = TRBTreeNode::Red;
                    rotateRight(w);
                    w = x->parent->right;
                }
                w->colour = x->parent->colour;
                x->parent->colour = TRBTreeNode::Black;
                w->right->colour = TRBTreeNode::Black;
                rotateLeft(x->parent);
                // The last rotation has made up the missing black node, so moving x to the root
                // ends the loop.
                x = root();
            }
        } else {
            TRBTreeNode *w = x->parent->left;
            if (w->colour == TRBTreeNode::Red) {
                w->colour = TRBTreeNode::Black;
                x->parent->colour = TRBTreeNode::Red;
                rotateRight(x->parent);
                w = x->parent->left;
            }
            if (w->right->colour == TRBTreeNode::Black && w->left->colour == TRBTreeNode::Black) {
                w->colour = TRBTreeNode::Red;
                x = x->parent;
            } else {
                if (w->left->colour == TRBTreeNode::Black) {
                    w->right->colour = TRBTreeNode::Black;
                    w->colour = TRBTreeNode::Red;
                    rotateLeft(w);
                    w = x->parent->left;
                }
                w->colour = x->parent->colour;
                x->parent->colour = TRBTreeNode::Black;
                w->left->colour = TRBTreeNode::Black;
                rotateRight(x->parent);
                x = root();
            }
        }
    }
    x->colour = TRBTreeNode::Black;
}

// Does not unlink anything: the node must already be out of the tree, or the whole tree be on its
// way out.
void TRBTree::destroyNode(TRBTreeNode *node)
{
    if (node->ownsData)
        delete node->data;
    delete node;
}

void TRBTree::freeSubtree(TRBTreeNode *node)
{
    // Post-order; the depth is logarithmic, so recursion is safe.
    if (node == &m_sentinel)
        return;
    freeSubtree(node->left);
    freeSubtree(node->right);
    destroyNode(node);
}

void TRBTree::FreeAll()
{
    freeSubtree(root());
    m_header.right = &m_sentinel;
    m_header.left = &m_sentinel;
    m_header.parent = &m_header;
    m_header.colour = TRBTreeNode::Black;
    m_sentinel.left = m_sentinel.right = m_sentinel.parent = &m_sentinel;
    m_sentinel.colour = TRBTreeNode::Black;
    m_current = nullptr;
    m_count = 0;
}

int TRBTree::checkSubtree(const TRBTreeNode *node, int *count) const
{
    // Answers the black height of the subtree, or -1 when a rule is broken.
    if (node == &m_sentinel)
        return 1;
    ++*count;
    // The parent link is checked for real children only; the sentinel is shared and has no single
    // parent.
    if (node->left != &m_sentinel && node->left->parent != node)
        return -1;
    if (node->right != &m_sentinel && node->right->parent != node)
        return -1;
    if (node->colour == TRBTreeNode::Red
        && (node->left->colour == TRBTreeNode::Red || node->right->colour == TRBTreeNode::Red))
        return -1;
    const int left = checkSubtree(node->left, count);
    const int right = checkSubtree(node->right, count);
    if (left < 0 || right < 0 || left != right)
        return -1;
    // An empty subtree counts 1, so a black leaf answers 2 and a red leaf 1.
    return left + (node->colour == TRBTreeNode::Black ? 1 : 0);
}

bool TRBTree::IsValid() const
{
    if (m_sentinel.colour != TRBTreeNode::Black || m_header.colour != TRBTreeNode::Black)
        return false;
    const TRBTreeNode *r = root();
    if (r == &m_sentinel)
        return m_count == 0;
    if (r->parent != &m_header || r->colour != TRBTreeNode::Black)
        return false;
    int count = 0;
    // This check comes before the walk below, because successor relies on the parent links it
    // verifies.
    if (checkSubtree(r, &count) < 0 || count != m_count)
        return false;

    // In-order walk: each item must not order before its predecessor (and
    // must order after it when duplicates are not allowed).
    const TRBTreeNode *prev = nullptr;
    for (TRBTreeNode *n = minimum(const_cast<TRBTreeNode *>(r)); n; n = successor(n)) {
        if (prev) {
            const int c = prev->data->Compare(n->data);
            if (c > 0 || (!m_allowDuplicates && c == 0))
                return false;
        }
        prev = n;
    }
    return true;
}

int TRBTree::heightOf(const TRBTreeNode *node) const
{
    if (node == &m_sentinel)
        return 0;
    return 1 + std::max(heightOf(node->left), heightOf(node->right));
}

int TRBTree::Height() const
{
    return heightOf(root());
}
