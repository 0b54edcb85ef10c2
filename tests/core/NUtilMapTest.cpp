/*
 * Unit tests for the NUtilMap balanced binary search tree, its nodes (NUtilMapNode) and its
 * iterators (NUtilMapIter, NUtilMapConstIter). The custom key types at the top plug into the
 * NUtilMapKeyOrder and NUtilMapKeyEqual customisation points, so the map can be checked with
 * orders other than plain numbers. The helpers walk a map's nodes directly through root, left,
 * right and parent. CheckSubtree and WellFormed check the structural rules after an operation, and
 * Shape prints the tree so an expected layout can be written as text. RefTree rebuilds every tree
 * with a slow height recomputation, and the randomised test requires the map to reach the same
 * shapes at every step while also matching std::map contents.
 */
#include "core/NUtilMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/CountedItem.h"

// ---------------------------------------------------------------------------
// Key types of our own that use the customisation points the way the text
// and name types of the engine do.

// Ordered by the bytes of its text, like a text key.
struct TextKey {
    const char* text = "";
};
template <>
struct NUtilMapKeyOrder<TextKey> {
    static int Compare(const TextKey& a, const TextKey& b)
    {
        const int order = std::strcmp(a.text, b.text);
        // Reduces strcmp's result to its sign, so Compare yields exactly -1, 0 or 1 whatever
        // magnitude strcmp returns; for example a result of 25 becomes 1 - 0 = 1.
        return (order > 0) - (order < 0);
    }
};
template <>
struct NUtilMapKeyEqual<TextKey> {
    // Counts every Equal call so a test can show that a lookup went through this specialisation;
    // it is shared by all maps keyed by TextKey, so tests reset it before measuring.
    static int calls;
    static bool Equal(const TextKey& a, const TextKey& b)
    {
        ++calls;
        return std::strcmp(a.text, b.text) == 0;
    }
};
int NUtilMapKeyEqual<TextKey>::calls = 0;

// Ordered by a 32-bit id taken as signed, like an interned name.
struct IdKey {
    uint32_t id = 0;
};
template <>
struct NUtilMapKeyOrder<IdKey> {
    static int Compare(const IdKey& a, const IdKey& b)
    {
        // Casting to int32_t makes ids with the top bit set negative, so they sort first:
        // 0xFFFFFFFF becomes -1 and 0x80000001 becomes -2147483647, both ahead of 3 and 7.
        return NUtilMapKeyOrder<int32_t>::Compare(static_cast<int32_t>(a.id), static_cast<int32_t>(b.id));
    }
};

// Key and value that write their destruction into a shared log.
std::vector<std::string> gTeardownLog;
struct LoggedKey {
    int id = 0;
    // Temporaries made for insert also log here when they die, so tests clear gTeardownLog right
    // before the step they want to observe.
    ~LoggedKey() { gTeardownLog.push_back("k" + std::to_string(id)); }
};
template <>
struct NUtilMapKeyOrder<LoggedKey> {
    static int Compare(const LoggedKey& a, const LoggedKey& b)
    {
        return NUtilMapKeyOrder<int>::Compare(a.id, b.id);
    }
};
struct LoggedValue {
    int id = 0;
    ~LoggedValue() { gTeardownLog.push_back("v" + std::to_string(id)); }
};

