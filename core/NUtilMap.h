#pragma once
// NUtilMap<V, K>: the engine's ordered map from a key K to a value V (value
// type first), kept as an AVL tree of separately allocated NUtilMapNode
// records and walked in ascending key order by NUtilMapIter.
//
// Key order is a customisation point. The tree asks
//   NUtilMapKeyOrder<K>::Compare(a, b)  -> negative, 0 or positive (three-way)
//   NUtilMapKeyEqual<K>::Equal(a, b)    -> true when a and b are the same key
// The defaults order signed integers and enumerations as signed values,
// unsigned integers as unsigned values and pointers by address (as uintptr_t);
// Equal defaults to Compare(a, b) == 0. A key class specialises them in its
// own header without touching this one, e.g.
//
//   template <class K> struct NUtilMapKeyOrder;   // or include this header
//   template <> struct NUtilMapKeyOrder<NName> {
//       static int Compare(const NName& a, const NName& b);
//   };
//
// A specialisation must be visible wherever a map of that key is used, and
// must be a strict total order; never return a difference that can overflow.
//
// Nodes never move their value or key once linked: rotations and removals
// only relink nodes, so a reference to a stored value stays valid until its
// entry is removed or the map is cleared. Pointer values are never deleted.

#include <cstdint>
#include <type_traits>

template <class K>
struct NUtilMapKeyOrder {
    static int Compare(const K& a, const K& b)
    {
        if constexpr (std::is_enum_v<K>) {
            return Order(static_cast<int32_t>(a), static_cast<int32_t>(b));
        } else if constexpr (std::is_pointer_v<K>) {
            return Order(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
        } else if constexpr (std::is_integral_v<K>) {
            return Order(a, b);
        } else {
            static_assert(std::is_integral_v<K>,
                          "specialise NUtilMapKeyOrder<K> for this key type");
            return 0;
        }
    }

private:
    template <class T>
    static int Order(T a, T b)
    {
        return (a < b) ? -1 : (b < a) ? 1 : 0;
    }
};

template <class K>
struct NUtilMapKeyEqual {
    static bool Equal(const K& a, const K& b) { return NUtilMapKeyOrder<K>::Compare(a, b) == 0; }
};

template <class V, class K>
class NUtilMap;

// One entry of a map. Owns its value, its key and both subtrees; `parent` is
// the node whose child link holds this one (null for the root).
// leftHeight / rightHeight count the nodes on the longest downward path of
// each subtree (0 for none); the map's operations keep them exact.
template <class V, class K>
struct NUtilMapNode {
    V value;
    K key;
    NUtilMapNode* left;
    NUtilMapNode* right;
    NUtilMapNode* parent;
    int32_t leftHeight;
    int32_t rightHeight;

    NUtilMapNode()
        : value(), key(), left(nullptr), right(nullptr), parent(nullptr), leftHeight(0), rightHeight(0)
    {
    }

    // Tears the subtrees down first (left, then right), so a node whose
    // subtrees were relinked elsewhere must have its child links nulled first.
    ~NUtilMapNode()
    {
        if (left) {
            delete left;
            left = nullptr;
        }
        if (right) {
            delete right;
            right = nullptr;
        }
    }

    NUtilMapNode(const NUtilMapNode&) = delete;
    NUtilMapNode& operator=(const NUtilMapNode&) = delete;

    // Stores a copy of `val` under `k` in the subtree this node heads (the
    // value of an equal key is overwritten) and returns the node that heads
    // the subtree afterwards.
    NUtilMapNode* insert(const V& val, const K& k)
    {
        NUtilMapNode* target = nullptr;
        bool added = false;
        NUtilMapNode* head = place(k, target, added);
        target->value = val;
        return head;
    }

    NUtilMapNode* find(const K& k)
    {
        return const_cast<NUtilMapNode*>(static_cast<const NUtilMapNode*>(this)->find(k));
    }

    const NUtilMapNode* find(const K& k) const
    {
        const NUtilMapNode* n = this;
        while (n) {
            if (NUtilMapKeyEqual<K>::Equal(k, n->key))
                return n;
            n = (NUtilMapKeyOrder<K>::Compare(k, n->key) < 0) ? n->left : n->right;
        }
        return nullptr;
    }

