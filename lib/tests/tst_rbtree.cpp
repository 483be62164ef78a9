// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "rbtree.h"

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// An item ordered by key only; serial tells equal items apart, alive counts
// the items in existence so that ownership can be checked.
struct Item : TRBTreeData
{
    Item(int k, int s = 0) : key(k), serial(s) { ++alive; }
    ~Item() override { --alive; }
    int32_t Compare(const TRBTreeData *other) const override
    {
        const int o = static_cast<const Item *>(other)->key;
        return key < o ? -1 : (key > o ? 1 : 0);
    }
    int key;
    int serial;
    static int alive;
};
int Item::alive = 0;

using Entry = std::pair<int, int>;   // key, serial

std::vector<Entry> forwardWalk(TRBTree &tree)
{
    std::vector<Entry> out;
    tree.Find(nullptr);   // no current node: Next starts at the first item
    while (auto *d = static_cast<Item *>(tree.Next()))
        out.emplace_back(d->key, d->serial);
    return out;
}

std::vector<Entry> backwardWalk(TRBTree &tree)
{
    std::vector<Entry> out;
    tree.Find(nullptr);
    while (auto *d = static_cast<Item *>(tree.Prev()))
        out.emplace_back(d->key, d->serial);
    return out;
}

}

class TestRBTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { Item::alive = 0; }

    // Random adds and removes against std::multimap, which also keeps equal
    // keys in insertion order (insertion at the upper bound), and erases the
    // first of equal keys as Remove does.
    void randomAgainstOracle_data()
    {
        QTest::addColumn<bool>("duplicates");
        QTest::addColumn<int>("keyRange");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("duplicates, many equal keys") << true << 40 << 4711u;
        QTest::newRow("duplicates, wide keys") << true << 100000 << 1234u;
        QTest::newRow("unique, many refused adds") << false << 60 << 99u;
        QTest::newRow("unique, wide keys") << false << 100000 << 2024u;
    }
    void randomAgainstOracle()
    {
        QFETCH(bool, duplicates);
        QFETCH(int, keyRange);
        QFETCH(unsigned, seed);

        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> keyDist(0, keyRange - 1);
        std::uniform_int_distribution<int> opDist(0, 99);
        std::multimap<int, int> oracle;
        {
            TRBTree tree(duplicates);
            int serial = 0;
            for (int step = 0; step < 6000; ++step) {
                const int key = keyDist(rng);
                // Grow in the first half, shrink in the second.
                const bool add = opDist(rng) < (step < 3000 ? 65 : 35);
                if (add) {
                    auto *item = new Item(key, ++serial);
                    const bool expectStored = duplicates || oracle.count(key) == 0;
                    QCOMPARE(tree.Add(item, true), expectStored);
                    if (expectStored) {
                        oracle.emplace(key, serial);
                        QCOMPARE(tree.Current(), item);
                    } else {
                        delete item;   // refused: still the caller's
                    }
                } else {
                    Item probe(key);
                    const auto found = oracle.find(key);
                    QCOMPARE(tree.Remove(&probe), found != oracle.end());
                    if (found != oracle.end())
                        oracle.erase(oracle.lower_bound(key));
                    QVERIFY(tree.Current() == nullptr);
                }
                QVERIFY2(tree.IsValid(), qPrintable(QStringLiteral("step %1").arg(step)));
                QCOMPARE(tree.Count(), int(oracle.size()));
                // Exactly the items the tree owns exist (probes are gone).
                QCOMPARE(Item::alive, int(oracle.size()));

                if (step % 200 == 0 || step == 5999) {
                    const std::vector<Entry> expected(oracle.begin(), oracle.end());
                    QCOMPARE(forwardWalk(tree), expected);
                    const std::vector<Entry> reversed(expected.rbegin(), expected.rend());
                    QCOMPARE(backwardWalk(tree), reversed);
                    // A red-black tree's height is at most 2 log2(n + 1).
                    QVERIFY(tree.Height() <= 2 * std::log2(double(tree.Count()) + 1) + 1e-9);
                    // Find answers the first of the equal items.
                    for (int k = 0; k < 20; ++k) {
                        const int probeKey = keyDist(rng);
                        Item probe(probeKey);
                        auto *found = static_cast<Item *>(tree.Find(&probe));
                        const auto first = oracle.lower_bound(probeKey);
                        if (first == oracle.end() || first->first != probeKey) {
                            QVERIFY(found == nullptr);
                            QVERIFY(tree.Current() == nullptr);
                        } else {
                            QVERIFY(found != nullptr);
                            QCOMPARE(found->serial, first->second);
                        }
                    }
                }
            }
            QVERIFY(Item::alive > 0);
        }
        // The destructor destroys what the tree owned.
        QCOMPARE(Item::alive, 0);
    }

    void findReturnsFirstOfEqualItemsAndWalksOn()
    {
        TRBTree tree(true);
        // Added out of order; the three 5s keep their order of adding.
        const int keys[] = {5, 9, 5, 1, 7, 5, 3};
        for (int i = 0; i < 7; ++i)
            QVERIFY(tree.Add(new Item(keys[i], i), true));
        Item probe(5);
        auto *first = static_cast<Item *>(tree.Find(&probe));
        QVERIFY(first);
        QCOMPARE(first->serial, 0);
        // Next and Prev step from the found item.
        QCOMPARE(static_cast<Item *>(tree.Next())->serial, 2);
        QCOMPARE(static_cast<Item *>(tree.Next())->serial, 5);
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 7);
        QCOMPARE(static_cast<Item *>(tree.Prev())->serial, 5);
        // Remove takes the first of the equal items.
        QVERIFY(tree.Remove(&probe));
        QCOMPARE(static_cast<Item *>(tree.Find(&probe))->serial, 2);
        QCOMPARE(tree.Count(), 6);
    }

    void refusedDuplicateStaysWithCaller()
    {
        TRBTree tree(false);
        auto *stored = new Item(4, 1);
        QVERIFY(tree.Add(stored, true));
        QVERIFY(tree.Add(new Item(8, 2), true));
        Item duplicate(4, 3);
        QVERIFY(!tree.Add(&duplicate, true));
        QCOMPARE(tree.Count(), 2);
        QCOMPARE(tree.Current(), stored);
        Item probe(4);
        QCOMPARE(static_cast<Item *>(tree.Find(&probe))->serial, 1);
        // `duplicate` is destroyed by this scope; a double delete would show
        // up as a crash or as a wrong count here.
        QCOMPARE(Item::alive, 4);
    }

    void walkingWithoutCurrentAndPastTheEnds()
    {
        TRBTree tree(false);
        QVERIFY(tree.Next() == nullptr);
        QVERIFY(tree.Prev() == nullptr);
        Item probe(1);
        QVERIFY(tree.Find(&probe) == nullptr);
        QVERIFY(!tree.Remove(&probe));

        for (int k : {20, 10, 30})
            tree.Add(new Item(k), true);
        Item missing(15);
        QVERIFY(tree.Find(&missing) == nullptr);   // no current node now
        QCOMPARE(static_cast<Item *>(tree.Prev())->key, 30);
        tree.Find(&missing);
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 10);
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 20);
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 30);
        QVERIFY(tree.Next() == nullptr);
        // Past the end there is no current node: the walk starts again.
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 10);
        QVERIFY(tree.Prev() == nullptr);
        QCOMPARE(static_cast<Item *>(tree.Prev())->key, 30);

        // After a removal there is no current node either.
        Item twenty(20);
        tree.Find(&twenty);
        QVERIFY(tree.Remove(&twenty));
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 10);
        QCOMPARE(static_cast<Item *>(tree.Next())->key, 30);
    }

    void freeAllDestroysOnlyOwnedItems()
    {
        Item kept1(2), kept2(6);
        TRBTree tree(true);
        tree.Add(&kept1, false);
        tree.Add(new Item(4), true);
        tree.Add(&kept2, false);
        tree.Add(new Item(4), true);
        QCOMPARE(Item::alive, 4);
        tree.FreeAll();
        QCOMPARE(Item::alive, 2);
        QCOMPARE(tree.Count(), 0);
        QVERIFY(tree.Current() == nullptr);
        QVERIFY(tree.Next() == nullptr);
        QVERIFY(tree.IsValid());
        // The emptied tree is usable again, and Remove of a not-owned item
        // leaves the item alone.
        QVERIFY(tree.Add(&kept1, false));
        QVERIFY(tree.Remove(&kept1));
        QCOMPARE(Item::alive, 2);
        QCOMPARE(kept1.key, 2);
    }
};

QTEST_GUILESS_MAIN(TestRBTree)
#include "tst_rbtree.moc"
