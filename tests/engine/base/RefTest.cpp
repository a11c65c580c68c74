/*
 * Checks who owns a node at each moment, by reading its reference count and by counting
 * destructions through Probe. A created object starts with one reference that belongs to the
 * autorelease pool, and draining the pool gives that reference up. What survives is held by
 * retain, a RefPtr or a parent node, so the tests drain first and then look at those owners alone.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"

using namespace engine;

namespace {

// Counts destructions so tests can see exactly when an object dies.
class Probe : public Node {
public:
    static Probe* create(int* deaths) {
        auto* p = new Probe(deaths);
        p->autorelease();
        return p;
    }
    ~Probe() override { ++*deaths_; }

private:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    // Points at a counter in the test body, which must outlive the probe because the destructor
    // writes to it.
    int* deaths_;
};

}  // namespace

TEST(Ref, CreateIsOwnedByThePoolUntilDrained) {
    AutoreleasePool::drain();
    int deaths = 0;
    Probe* p = Probe::create(&deaths);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::contains(p));
    AutoreleasePool::drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::size(), 0u);
}

TEST(Ref, RetainedObjectSurvivesDrainAndDiesOnLastRelease) {
    int deaths = 0;
    Probe* p = Probe::create(&deaths);
    p->retain();
    AutoreleasePool::drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RefPtrRetainsCopiesMovesAndResetsToItself) {
    int deaths = 0;
    {
        RefPtr<Probe> a(Probe::create(&deaths));
        // The count goes from 2, the pool and a, down to 1, so the numbers below come from the
        // RefPtrs alone.
        AutoreleasePool::drain();
        ASSERT_EQ(deaths, 0);
        RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // The move hands over b's reference, so the count stays at 2 for a and c.
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(c->getReferenceCount(), 2u);
        c.reset(c.get());  // must not delete on the way
        EXPECT_EQ(c->getReferenceCount(), 2u);
        c = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, ParentOwnsChildrenAndReleasesThemWhenRemovedOrDestroyed) {
    int deaths = 0;
    RefPtr<Node> parent(Node::create());
    Probe* kept = Probe::create(&deaths);
    Probe* removed = Probe::create(&deaths);
    parent->addChild(kept);
    parent->addChild(removed);
    AutoreleasePool::drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(kept->getParent(), parent.get());
    parent->removeChild(removed);
    // With the pool drained the parent held the only reference, so removal destroys the node at
    // once and the removed pointer must not be used again.
    EXPECT_EQ(deaths, 1);
    parent.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, AddingANodeWithAParentOrAnAncestorIsRefused) {
    RefPtr<Node> a(Node::create()), b(Node::create());
    Node* child = Node::create();
    a->addChild(child);
    // Refused because a is already the parent; the child has to be removed from it first.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    child->addChild(a.get());  // a cycle would leak and loop
    EXPECT_EQ(child->getChildrenCount(), 0u);
    child->addChild(child);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    AutoreleasePool::drain();
}