    bool exists(const K& k) const { return find(k) != nullptr; }

    // Recomputes both heights of every node of this subtree from scratch and
    // returns the larger of this node's two (0 for a leaf). The map does not
    // need it; it is the reference that the maintained heights must match.
    int32_t HACK_calcheights()
    {
        leftHeight = left ? left->HACK_calcheights() + 1 : 0;
        rightHeight = right ? right->HACK_calcheights() + 1 : 0;
        return leftHeight > rightHeight ? leftHeight : rightHeight;
    }

    // Refreshes this node's heights from its children (whose own heights
    // must be exact) and, when its lean is exactly -2 or +2, repairs it with
    // a single or double rotation. Returns the node now heading the subtree.
    NUtilMapNode* balance()
    {
        leftHeight = HeightOf(left);
        rightHeight = HeightOf(right);
        const int32_t lean = rightHeight - leftHeight;
        if (lean == -2) {
            const NUtilMapNode* heavy = left;
            if (heavy->rightHeight - heavy->leftHeight > 0)
                left = left->rotateleft();
            return rotateright();
        }
        if (lean == 2) {
            const NUtilMapNode* heavy = right;
            if (heavy->rightHeight - heavy->leftHeight < 0)
                right = right->rotateright();
            return rotateleft();
        }
        return this;
    }

    // Lifts the left child into this node's place (relinking the parent's
    // child link) and returns it; without a left child nothing changes.
    NUtilMapNode* rotateright()
    {
        NUtilMapNode* lifted = left;
        if (!lifted)
            return this;
        NUtilMapNode* const above = parent;
        const bool wasLeft = above && above->left == this;
        const bool wasRight = above && !wasLeft && above->right == this;
        lifted->parent = above;
        parent = lifted;
        left = lifted->right;
        if (left)
            left->parent = this;
        lifted->right = this;
        if (wasLeft)
            above->left = lifted;
        else if (wasRight)
            above->right = lifted;
        leftHeight = HeightOf(left);
        lifted->rightHeight = HeightOf(this);
        return lifted;
    }

    // Mirror image of rotateright.
    NUtilMapNode* rotateleft()
    {
        NUtilMapNode* lifted = right;
        if (!lifted)
            return this;
        NUtilMapNode* const above = parent;
        const bool wasLeft = above && above->left == this;
        const bool wasRight = above && !wasLeft && above->right == this;
        lifted->parent = above;
        parent = lifted;
        right = lifted->left;
        if (right)
            right->parent = this;
        lifted->left = this;
        if (wasLeft)
            above->left = lifted;
        else if (wasRight)
            above->right = lifted;
        rightHeight = HeightOf(right);
        lifted->leftHeight = HeightOf(this);
        return lifted;
    }

    // Node of the smallest key under `n` (n itself when it has no left child).
    static NUtilMapNode* Leftmost(NUtilMapNode* n)
    {
        while (n->left)
            n = n->left;
        return n;
    }
    static const NUtilMapNode* Leftmost(const NUtilMapNode* n)
    {
        while (n->left)
            n = n->left;
        return n;
    }

    // In-order successor of `n` within its tree, or null after the largest key.
    static NUtilMapNode* Next(NUtilMapNode* n)
    {
        return const_cast<NUtilMapNode*>(Next(static_cast<const NUtilMapNode*>(n)));
    }
    static const NUtilMapNode* Next(const NUtilMapNode* n)
    {
        if (n->right)
            return Leftmost(n->right);
        // The first ancestor reached from its left side holds the next larger
        // key; keys are unique, so this is the ancestor whose key is greater.
        const NUtilMapNode* up = n->parent;
        while (up && up->right == n) {
            n = up;
            up = up->parent;
        }
        return up;
    }

    // Number of nodes on the longest downward path from `n`; 0 for null.
    static int32_t HeightOf(const NUtilMapNode* n)
    {
        if (!n)
            return 0;
        return 1 + (n->leftHeight > n->rightHeight ? n->leftHeight : n->rightHeight);
    }

private:
    friend class NUtilMap<V, K>;