namespace {

using IntIter = NUtilMapIter<int, int>;

// Negative, zero and positive enumerators let the key-order test show that enums sort by their
// underlying value, and Zero is what a value-initialised key must equal.
enum class Usage : int { Low = -3, Zero = 0, High = 2 };
enum Plain { PlainNegative = -1, PlainZero = 0, PlainBig = 1000 };

// An aggregate with no member initialisers, so zeroed members in a fresh node or after indexing
// can only come from value-initialisation.
struct PlainRecord {
    int number;
    float ratio;
    void* where;
};

// ---------------------------------------------------------------------------
// Inspection helpers.

template <class V, class K>
std::vector<K> KeysInOrder(NUtilMap<V, K>& map)
{
    std::vector<K> keys;
    // onEntry() is the loop condition, so the walk ends once current leaves the entries, whether
    // it is null for an empty map or the past-the-end marker.
    for (NUtilMapIter<V, K> it(map); it.onEntry(); it.next())
        keys.push_back(it.current->key);
    return keys;
}

template <class K>
std::vector<K> SortedByMap(const std::vector<K>& keys)
{
    // Every key is stored with value 0. A repeated key replaces the earlier entry, so the result
    // holds the distinct keys in the map's own order.
    NUtilMap<int, K> map;
    for (const K& k : keys)
        map.insert(0, k);
    return KeysInOrder(map);
}

template <class K>
std::string KeyText(const K&)
{
    // Fallback for key types without their own overload, so Shape still compiles for them; the
    // non-template int and LoggedKey overloads below are chosen over it on an exact match.
    return "?";
}
std::string KeyText(int k) { return std::to_string(k); }
std::string KeyText(const LoggedKey& k) { return std::to_string(k.id); }

// The tree written as key(left,right), "-" for a missing child.
template <class Node>
std::string Shape(const Node* n)
{
    if (!n)
        return "-";
    std::string s = KeyText(n->key);
    // A leaf prints as its bare key, so a one-child node shows "-" for the missing side, as in
    // "2(-,3)".
    if (n->left || n->right)
        s += "(" + Shape(n->left) + "," + Shape(n->right) + ")";
    return s;
}

// Checks parent links, strict key order, exact stored heights and the AVL
// lean of every node; returns the subtree's height, or -1 after a failure.
template <class V, class K>
int CheckSubtree(const NUtilMapNode<V, K>* n, const NUtilMapNode<V, K>* parent, const K* low, const K* high,
                 int& nodes, std::string& why)
{
    if (!n)
        return 0;
    ++nodes;
    // Appends the failing node's key to the message so the failure can be found in the printed
    // tree.
    auto at = [n] { return " at key " + KeyText(n->key); };
    if (n->parent != parent) {
        why = "wrong parent" + at();
        return -1;
    }
    // The bounds are exclusive: a key equal to an ancestor's key fails just like a misplaced one,
    // so duplicate keys are caught too.
    if ((low && NUtilMapKeyOrder<K>::Compare(*low, n->key) >= 0) ||
        (high && NUtilMapKeyOrder<K>::Compare(n->key, *high) >= 0)) {
        why = "key out of order" + at();
        return -1;
    }
    const int lh = CheckSubtree(n->left, n, low, &n->key, nodes, why);
    if (lh < 0)
        return -1;
    const int rh = CheckSubtree(n->right, n, &n->key, high, nodes, why);
    if (rh < 0)
        return -1;
    // A stored height is the number of nodes on the longest path down that side: a leaf holds 0
    // and 0, and a node whose only child is a leaf holds 1 on that side.
    if (n->leftHeight != lh || n->rightHeight != rh) {
        why = "stale heights" + at();
        return -1;
    }
    // A difference of rh - lh outside -1..1 on any node means the tree is out of balance.
    if (rh - lh < -1 || rh - lh > 1) {
        why = "lean " + std::to_string(rh - lh) + at();
        return -1;
    }
    // Counts this node plus its taller side; a leaf returns 1 + 0 = 1, which is what its parent
    // must have stored.
    return 1 + (lh > rh ? lh : rh);
}

template <class V, class K>
testing::AssertionResult WellFormed(const NUtilMap<V, K>& map)
{
    // An empty map must have both a null root and a zero count; a mismatch is reported before any
    // nodes are walked.
    if ((map.root == nullptr) != (map.count == 0))
        return testing::AssertionFailure() << "root and count disagree";
    std::string why;
    int nodes = 0;
    if (CheckSubtree<V, K>(map.root, nullptr, nullptr, nullptr, nodes, why) < 0)
        return testing::AssertionFailure() << why;
    // Comparing the visited node count with count catches a count that drifted from the real
    // number of entries.
    if (nodes != map.count)
        return testing::AssertionFailure() << "count " << map.count << " but " << nodes << " nodes";
    return testing::AssertionSuccess();
}

NUtilMap<int, int> MapOf(std::initializer_list<int> keys)
{
    NUtilMap<int, int> map;
    // Each value is ten times its key, which later tests rely on, for example outer[1][6] == 60
    // and assigned[2] == 20.
    for (int k : keys)
        map.insert(k * 10, k);
    return map;
}

// ---------------------------------------------------------------------------
// A reference tree following the original rebalancing literally: every
// balance step recomputes every height of the whole tree from its top, and
// rotations leave heights alone. The map must build exactly its shapes.

struct RefNode {
    int key;
    RefNode* left = nullptr;
    RefNode* right = nullptr;
    RefNode* parent = nullptr;
    int leftHeight = 0;
    int rightHeight = 0;
};

// Each insert and remove here rebalances by recomputing heights over the whole tree at every step,
// which is slow but simple. Because of this the randomised test can demand that the map, with its
// stored heights, produces identical shapes.
class RefTree {
public:
    RefNode* root = nullptr;
    int count = 0;

    ~RefTree() { Destroy(root); }

    void insert(int key)
    {
        if (!root) {
            root = new RefNode{key};
            ++count;
            return;
        }
        // count only grows for a new key, but InsertAt still runs for an existing key and
        // rebalances every node on the search path.
        if (!find(key))
            ++count;
        // InsertAt returns whichever node ends up on top after balancing the root, so root must be
        // taken from its result.
        root = InsertAt(root, key);
    }

    void remove(int key)
    {
        RefNode* n = find(key);
        if (n) {
            // p is saved before relinking because the replacement s takes over n's parent.
            RefNode* const p = n->parent;
            --count;
            // s is the in-order predecessor if n has a left subtree, otherwise the successor, or
            // null for a leaf.
            RefNode* const s = SwapNode(n);
            RefNode* start = p;
            if (!s) {
                if (p && p->left == n)
                    p->left = nullptr;
                else if (p && p->right == n)
                    p->right = nullptr;
            } else {
                // Balancing starts where the height actually changed. If s was n's direct child, s
                // now sits in n's place with its own subtree shortened. Otherwise s's old parent
                // has lost a child.
                start = (s->parent == n) ? s : s->parent;
                if (p && p->left == n)
                    p->left = s;
                else if (p && p->right == n)
                    p->right = s;
                // n's children get s as their new parent, except s itself, which must not become
                // its own parent.
                if (n->left && n->left != s)
                    n->left->parent = s;
                if (n->right && n->right != s)
                    n->right->parent = s;
                if (s->parent != n) {
                    // A predecessor has no right child and a successor has no left child, so q is
                    // the swap node's only possible child and moves into its old slot.
                    RefNode* const q = s->left ? s->left : s->right;
                    if (s->parent->left == s)
                        s->parent->left = q;
                    else
                        s->parent->right = q;
                    if (q)
                        q->parent = s->parent;
                }
                s->parent = p;
                // When s was n's direct child it keeps its own subtree on that side rather than
                // linking to itself.
                if (n->left != s)
                    s->left = n->left;
                if (n->right != s)
                    s->right = n->right;
            }
            delete n;
            // Each Balance can return a rotated node; its parent is the next ancestor to check.
            // root is overwritten on each pass, and the last pass, on a node with no parent,
            // leaves the real root.
            for (RefNode* x = start; x;) {
                RefNode* const r = Balance(x);
                root = r;
                x = r->parent;
            }
        }
        // Removing the last node gives a null start, so the loop never runs and root would still
        // point at the deleted node; this reset covers that case.
        if (count == 0)
            root = nullptr;
    }

    RefNode* find(int key) const
    {
        RefNode* n = root;
        while (n && n->key != key)
            n = key < n->key ? n->left : n->right;
        return n;
    }

private:
    static void Destroy(RefNode* n)
    {
        if (!n)
            return;
        Destroy(n->left);
        Destroy(n->right);
        delete n;
    }