    // Finds or makes the node for `k` in the subtree this node heads, leaving
    // it in `target` (`added` tells whether it is new), rebalances the path
    // and returns the node now heading the subtree. Rebalancing climbs only
    // while a subtree's height changed: above that nothing would rotate.
    NUtilMapNode* place(const K& k, NUtilMapNode*& target, bool& added)
    {
        NUtilMapNode* n = this;
        for (;;) {
            if (NUtilMapKeyEqual<K>::Equal(k, n->key)) {
                target = n;
                added = false;
                return this;
            }
            NUtilMapNode*& link = (NUtilMapKeyOrder<K>::Compare(k, n->key) < 0) ? n->left : n->right;
            if (!link) {
                NUtilMapNode* leaf = new NUtilMapNode();
                link = leaf;
                leaf->key = k;
                leaf->parent = n;
                target = leaf;
                added = true;
                break;
            }
            n = link;
        }
        for (;;) {
            const int32_t before = HeightOf(n);
            const bool top = (n == this);
            NUtilMapNode* const head = n->balance();
            if (top)
                return head;
            if (HeightOf(head) == before)
                return this;
            n = head->parent;
        }
    }
};

template <class V, class K>
class NUtilMap {
public:
    using Node = NUtilMapNode<V, K>;

    int32_t count = 0;
    Node* root = nullptr;

    NUtilMap() = default;
    // A copy owns nodes of its own.
    NUtilMap(const NUtilMap& other) { CopyDataFrom(other); }
    ~NUtilMap() { clear(); }

    NUtilMap& operator=(const NUtilMap& other)
    {
        if (&other != this) {
            clear();
            CopyDataFrom(other);
        }
        return *this;
    }

    // Stores a copy of `value` under `key`, replacing the value of an equal key.
    void insert(const V& value, const K& key) { locate(key)->value = value; }

    bool exists(const K& key) const { return root && root->exists(key); }

    Node* find(const K& key) { return root ? root->find(key) : nullptr; }
    const Node* find(const K& key) const { return root ? root->find(key) : nullptr; }

    // Place of the value stored under `key`, or null.
    V* operator()(const K& key)
    {
        Node* n = find(key);
        return n ? &n->value : nullptr;
    }

    // The value under `key`, inserted value-initialised when missing.
    V& operator[](const K& key) { return locate(key)->value; }

    // The value under `key`, or one shared default value when missing; the
    // map is never changed.
    const V& operator[](const K& key) const
    {
        static const V DummyConst{};
        const Node* n = find(key);
        return n ? n->value : DummyConst;
    }

    // The node that takes a removed node's place: the in-order predecessor
    // when it has a left subtree, else the successor, else null.
    Node* findSwapNode(Node* node) const
    {
        if (node->left) {
            Node* n = node->left;
            while (n->right)
                n = n->right;
            return n;
        }
        if (node->right)
            return Node::Leftmost(node->right);
        return nullptr;
    }

    // Removes the entry under `key`, if any. The swap node is relinked into
    // the removed node's place, so no other value moves.
    void remove(const K& key)
    {
        Node* gone = root;
        while (gone && !NUtilMapKeyEqual<K>::Equal(key, gone->key))
            gone = (NUtilMapKeyOrder<K>::Compare(key, gone->key) < 0) ? gone->left : gone->right;
        if (gone) {
            --count;
            unlink(gone);
        }
        if (count == 0)
            root = nullptr;
    }

    void clear()
    {
        if (root) {
            delete root;
            root = nullptr;
        }
        count = 0;
    }

    // Adds copies of every entry of `other`, overwriting the values of keys
    // both maps hold and keeping this map's other entries.
    void CopyDataFrom(const NUtilMap& other)
    {
        if (&other == this || !other.root)
            return;
        for (const Node* n = Node::Leftmost(other.root); n; n = Node::Next(n))
            insert(n->value, n->key);
    }

private:
    // The node holding `key`, made with a value-initialised value when absent.
    Node* locate(const K& key)
    {
        if (!root) {
            root = new Node();
            root->key = key;
            ++count;
            return root;
        }
        Node* target = nullptr;
        bool added = false;
        root = root->place(key, target, added);
        if (added)
            ++count;
        return target;
    }