    static RefNode* InsertAt(RefNode* n, int key)
    {
        if (key != n->key) {
            // A reference to the child link lets the rebalanced subtree returned by the recursion
            // be written straight back into the parent.
            RefNode*& link = key < n->key ? n->left : n->right;
            if (link) {
                link = InsertAt(link, key);
            } else {
                link = new RefNode{key};
                link->parent = n;
            }
        }
        return Balance(n);
    }

    static int CalcHeights(RefNode* n)
    {
        // Heights are counted in nodes below, so a missing child gives 0 and a leaf child gives 0
        // + 1 = 1. The recursion refreshes every node of the subtree.
        n->leftHeight = n->left ? CalcHeights(n->left) + 1 : 0;
        n->rightHeight = n->right ? CalcHeights(n->right) + 1 : 0;
        return n->leftHeight > n->rightHeight ? n->leftHeight : n->rightHeight;
    }

    static RefNode* Balance(RefNode* x)
    {
        // The walk climbs to the topmost node so the whole tree's heights are fresh before x's
        // lean is read; rotations never update heights, so without this the lean could be stale.
        RefNode* top = x;
        while (top->parent)
            top = top->parent;
        CalcHeights(top);
        const int d = x->rightHeight - x->leftHeight;
        if (d == -2) {
            RefNode* const l = x->left;
            // A double rotation happens only when the left child leans right by exactly 1. A level
            // left child (lean 0) takes the single rotation, as the removal-shape case
            // "3(2,5(4,-))" requires.
            if (l->rightHeight - l->leftHeight == 1)
                x->left = RotateLeft(l);
            return RotateRight(x);
        }
        if (d == 2) {
            RefNode* const r = x->right;
            // Mirror of the left case: only a right child leaning left by exactly 1 is first
            // rotated right.
            if (r->rightHeight - r->leftHeight == -1)
                x->right = RotateRight(r);
            return RotateLeft(x);
        }
        return x;
    }

    static RefNode* RotateRight(RefNode* x)
    {
        RefNode* const l = x->left;
        // With nothing to lift the rotation does nothing, which the node rotation test also
        // expects of the map.
        if (!l)
            return x;
        RefNode* const p = x->parent;
        // The side is recorded before any link changes, because afterwards p's children can no
        // longer identify x.
        const bool wasLeft = p && p->left == x;
        const bool wasRight = p && p->right == x;
        l->parent = p;
        x->parent = l;
        x->left = l->right;
        if (x->left)
            x->left->parent = x;
        l->right = x;
        if (wasLeft)
            p->left = l;
        else if (wasRight)
            p->right = l;
        return l;
    }

    static RefNode* RotateLeft(RefNode* x)
    {
        RefNode* const r = x->right;
        if (!r)
            return x;
        RefNode* const p = x->parent;
        const bool wasLeft = p && p->left == x;
        const bool wasRight = p && p->right == x;
        r->parent = p;
        x->parent = r;
        x->right = r->left;
        if (x->right)
            x->right->parent = x;
        r->left = x;
        if (wasLeft)
            p->left = r;
        else if (wasRight)
            p->right = r;
        return r;
    }

    static RefNode* SwapNode(RefNode* n)
    {
        // The predecessor (rightmost node of the left subtree) is preferred, matching what
        // FindSwapNodePrefersThePredecessor expects of the map.
        if (n->left) {
            RefNode* s = n->left;
            while (s->right)
                s = s->right;
            return s;
        }
        if (n->right) {
            RefNode* s = n->right;
            while (s->left)
                s = s->left;
            return s;
        }
        return nullptr;
    }
};

// Whether the map's tree and the reference tree have the same keys in the
// same places.
bool SameShape(const NUtilMapNode<int, int>* n, const RefNode* r)
{
    // Both sides must be null at the same time; heights and values are not compared, only keys and
    // links.
    if (!n || !r)
        return !n && !r;
    return n->key == r->key && SameShape(n->left, r->left) && SameShape(n->right, r->right);
}

} // namespace

// ---------------------------------------------------------------------------
// Nodes

TEST(NUtilMapNode, FreshNodeIsEmptyAndUnlinked)
{
    const NUtilMapNode<int, int> ints;
    EXPECT_EQ(ints.value, 0);
    EXPECT_EQ(ints.key, 0);
    EXPECT_EQ(ints.left, nullptr);
    EXPECT_EQ(ints.right, nullptr);
    EXPECT_EQ(ints.parent, nullptr);
    EXPECT_EQ(ints.leftHeight, 0);
    EXPECT_EQ(ints.rightHeight, 0);

    // The value and key types here have no constructors of their own, so zero members show that
    // the node value-initialises both.
    const NUtilMapNode<PlainRecord, void*> record;
    EXPECT_EQ(record.value.number, 0);
    EXPECT_EQ(record.value.ratio, 0.0f);
    EXPECT_EQ(record.value.where, nullptr);
    EXPECT_EQ(record.key, nullptr);

    // A nested map as value and a scoped enum as key must also start empty and at their zero
    // value.
    const NUtilMapNode<NUtilMap<std::string, int>, Usage> nested;
    EXPECT_EQ(nested.value.count, 0);
    EXPECT_EQ(nested.value.root, nullptr);
    EXPECT_EQ(nested.key, Usage::Zero);

    const NUtilMapNode<std::string, IdKey> named;
    EXPECT_TRUE(named.value.empty());
    EXPECT_EQ(named.key.id, 0u);
}

TEST(NUtilMapNode, TeardownIsPostOrderWithKeyBeforeValue)
{
    NUtilMap<LoggedValue, LoggedKey> map;
    for (int id = 1; id <= 7; ++id)
        map.insert(LoggedValue{id}, LoggedKey{id});
    // Ascending inserts 1..7 rebalance into a perfect tree, so the expected teardown order below
    // can be written out by hand.
    ASSERT_EQ(Shape(map.root), "4(2(1,3),6(5,7))");
    gTeardownLog.clear();
    map.clear();
    // Left subtree, then right subtree, then the node itself, and within a node the key before the
    // value: 1 and 3 come before their parent 2, and the root 4 comes last.
    EXPECT_EQ(gTeardownLog, (std::vector<std::string>{"k1", "v1", "k3", "v3", "k2", "v2", "k5", "v5", "k7", "v7",
                                                       "k6", "v6", "k4", "v4"}));
    EXPECT_EQ(map.count, 0);
    EXPECT_EQ(map.root, nullptr);

    // A node without children destroys only its own key and value.
    const LoggedKey eight{8};
    map.insert(LoggedValue{8}, eight);
    gTeardownLog.clear();
    // The local eight outlives the call, so only the node's own key and value appear in the log.
    map.remove(eight);
    EXPECT_EQ(gTeardownLog, (std::vector<std::string>{"k8", "v8"}));
}

TEST(NUtilMapNode, EveryValueIsDestroyedOnceAndPointedObjectsSurvive)
{
    // Counters are reset first so that only objects made in this test are counted.
    CountedItem::counts = {};
    CountedItem* const outside = new CountedItem(3);
    {
        NUtilMap<CountedItem, int> values;
        NUtilMap<CountedItem*, int> pointers;
        std::mt19937 random(5);
        for (int i = 0; i < 300; ++i) {
            // 300 draws over 100 keys produce many repeats, so replacement and removal of existing
            // entries are both exercised.
            const int key = static_cast<int>(random() % 100);
            values.insert(CountedItem(key), key);
            pointers.insert(outside, key);
        }
        for (int i = 0; i < 50; ++i) {
            values.remove(static_cast<int>(random() % 100));
            pointers.remove(static_cast<int>(random() % 100));
        }
        ASSERT_GT(values.count, 10);
        // Live objects must equal the stored values plus the one outside object: replaced and
        // removed values were destroyed, and storing the pointer made no copies of outside.
        EXPECT_EQ(CountedItem::counts.live(), values.count + 1);
        // Clearing the pointer map must not destroy outside; the check after the block confirms it
        // still holds 3.
        pointers.clear();
    }
    EXPECT_EQ(CountedItem::counts.live(), 1);
    EXPECT_EQ(outside->value(), 3);
    delete outside;
}

TEST(NUtilMapNode, SingleNodeBalancesToItselfWithZeroHeights)
{
    NUtilMapNode<int, int> node;
    // Stale heights are planted to show that balance() recomputes them rather than trusting them.
    node.leftHeight = 3;
    node.rightHeight = 1;
    EXPECT_EQ(node.balance(), &node);
    EXPECT_EQ(node.leftHeight, 0);
    EXPECT_EQ(node.rightHeight, 0);
    node.leftHeight = 2;
    // A childless node recomputes to 0 on both sides and reports height 0, even after the planted
    // left height of 2.
    EXPECT_EQ(node.HACK_calcheights(), 0);
    EXPECT_EQ(node.leftHeight, 0);
}