    void unlink(Node* gone)
    {
        Node* const above = gone->parent;
        Node* const swap = findSwapNode(gone);
        Node* start = above;
        if (!swap) {
            if (!above)
                root = nullptr;
            else if (above->left == gone)
                above->left = nullptr;
            else if (above->right == gone)
                above->right = nullptr;
        } else {
            start = (swap->parent == gone) ? swap : swap->parent;
            if (above) {
                if (above->left == gone)
                    above->left = swap;
                else if (above->right == gone)
                    above->right = swap;
            }
            if (gone->left && gone->left != swap)
                gone->left->parent = swap;
            if (gone->right && gone->right != swap)
                gone->right->parent = swap;
            if (swap->parent != gone) {
                Node* const child = swap->left ? swap->left : swap->right;
                Node* const oldParent = swap->parent;
                if (oldParent->left == swap)
                    oldParent->left = child;
                else
                    oldParent->right = child;
                if (child)
                    child->parent = oldParent;
            }
            swap->parent = above;
            if (gone->left != swap)
                swap->left = gone->left;
            if (gone->right != swap)
                swap->right = gone->right;
            // Standing where `gone` stood, the swap node starts from its
            // heights so that the climb below can tell when a height settles.
            swap->leftHeight = gone->leftHeight;
            swap->rightHeight = gone->rightHeight;
            if (!above)
                root = swap;
        }
        gone->left = nullptr;
        gone->right = nullptr;
        delete gone;

        for (Node* n = start; n;) {
            const int32_t before = Node::HeightOf(n);
            Node* const head = n->balance();
            if (!head->parent) {
                root = head;
                break;
            }
            if (Node::HeightOf(head) == before)
                break;
            n = head->parent;
        }
    }
};

// Walks a map's entries in ascending key order: read `current->key` and
// `current->value` (the value may be assigned) while onEntry(), then next().
// `current` is null over an empty map; BeforeFirst() and PastTheEnd() mark
// the two ends of a walk.
template <class V, class K>
class NUtilMapIter {
public:
    using Node = NUtilMapNode<V, K>;

    Node* current;
    NUtilMap<V, K>* map;

    explicit NUtilMapIter(NUtilMap<V, K>& walked)
        : current(walked.root ? Node::Leftmost(walked.root) : nullptr), map(&walked)
    {
    }
    explicit NUtilMapIter(NUtilMap<V, K>* walked) : NUtilMapIter(*walked) {}

    static Node* BeforeFirst() { return reinterpret_cast<Node*>(~uintptr_t(0)); }
    static Node* PastTheEnd() { return reinterpret_cast<Node*>(~uintptr_t(1)); }

    bool onEntry() const { return current && current != BeforeFirst() && current != PastTheEnd(); }

    void next()
    {
        if (!current || current == PastTheEnd())
            return;
        if (current == BeforeFirst()) {
            if (map->root)
                current = Node::Leftmost(map->root);
            return;
        }
        Node* const following = Node::Next(current);
        current = following ? following : PastTheEnd();
    }
};

// The same walk over a map that may not be changed.
template <class V, class K>
class NUtilMapConstIter {
public:
    using Node = NUtilMapNode<V, K>;

    const Node* current;
    const NUtilMap<V, K>* map;

    explicit NUtilMapConstIter(const NUtilMap<V, K>& walked)
        : current(walked.root ? Node::Leftmost(static_cast<const Node*>(walked.root)) : nullptr), map(&walked)
    {
    }

    bool onEntry() const
    {
        return current && current != NUtilMapIter<V, K>::BeforeFirst() && current != NUtilMapIter<V, K>::PastTheEnd();
    }

    void next()
    {
        if (!current || current == NUtilMapIter<V, K>::PastTheEnd())
            return;
        if (current == NUtilMapIter<V, K>::BeforeFirst()) {
            if (map->root)
                current = Node::Leftmost(static_cast<const Node*>(map->root));
            return;
        }
        const Node* const following = Node::Next(current);
        current = following ? following : NUtilMapIter<V, K>::PastTheEnd();
    }
};