TEST(NUtilMapNode, RotationsRelinkTheParentsChildLink)
{
    NUtilMap<int, int> map = MapOf({1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(Shape(map.root), "4(2(1,3),6(5,7))");
    auto* const n1 = map.find(1);
    auto* const n2 = map.find(2);
    auto* const n3 = map.find(3);
    auto* const n4 = map.find(4);
    auto* const n5 = map.find(5);
    auto* const n6 = map.find(6);

    // Nothing to lift: nothing changes.
    EXPECT_EQ(n1->rotateright(), n1);
    EXPECT_EQ(n1->rotateleft(), n1);
    EXPECT_EQ(Shape(map.root), "4(2(1,3),6(5,7))");

    // At a right child the parent's right link follows.
    EXPECT_EQ(n6->rotateright(), n5);
    EXPECT_EQ(n4->right, n5);
    EXPECT_EQ(n5->parent, n4);
    EXPECT_EQ(n6->parent, n5);
    EXPECT_EQ(n6->left, nullptr);

    // At a left child the parent's left link follows.
    EXPECT_EQ(n2->rotateleft(), n3);
    EXPECT_EQ(n4->left, n3);
    EXPECT_EQ(n3->parent, n4);
    EXPECT_EQ(n3->left, n2);
    EXPECT_EQ(n2->parent, n3);
    EXPECT_EQ(n2->right, nullptr);

    // At the root no parent is written and the lifted node has none.
    map.root = n4->rotateright();
    EXPECT_EQ(map.root, n3);
    EXPECT_EQ(n3->parent, nullptr);
    // Rotations alone leave a chain on the right, so only key order is checked here, not balance
    // or heights.
    EXPECT_EQ(Shape(map.root), "3(2(1,-),4(-,5(-,6(-,7))))");
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// ---------------------------------------------------------------------------
// Insertion, search and key order

TEST(NUtilMap, FirstInsertMakesALoneRoot)
{
    NUtilMap<int, int> map;
    map.insert(11, 1);
    EXPECT_EQ(map.count, 1);
    ASSERT_NE(map.root, nullptr);
    EXPECT_EQ(map.root->value, 11);
    EXPECT_EQ(map.root->key, 1);
    EXPECT_EQ(map.root->parent, nullptr);
    EXPECT_EQ(map.root->left, nullptr);
    EXPECT_EQ(map.root->right, nullptr);
    EXPECT_EQ(map.root->leftHeight, 0);
    EXPECT_EQ(map.root->rightHeight, 0);
}

TEST(NUtilMap, InsertUnderAnEqualKeyReplacesTheValueInPlace)
{
    CountedItem::counts = {};
    NUtilMap<CountedItem, int> map;
    map.insert(CountedItem(1), 5);
    map.insert(CountedItem(2), 3);
    // The address is kept to show that replacing a value writes into the existing node instead of
    // making a new one.
    CountedItem* const stored = &map[5];
    const int nodesMade = CountedItem::counts.defaults;
    map.insert(CountedItem(9), 5);
    EXPECT_EQ(map.count, 2);
    EXPECT_EQ(&map[5], stored);
    EXPECT_EQ(stored->value(), 9);
    EXPECT_EQ(CountedItem::counts.defaults, nodesMade + 1);  // the argument only: no new node

    // Smaller and larger keys hang left and right of a lone root.
    NUtilMap<int, int> left = MapOf({5, 2});
    EXPECT_EQ(left.count, 2);
    EXPECT_EQ(left.root->left->key, 2);
    EXPECT_EQ(left.root->left->parent, left.root);
    NUtilMap<int, int> right = MapOf({5, 8});
    EXPECT_EQ(right.count, 2);
    EXPECT_EQ(right.root->right->key, 8);
    EXPECT_EQ(right.root->right->parent, right.root);
}

TEST(NUtilMap, ReplacingAPointerValueLeavesTheOldObjectAlone)
{
    CountedItem first(1), second(2);
    // Counters are reset after first and second are built, so any destroy counted below would have
    // to come from the map.
    CountedItem::counts = {};
    NUtilMap<CountedItem*, int> map;
    map.insert(&first, 4);
    map.insert(&second, 4);
    map.clear();
    // Neither replacing the pointer nor clearing the map destroys the objects the pointers refer
    // to.
    EXPECT_EQ(CountedItem::counts.destroys, 0);
    EXPECT_EQ(first.value(), 1);
}

TEST(NUtilMap, ReplacingANestedMapLeavesExactlyTheGivenEntries)
{
    NUtilMap<NUtilMap<int, int>, int> outer;
    outer[1].insert(10, 1);
    outer[1].insert(20, 2);
    outer[1].insert(30, 3);
    NUtilMap<int, int> given = MapOf({5, 6});
    // Inserting under an existing key replaces the nested map wholesale: keys 1 to 3 disappear
    // rather than merging with 5 and 6.
    outer.insert(given, 1);
    EXPECT_EQ(outer.count, 1);
    EXPECT_EQ(KeysInOrder(outer[1]), (std::vector<int>{5, 6}));
    EXPECT_EQ(outer[1].count, 2);
    EXPECT_TRUE(WellFormed(outer[1]));
    // The stored map owns nodes of its own.
    given.clear();
    EXPECT_EQ(outer[1][6], 60);
}

TEST(NUtilMap, KeyOrdersOfEveryKeyKind)
{
    EXPECT_EQ(SortedByMap<int>({5, -1, 0, INT_MAX, INT_MIN}), (std::vector<int>{INT_MIN, -1, 0, 5, INT_MAX}));
    EXPECT_EQ(SortedByMap<Usage>({Usage::High, Usage::Zero, Usage::Low}),
              (std::vector<Usage>{Usage::Low, Usage::Zero, Usage::High}));
    EXPECT_EQ(SortedByMap<Plain>({PlainBig, PlainZero, PlainNegative}),
              (std::vector<Plain>{PlainNegative, PlainZero, PlainBig}));
    // Unsigned keys sort by unsigned value, so 0x80000000 lands after 1 instead of first as it
    // would if taken as signed.
    EXPECT_EQ(SortedByMap<unsigned>({UINT_MAX, 0x80000000u, 0u, 1u}),
              (std::vector<unsigned>{0u, 1u, 0x80000000u, UINT_MAX}));
    // The same holds for unsigned short: 32768 and 65535 sort after 300.
    EXPECT_EQ(SortedByMap<unsigned short>({65535, 0, 300, 32768}),
              (std::vector<unsigned short>{0, 300, 32768, 65535}));

    // Pointers by address as unsigned numbers: the top bit set sorts last.
    const uintptr_t top = uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1);
    auto* const high = reinterpret_cast<void*>(top | 0x10);
    auto* const mid = reinterpret_cast<void*>(uintptr_t(0x7000));
    auto* const low = reinterpret_cast<void*>(uintptr_t(0x10));
    // The address with the top bit set sorts last, so pointers are not compared as signed numbers.
    EXPECT_EQ(SortedByMap<void*>({high, low, mid}), (std::vector<void*>{low, mid, high}));
}

TEST(NUtilMap, CustomKeyOrdersTakeOverWithoutChangingTheMap)
{
    // Interned-name style: ids taken as signed, so a high id comes first.
    NUtilMap<int, IdKey> names;
    for (uint32_t id : {7u, 0x80000001u, 3u, 0xFFFFFFFFu})
        names.insert(static_cast<int>(id & 0xFF), IdKey{id});
    std::vector<uint32_t> ids;
    for (NUtilMapIter<int, IdKey> it(names); it.onEntry(); it.next())
        ids.push_back(it.current->key.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x80000001u, 0xFFFFFFFFu, 3u, 7u}));

    // Text style: byte order, capitals first, prefixes first, case matters.
    NUtilMap<int, TextKey> texts;
    // "beta" appears twice; the second insert replaces the first, which is why six entries remain
    // from seven inserts.
    const char* inserted[] = {"beta", "Beta", "", "alpha", "alphabet", "ALPHA", "beta"};
    for (const char* t : inserted)
        texts.insert(1, TextKey{t});
    std::vector<std::string> order;
    for (NUtilMapIter<int, TextKey> it(texts); it.onEntry(); it.next())
        order.push_back(it.current->key.text);
    EXPECT_EQ(order, (std::vector<std::string>{"", "ALPHA", "Beta", "alpha", "alphabet", "beta"}));
    EXPECT_EQ(texts.count, 6);

    // The key equality customisation is the one consulted.
    NUtilMapKeyEqual<TextKey>::calls = 0;
    EXPECT_TRUE(texts.exists(TextKey{"alpha"}));
    // "Alpha" differs from "alpha" only in case and is not found, so lookup is exact byte
    // equality.
    EXPECT_FALSE(texts.exists(TextKey{"Alpha"}));
    EXPECT_GT(NUtilMapKeyEqual<TextKey>::calls, 0);
}

TEST(NUtilMap, LookupsOnEmptyAndMissingKeysFindNothing)
{
    NUtilMap<int, int> empty;
    EXPECT_FALSE(empty.exists(1));
    // Calling the map as a function returns a pointer to the value or null, so a missing key can
    // be told apart without inserting.
    EXPECT_EQ(empty(1), nullptr);
    EXPECT_EQ(empty.find(1), nullptr);

    NUtilMap<int, int> map = MapOf({1, 2, 3});
    EXPECT_FALSE(map.exists(4));
    EXPECT_EQ(map(4), nullptr);
    EXPECT_EQ(map.find(4), nullptr);
    // find and exists also work from any node, searching only that node's subtree; from the root
    // that is the whole map.
    EXPECT_EQ(map.root->find(4), nullptr);
    EXPECT_FALSE(map.root->exists(4));
    EXPECT_TRUE(map.exists(3));
    ASSERT_NE(map(3), nullptr);
    *map(3) = 99;
    EXPECT_EQ(map.find(3)->value, 99);
    EXPECT_EQ(map.count, 3);
}

TEST(NUtilMap, IndexingInsertsAValueInitialisedValueOnce)
{
    NUtilMap<PlainRecord, int> records;
    // Indexing a missing key inserts a value-initialised entry and returns a reference into the
    // node; a second index of the same key returns the same storage.
    PlainRecord& made = records[7];
    EXPECT_EQ(records.count, 1);
    EXPECT_EQ(records.root->key, 7);
    EXPECT_EQ(made.number, 0);
    EXPECT_EQ(made.where, nullptr);
    made.number = 5;
    EXPECT_EQ(&records[7], &made);
    EXPECT_EQ(records[7].number, 5);
    EXPECT_EQ(records.count, 1);

    NUtilMap<int, int> map = MapOf({1, 2, 3, 4});
    // An entry added by indexing goes through the same balancing as insert, which WellFormed
    // confirms with five keys.
    int& fresh = map[10];
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(map.count, 5);
    EXPECT_TRUE(WellFormed(map));
}

TEST(NUtilMap, ConstIndexingAnswersMissingKeysWithOneSharedDefault)
{
    const NUtilMap<std::string, int> empty;
    NUtilMap<std::string, int> filled;
    filled[1] = "one";
    const NUtilMap<std::string, int>& view = filled;

    const std::string& fromEmpty = empty[5];
    const std::string& fromMissing = view[2];
    EXPECT_TRUE(fromEmpty.empty());
    // Both missing lookups, on two different maps, return the same object, so the const operator
    // never inserts and hands out one shared empty default.
    EXPECT_EQ(&fromEmpty, &fromMissing);
    EXPECT_EQ(view[1], "one");
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.root, nullptr);
    EXPECT_EQ(filled.count, 1);
    EXPECT_FALSE(filled.exists(2));
}

// ---------------------------------------------------------------------------
// Tree shapes

TEST(NUtilMap, InsertionShapes)
{
    const struct {
        std::vector<int> keys;
        const char* shape;
    } cases[] = {
        {{1, 2, 3}, "2(1,3)"},  // single left rotation
        {{3, 2, 1}, "2(1,3)"},  // single right rotation
        {{3, 1, 2}, "2(1,3)"},  // heavy left child leans right: double
        {{1, 3, 2}, "2(1,3)"},  // heavy right child leans left: double
        {{1, 2, 3, 4, 5, 6, 7}, "4(2(1,3),6(5,7))"},
        {{5, 3, 8, 2, 4, 1}, "3(2(1,-),5(4,8))"},
    };
    for (const auto& c : cases) {
        NUtilMap<int, int> map;
        for (int k : c.keys)
            map.insert(k, k);
        EXPECT_EQ(Shape(map.root), c.shape);
        EXPECT_TRUE(WellFormed(map));
    }

    NUtilMap<int, int> map = MapOf({1, 2, 3});
    EXPECT_EQ(map.root->parent, nullptr);
    EXPECT_EQ(map.root->left->parent, map.root);
    EXPECT_EQ(map.root->right->parent, map.root);
    // Heights are exact straight after the rotation at the root.
    EXPECT_EQ(map.find(1)->leftHeight, 0);
    EXPECT_EQ(map.find(1)->rightHeight, 0);
    EXPECT_EQ(map.find(2)->leftHeight, 1);
    EXPECT_EQ(map.find(2)->rightHeight, 1);
}

TEST(NUtilMap, RemovalShapes)
{
    const struct {
        const char* what;
        std::vector<int> keys;
        std::vector<int> removed;
        const char* shape;
    } cases[] = {
        {"two children: the predecessor takes the place", {1, 2, 3, 4, 5, 6, 7}, {4}, "3(2(1,-),6(5,7))"},
        {"right child only: the successor takes the place", {2, 1, 3, 4}, {3}, "2(1,4)"},
        {"predecessor is the left child: it moves up and takes the right subtree", {5, 3, 8, 2, 9}, {5},
         "3(2,8(-,9))"},
        {"left-heavy with a level left child: single right rotation", {5, 3, 8, 2, 4, 9}, {9, 8}, "3(2,5(4,-))"},
        {"right-heavy with a level right child: single left rotation", {5, 2, 8, 1, 7, 9}, {1, 2}, "8(5(-,7),9)"},
        {"leaf", {2, 1, 3}, {1}, "2(-,3)"},
        {"root of two", {1, 2}, {1}, "2"},
        {"missing key", {1, 2, 3}, {9}, "2(1,3)"},
    };
    for (const auto& c : cases) {
        NUtilMap<int, int> map;
        for (int k : c.keys)
            map.insert(k, k);
        for (int k : c.removed)
            map.remove(k);
        EXPECT_EQ(Shape(map.root), c.shape) << c.what;
        EXPECT_TRUE(WellFormed(map)) << c.what;
        EXPECT_EQ(map.root->parent, nullptr) << c.what;
    }
}

TEST(NUtilMap, RemovalKeepsEveryOtherValueInItsPlace)
{
    NUtilMap<int, int> map = MapOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::map<int, int*> places;
    // Addresses are taken once, before any removal; removal must relink nodes rather than copy
    // values between them, or these pointers would go stale.
    for (int k = 1; k <= 10; ++k)
        places[k] = &map[k];
    for (int gone : {4, 8, 1}) {
        map.remove(gone);
        places.erase(gone);
        for (const auto& [key, place] : places) {
            EXPECT_EQ(&map[key], place);
            EXPECT_EQ(*place, key * 10);
        }
    }
    EXPECT_EQ(map.count, 7);
}

TEST(NUtilMap, RemovingTheLastEntryOrAMissingOneOrFromAnEmptyMap)
{
    NUtilMap<int, int> one = MapOf({3});
    // Removing the only entry must leave both a null root and a zero count.
    one.remove(3);
    EXPECT_EQ(one.count, 0);
    EXPECT_EQ(one.root, nullptr);

    NUtilMap<int, int> empty;
    // Removing from an empty map is allowed and changes nothing.
    empty.remove(3);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.root, nullptr);

    NUtilMap<int, int> map = MapOf({1, 2});
    map.remove(1);
    EXPECT_EQ(map.count, 1);
    EXPECT_EQ(map.root->key, 2);
    EXPECT_EQ(map.root->parent, nullptr);
}

TEST(NUtilMap, FindSwapNodePrefersThePredecessor)
{
    NUtilMap<int, int> map = MapOf({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(map.findSwapNode(map.find(4))->key, 3);
    EXPECT_EQ(map.findSwapNode(map.find(6))->key, 5);
    // A leaf has no swap node at all.
    EXPECT_EQ(map.findSwapNode(map.find(7)), nullptr);
    map.remove(1);
    // After 1 is removed, node 2 has only a right child, so with no predecessor the successor 3 is
    // chosen.
    EXPECT_EQ(map.findSwapNode(map.find(2))->key, 3);
}

// ---------------------------------------------------------------------------
// Clearing and copying

TEST(NUtilMap, ClearEmptiesAnyMap)
{
    NUtilMap<int, int> empty;
    empty.clear();
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.root, nullptr);

    NUtilMap<int, int> map = MapOf({1, 2, 3});
    map.clear();
    EXPECT_EQ(map.count, 0);
    EXPECT_EQ(map.root, nullptr);
    // A cleared map must be usable again straight away.
    map.insert(4, 4);
    EXPECT_EQ(map.count, 1);
}

TEST(NUtilMap, AssignmentReplacesButCopyDataFromMerges)
{
    const NUtilMap<int, int> source = MapOf({2, 3});

    NUtilMap<int, int> assigned = MapOf({1, 2});
    assigned[2] = -1;
    // Assignment drops key 1 and the changed value -1; the result is exactly the source.
    assigned = source;
    EXPECT_EQ(KeysInOrder(assigned), (std::vector<int>{2, 3}));
    EXPECT_EQ(assigned[2], 20);

    NUtilMap<int, int> merged = MapOf({1, 2});
    merged[2] = -1;
    // CopyDataFrom keeps key 1, adds 3 and overwrites the -1 at key 2 with the source's 20.
    merged.CopyDataFrom(source);
    EXPECT_EQ(KeysInOrder(merged), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(merged[2], 20);
    EXPECT_EQ(merged.count, 3);

    const NUtilMap<int, int> nothing;
    // Merging in an empty map changes nothing, while assigning it empties the target.
    merged.CopyDataFrom(nothing);
    EXPECT_EQ(merged.count, 3);
    merged = nothing;
    EXPECT_EQ(merged.count, 0);
    EXPECT_EQ(merged.root, nullptr);

    // Copies own their nodes; copying a map onto itself keeps it.
    NUtilMap<int, int> copy(source);
    // Different node addresses show that the copy built its own nodes rather than sharing the
    // source's.
    EXPECT_NE(copy.find(2), source.find(2));
    EXPECT_EQ(KeysInOrder(copy), (std::vector<int>{2, 3}));
    NUtilMap<int, int>& alias = copy;
    // Assigning or merging a map with itself through an alias must keep its entries and structure
    // intact.
    copy = alias;
    copy.CopyDataFrom(alias);
    EXPECT_EQ(KeysInOrder(copy), (std::vector<int>{2, 3}));
    EXPECT_TRUE(WellFormed(copy));
}

TEST(NUtilMap, CopiesOfOwningValuesAreDeep)
{
    CountedItem::counts = {};
    {
        NUtilMap<CountedItem, int> source;
        for (int k = 0; k < 20; ++k)
            source.insert(CountedItem(k), k);
        NUtilMap<CountedItem, int> copy;
        copy = source;
        // Clearing the source after the copy shows that each value was copied rather than shared.
        source.clear();
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(copy[k].value(), k);
    }
    // Zero live objects after the block means every value, originals and copies alike, was
    // destroyed exactly once.
    EXPECT_EQ(CountedItem::counts.live(), 0);
}

// ---------------------------------------------------------------------------
// Iterator

TEST(NUtilMapIter, EmptyAndSingleEntryMaps)
{
    NUtilMap<int, int> empty;
    NUtilMapIter<int, int> none(empty);
    EXPECT_EQ(none.current, nullptr);
    EXPECT_FALSE(none.onEntry());
    // For an empty map current is null, and next() leaves it null.
    none.next();
    EXPECT_EQ(none.current, nullptr);

    NUtilMap<int, int> one = MapOf({4});
    // The iterator can also be built from a pointer to the map; it records that map in map.
    NUtilMapIter<int, int> it(&one);
    ASSERT_TRUE(it.onEntry());
    EXPECT_EQ(it.current, one.root);
    EXPECT_EQ(it.map, &one);
    it.next();
    // Moving past the last entry sets the PastTheEnd() marker rather than null, and further next()
    // calls leave it there.
    EXPECT_EQ(it.current, IntIter::PastTheEnd());
    EXPECT_FALSE(it.onEntry());
    it.next();
    EXPECT_EQ(it.current, IntIter::PastTheEnd());
}

TEST(NUtilMapIter, BeforeFirstMovesToTheSmallestKey)
{
    NUtilMap<int, int> map = MapOf({5, 3, 8, 1});
    NUtilMapIter<int, int> it(map);
    // Setting BeforeFirst() by hand parks the iterator ahead of all entries; next() then lands on
    // the smallest key, 1.
    it.current = IntIter::BeforeFirst();
    EXPECT_FALSE(it.onEntry());
    it.next();
    ASSERT_TRUE(it.onEntry());
    EXPECT_EQ(it.current->key, 1);

    NUtilMap<int, int> empty;
    NUtilMapIter<int, int> waiting(empty);
    waiting.current = IntIter::BeforeFirst();
    waiting.next();
    // On an empty map there is no smallest key, so next() leaves the BeforeFirst() marker in
    // place.
    EXPECT_EQ(waiting.current, IntIter::BeforeFirst());
}

TEST(NUtilMapIter, ConstWalkVisitsTheSameEntries)
{
    const NUtilMap<int, int> map = MapOf({9, 4, 12, 1, 6});
    std::vector<int> keys;
    for (NUtilMapConstIter<int, int> it(map); it.onEntry(); it.next())
        keys.push_back(it.current->key);
    EXPECT_EQ(keys, (std::vector<int>{1, 4, 6, 9, 12}));

    const NUtilMap<int, int> empty;
    NUtilMapConstIter<int, int> none(empty);
    EXPECT_FALSE(none.onEntry());
    none.next();
    EXPECT_EQ(none.current, nullptr);
}

TEST(NUtilMapIter, WritingValuesDuringAWalkKeepsTheWalk)
{
    NUtilMap<int, int> map;
    // Keys 100, 93, ... down to 2, fifteen in all, inserted in descending order.
    for (int k = 100; k > 0; k -= 7)
        map.insert(0, k);
    std::vector<int> visited;
    for (NUtilMapIter<int, int> it(map); it.onEntry(); it.next()) {
        visited.push_back(it.current->key);
        // Writing values does not move nodes, so the in-order walk continues undisturbed.
        it.current->value = it.current->key * 2;
    }
    std::vector<int> expected;
    for (int k = 100; k > 0; k -= 7)
        expected.insert(expected.begin(), k);
    EXPECT_EQ(visited, expected);
    for (int k : expected)
        EXPECT_EQ(map[k], k * 2);
}

// ---------------------------------------------------------------------------
// Randomised differential test against std::map and against the reference
// tree, with every invariant checked after every operation.

TEST(NUtilMap, RandomOperationsMatchStdMapAndTheReferenceShapes)
{
    std::mt19937 random(20240611);
    // Small ranges force frequent hits on existing keys, while the large range mostly builds and
    // removes fresh ones.
    for (const int keyRange : {16, 200, 5000}) {
        NUtilMap<int, int> map;
        std::map<int, int> expected;
        std::map<int, const int*> places;
        RefTree reference;
        for (int step = 0; step < 6000; ++step) {
            // Keys are centred on zero, for example -8..7 for range 16, so negative keys are
            // exercised too.
            const int key = static_cast<int>(random() % keyRange) - keyRange / 2;
            // Half the steps insert, four in ten remove and one in ten increments through
            // indexing.
            const unsigned action = random() % 10;
            if (action < 5) {
                const int value = static_cast<int>(random());
                map.insert(value, key);
                expected[key] = value;
                reference.insert(key);
            } else if (action < 9) {
                map.remove(key);
                expected.erase(key);
                places.erase(key);
                reference.remove(key);
            } else {
                map[key] += 1;
                expected[key] += 1;
                // Indexing a missing key inserts it, so the reference tree must insert the same
                // key to keep its shape in step.
                reference.insert(key);
            }
            // places remembers each live key's value address, and the next check fails if an
            // entry's storage ever moved between steps.
            if (expected.count(key)) {
                const int* place = &map[key];
                if (places.count(key)) {
                    ASSERT_EQ(places[key], place) << "value moved, key " << key;
                }
                places[key] = place;
            }

            ASSERT_TRUE(WellFormed(map)) << "step " << step;
            ASSERT_TRUE(SameShape(map.root, reference.root))
                << "step " << step << ": " << Shape(map.root) << " vs " << Shape(reference.root);
            ASSERT_EQ(map.count, static_cast<int>(expected.size()));
            auto want = expected.begin();
            // The in-order walk must produce std::map's keys and values in the same order, with
            // nothing left over on either side.
            for (NUtilMapIter<int, int> it(map); it.onEntry(); it.next(), ++want) {
                ASSERT_NE(want, expected.end());
                ASSERT_EQ(it.current->key, want->first);
                ASSERT_EQ(it.current->value, want->second);
            }
            ASSERT_EQ(want, expected.end());
        }
        // Drain it completely, still in step with the reference.
        while (map.count > 0) {
            // Always removing the root exercises the predecessor swap and the relinking at the top
            // until the tree is empty.
            const int key = map.root->key;
            map.remove(key);
            reference.remove(key);
            ASSERT_TRUE(WellFormed(map));
            ASSERT_TRUE(SameShape(map.root, reference.root));
        }
        EXPECT_EQ(map.root, nullptr);
    }
}

TEST(NUtilMap, MaintainedHeightsEqualAFullRecomputation)
{
    std::mt19937 random(77);
    NUtilMap<int, int> map;
    for (int step = 0; step < 3000; ++step) {
        const int key = static_cast<int>(random() % 1000);
        if (random() % 3 == 0)
            map.remove(key);
        else
            map.insert(step, key);
    }
    // More than 100 entries make sure the tree is deep enough for the comparison to mean
    // something.
    ASSERT_GT(map.count, 100);
    std::vector<std::pair<int, int>> kept;
    for (NUtilMapIter<int, int> it(map); it.onEntry(); it.next())
        kept.emplace_back(it.current->leftHeight, it.current->rightHeight);
    // Recomputing from the root rewrites every node's heights from scratch. The structure does not
    // change, so the second walk visits the nodes in the same order and each pair can be compared
    // by index.
    map.root->HACK_calcheights();
    size_t i = 0;
    for (NUtilMapIter<int, int> it(map); it.onEntry(); it.next(), ++i) {
        EXPECT_EQ(kept[i].first, it.current->leftHeight);
        EXPECT_EQ(kept[i].second, it.current->rightHeight);
    }
}
