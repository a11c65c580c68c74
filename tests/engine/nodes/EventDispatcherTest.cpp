/*
 * Sends touches and keys through the event dispatcher and compares the order of the callbacks with
 * an expected log. The Touches fixture makes pads, nodes with a listener that claims a touch
 * beginning inside them, and fixed-priority listeners without a node; both write to the same log.
 * Most tests call the dispatcher directly, while those about frame order queue input in the
 * director and step it. Many act in the middle of a dispatch, removing, hiding or cancelling, so
 * the lifetime of nodes and listeners matters as much as the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/input/Event.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using Log = std::vector<std::string>;

// A fixture of rectangles that hit-test in world space and log what they receive.
class Touches : public EngineTest {
protected:
    // Plain pointers that own nothing. After the node is removed, neither may be used unless
    // something else keeps it alive.
    struct Pad {
        Node* node;
        EventListenerTouchOneByOne* listener;
    };

    // Static, so that the lambdas without captures in the removal cases can call it.
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // The rectangle is given in the parent's coordinates: its origin becomes the position and its
    // size the content size. The name has to be set before listen() is called, because listen()
    // copies it.
    Pad pad(Node* parent, const std::string& name, Rect rect, int z = 0, bool swallow = true) {
        auto* node = Node::create();
        node->setName(name);
        node->setPosition(rect.origin);
        node->setContentSize(rect.size);
        parent->addChild(node, z);
        return {node, listen(node, swallow)};
    }

    // Registers a listener that claims a touch when it begins inside the node's content rectangle,
    // tested in the node's own space. The name is copied into the callbacks, so the later ones can
    // log without touching the node.
    EventListenerTouchOneByOne* listen(Node* node, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        const std::string name = node->getName();
        l->onTouchBegan = [this, node, name](Touch* t, Event* e) {
            EXPECT_EQ(e->getCurrentTarget(), node);
            const Vec2 local = node->convertToNodeSpace(t->getLocation());
            const Size s = node->getContentSize();
            const bool hit = Rect(0, 0, s.width, s.height).contains(local);
            log.push_back(name + (hit ? " began" : " missed"));
            // Runs once everything needed has been read from the node. The hook may delete the
            // node and its listener, so after it just the local result is used.
            if (onBegan) onBegan(name);
            return hit;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // The claim is decided by the argument, not by the position of the touch. There is no node
    // behind such a listener, so the event's current target is null.
    EventListenerTouchOneByOne* fixed(const std::string& name, int priority, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event* e) {
            EXPECT_EQ(e->getCurrentTarget(), nullptr);
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    // Began and ended at the same point, so no move is sent in between.
    void tap(Vec2 p, int id = 0) {
        dispatcher()->dispatchTouch(TouchPhase::Began, id, p);
        dispatcher()->dispatchTouch(TouchPhase::Ended, id, p);
    }

    Log log;
    // Empty unless a test sets it. It is called from within a pad's began callback with the pad's
    // name, and lets a test change things in the middle of a dispatch.
    std::function<void(const std::string&)> onBegan;
};

}  // namespace

TEST_F(Touches, OverlappingPadsAreAskedFrontToBackAndSwallowStops) {
    struct Case {
        const char* name;
        bool frontSwallows;
        Vec2 point;
        Log expected;
    };
    // The back pad covers 0 to 100 and the front one 50 to 150. So (60, 60) hits both, (20, 20)
    // just the back one and (500, 500) neither. A touch that is let through is claimed by both
    // pads, and both get its end.
    const std::vector<Case> cases = {
        {"front claims and swallows", true, {60, 60}, {"front began", "front ended"}},
        {"front claims, lets through", false, {60, 60},
         {"front began", "back began", "front ended", "back ended"}},
        {"front missed, back claims", true, {20, 20}, {"front missed", "back began", "back ended"}},
        {"neither hit", true, {500, 500}, {"front missed", "back missed"}},
    };
    for (const Case& c : cases) {
        // A fresh layer for each case, so that removing it takes both pads and their listeners
        // away.
        auto* layer = Layer::create();
        scene->addChild(layer);
        pad(layer, "back", {0, 0, 100, 100}, 0);
        // Added first but drawn above: z-order, not insertion order, decides.
        auto front = pad(layer, "front", {50, 50, 100, 100}, 1, c.frontSwallows);
        front.node->setLocalZOrder(1);
        log.clear();
        tap(c.point);
        EXPECT_EQ(log, c.expected) << c.name;
        layer->removeFromParent();
    }
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);  // cleanup unregistered them all
}

TEST_F(Touches, EqualZLaterSiblingIsInFrontAndChildrenAboveComeBeforeTheirParent) {
    // None of the pads swallows, so each one hit claims the touch and the next is still asked.
    // That puts the full order in the log.
    auto parent = pad(scene, "parent", {0, 0, 200, 200}, 0, false);
    pad(parent.node, "below", {0, 0, 200, 200}, -1, false);
    pad(parent.node, "child1", {0, 0, 200, 200}, 0, false);
    pad(parent.node, "child2", {0, 0, 200, 200}, 0, false);
    pad(scene, "sibling", {0, 0, 200, 200}, 0, false);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    // This is the drawing order reversed. The child with z -1 is drawn before its parent and
    // therefore asked after it, while child2 is drawn over child1 and asked first.
    EXPECT_EQ(log, (Log{"sibling began", "child2 began", "child1 began", "parent began", "below began"}));
}

TEST_F(Touches, InvisibleNodesAndTheirDescendantsAndNodesOutsideTheSceneAreSkipped) {
    auto hidden = pad(scene, "hidden", {0, 0, 100, 100}, 0, false);
    pad(hidden.node, "inside", {0, 0, 100, 100}, 0, false);
    hidden.node->setVisible(false);
    // The reference keeps the node alive without a parent. Its rectangle contains the point
    // tapped, so being outside the scene is the reason it is skipped.
    RefPtr<Node> detached(Node::create());
    detached->setName("detached");
    detached->setContentSize({100, 100});
    listen(detached.get(), false);
    // Drawn behind the hidden pad, so that one would come first in the log if it were asked.
    pad(scene, "shown", {0, 0, 100, 100}, -5, false);
    tap({10, 10});
    EXPECT_EQ(log, (Log{"shown began", "shown ended"}));
    hidden.node->setVisible(true);
    log.clear();
    // Visible again, the hidden pad and its child are both asked, the child first. The detached
    // node still gets nothing.
    tap({10, 10});
    EXPECT_EQ(log, (Log{"inside began", "hidden began", "shown began", "inside ended", "hidden ended",
                        "shown ended"}));
}

TEST_F(Touches, OnlyClaimantsReceiveTheRestOfTheTouch) {
    pad(scene, "a", {0, 0, 100, 100}, 0, false);
    pad(scene, "b", {0, 0, 50, 50}, 1, false);
    auto* d = dispatcher();
    // The claimants are settled here, when the touch begins; later positions do not change who
    // receives it.
    d->dispatchTouch(TouchPhase::Began, 3, {80, 80});     // b misses, a claims
    d->dispatchTouch(TouchPhase::Moved, 3, {10, 10});     // now over b: still only a
    d->dispatchTouch(TouchPhase::Cancelled, 3, {10, 10});
    d->dispatchTouch(TouchPhase::Moved, 3, {10, 10});     // over: ignored
    EXPECT_EQ(log, (Log{"b missed", "a began", "a moved", "a cancelled"}));
    EXPECT_FALSE(d->isTouchActive(3));
}

TEST_F(Touches, TouchLocationsTrackStartAndPrevious) {
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Adds start, previous and current location for each move. The first move gives (1, 1),
        // (1, 1), (2, 3) and the second (1, 1), (2, 3), (4, 5); the start stays fixed while the
        // previous one follows.
        seen.insert(seen.end(), {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()});
    };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getLocation()); };
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    dispatcher()->dispatchTouch(TouchPhase::Began, 1, {1, 1});
    dispatcher()->dispatchTouch(TouchPhase::Moved, 1, {2, 3});
    dispatcher()->dispatchTouch(TouchPhase::Moved, 1, {4, 5});
    dispatcher()->dispatchTouch(TouchPhase::Ended, 1, {6, 6});
    EXPECT_EQ(seen, (std::vector<Vec2>{{1, 1}, {1, 1}, {2, 3}, {1, 1}, {2, 3}, {4, 5}, {6, 6}}));
}

TEST_F(Touches, FixedPrioritiesSurroundTheSceneGraph) {
    // Registered out of order, so the sequence below has to come from the priorities.
    fixed("plus2", 2, true, false);
    fixed("minus1", -1, true, false);
    fixed("plus1", 1, true, false);
    fixed("minus5", -5, false, false);
    pad(scene, "pad", {0, 0, 100, 100}, 0, false);
    tap({10, 10});
    // Negative priorities come before the scene graph and positive ones after it, each group in
    // ascending order. "minus5" declined the touch and so gets no end.
    EXPECT_EQ(log, (Log{"minus5 began", "minus1 began", "pad began", "plus1 began", "plus2 began",
                        "minus1 ended", "pad ended", "plus1 ended", "plus2 ended"}));
    log.clear();
    // First of all and swallowing, so no other listener is even asked.
    auto* swallower = fixed("minus9", -9, true, true);
    tap({10, 10});
    EXPECT_EQ(log, (Log{"minus9 began", "minus9 ended"}));
    log.clear();
    swallower->setEnabled(false);
    // From -9 to 5 the listener moves from the front of the order to behind "plus2", where nothing
    // is left for it to swallow.
    dispatcher()->setPriority(swallower, 5);
    swallower->setEnabled(true);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {500, 500});  // pad misses; the swallower is now last
    EXPECT_EQ(log, (Log{"minus5 began", "minus1 began", "pad missed", "plus1 began", "plus2 began", "minus9 began"}));
}

// A modal layer that claims every touch, given priority -300 as dialogs do:
// its own buttons drawn above it still come first, nothing beneath it gets a touch.
TEST_F(Touches, ModalLayerWithPriorityKeepsItsDrawingPlace) {
    pad(scene, "beneath", {0, 0, 1334, 750}, 0, true);
    auto* modal = Layer::create();
    modal->setName("modal");
    scene->addChild(modal, 100);
    auto* modalListener = listen(modal, true);
    // The number is stored and can be read back, but the listener keeps its place in the scene
    // graph. As a true fixed priority, -300 would put the modal layer before its own button and
    // swallow the touch first.
    dispatcher()->setPriority(modalListener, -300);
    EXPECT_EQ(modalListener->getFixedPriority(), -300);
    pad(modal, "ok", {600, 300, 100, 50}, 1, true);
    // Comes after the scene graph, so it would show in the log if either tap were let through.
    fixed("late", 1, true, false);
    // This point is inside the button, which covers x 600 to 700 and y 300 to 350. The second tap
    // misses it and falls to the modal layer.
    tap({650, 320});
    tap({10, 10});
    EXPECT_EQ(log, (Log{"ok began", "ok ended", "ok missed", "modal began", "modal ended"}));
}

TEST_F(Touches, DisabledListenerIsSkippedAlsoForTheRestOfItsTouch) {
    auto a = pad(scene, "a", {0, 0, 100, 100}, 0, false);
    a.listener->setEnabled(false);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    a.listener->setEnabled(true);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    // Switched off after it has claimed the touch: the end is withheld as well, so the log stops
    // at "a began".
    a.listener->setEnabled(false);
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, {10, 10});
    EXPECT_EQ(log, (Log{"a began"}));
}

TEST_F(Touches, ClaimantHiddenMidTouchStillGetsItsRelease) {
    auto a = pad(scene, "a", {0, 0, 100, 100});
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    // Visibility decides who is asked when a touch begins, not who gets the rest. Without the end,
    // a pressed button that is hidden would stay pressed.
    a.node->setVisible(false);
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, {10, 10});
    EXPECT_EQ(log, (Log{"a began", "a ended"}));
}

TEST_F(Touches, RemovalDuringBeganTakesEffectAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Pad&, Pad&, Pad&)> act;  // done in front's began
        Log expected;
    };
    // The front pad is asked first, so whatever it changes must already hold for the pads after it
    // in the same dispatch. None of the pads swallows: one missing from the log was dropped
    // because of the change, not because the touch was used up.
    const std::vector<Case> cases = {
        {"front removes middle's listener",
         [](Pad&, Pad& middle, Pad&) { dispatcher()->removeEventListener(middle.listener); },
         {"front began", "back began"}},
        {"front removes middle's node (deleted)",
         [](Pad&, Pad& middle, Pad&) { middle.node->removeFromParent(); },
         {"front began", "back began"}},
        {"front removes its own node (deleted in its callback)",
         [](Pad& front, Pad&, Pad&) { front.node->removeFromParent(); },
         {"front began", "middle began", "back began"}},
        {"front hides back", [](Pad&, Pad&, Pad& back) { back.node->setVisible(false); },
         {"front began", "middle began"}},
        {"front detaches middle without cleanup",
         [](Pad&, Pad& middle, Pad&) {
             // The retain keeps the node alive while it leaves its parent, and the autorelease
             // hands that reference to the pool. With no cleanup and no deletion, it is being
             // outside the scene that must keep the pad from being asked.
             middle.node->retain();
             middle.node->removeFromParentAndCleanup(false);
             middle.node->autorelease();
         },
         {"front began", "back began"}},
        {"front removes everything", [](Pad&, Pad&, Pad&) { Director::getInstance()->getRunningScene()->removeAllChildren(); },
         {"front began"}},
    };
    for (const Case& c : cases) {
        Pad back = pad(scene, "back", {0, 0, 100, 100}, 0, false);
        Pad middle = pad(scene, "middle", {0, 0, 100, 100}, 1, false);
        Pad front = pad(scene, "front", {0, 0, 100, 100}, 2, false);
        bool done = false;
        // Acts once for each case, as a second run could use pads that the first one deleted.
        onBegan = [&](const std::string& name) {
            if (name == "front" && !done) {
                done = true;
                c.act(front, middle, back);
            }
        };
        log.clear();
        dispatcher()->dispatchTouch(TouchPhase::Began, 0, {10, 10});
        EXPECT_EQ(log, c.expected) << c.name;
        // Ends the touch, so that id 0 is free for the next case. Left down, it would be cancelled
        // by the next began and add entries to that log.
        dispatcher()->dispatchTouch(TouchPhase::Cancelled, 0, {10, 10});
        // The hook refers to locals of this pass of the loop, so it must go before they do.
        onBegan = nullptr;
        scene->removeAllChildren();
        // Frees what the case left in the pool, such as the detached middle node, before new pads
        // are made.
        AutoreleasePool::drain();
    }
}

TEST_F(Touches, RemovalDuringMovedStopsTheRestOfTheTouch) {
    auto a = pad(scene, "a", {0, 0, 100, 100}, 0, false);
    auto b = pad(scene, "b", {0, 0, 100, 100}, 1, false);
    // Replaces the pad's own move callback. Pad b is in front and gets the move first; it removes
    // pad a, which has also claimed the touch, and then itself. Its own node goes last because
    // that may free the listener holding this lambda.
    b.listener->onTouchMoved = [&](Touch*, Event*) {
        log.push_back("b moved");
        a.node->removeFromParent();
        b.node->removeFromParent();
    };
    auto* d = dispatcher();
    d->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    d->dispatchTouch(TouchPhase::Moved, 0, {11, 11});
    d->dispatchTouch(TouchPhase::Ended, 0, {11, 11});
    // Pad a gets neither the move nor the end, and b gets no end, although both had claimed the
    // touch.
    EXPECT_EQ(log, (Log{"b began", "a began", "b moved"}));
    EXPECT_EQ(d->getListenerCount(), 0u);
}

TEST_F(Touches, ListenerRemovingItselfInItsOwnCallback) {
    auto* l = EventListenerTouchOneByOne::create();
    int ended = 0;
    l->onTouchBegan = [l](Touch*, Event*) {
        dispatcher()->removeEventListener(l);  // its last reference goes here
        // The claim comes from a listener no longer registered, so it must not count: the end of
        // the tap is not delivered.
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    // Releases the reference from create(), which leaves the dispatcher's as the last one. The
    // removal inside the callback then really drops it, and the dispatch has to keep the listener
    // alive until the callback returns.
    AutoreleasePool::drain();
    tap({1, 1});
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(Touches, CancelTouchEndsItForOneClaimant) {
    auto button = pad(scene, "button", {0, 0, 100, 100}, 1, false);
    auto list = pad(scene, "list", {0, 0, 500, 500}, 0, false);
    // A list taking a touch over from a button once the finger moves. The button is in front and
    // sees the first move before the list cancels it. At the second move it holds the touch no
    // more, so cancelling again does nothing.
    list.listener->onTouchMoved = [&](Touch* t, Event*) {
        log.push_back("list moved");
        dispatcher()->cancelTouch(button.listener, t->getId());
    };
    auto* d = dispatcher();
    d->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    d->dispatchTouch(TouchPhase::Moved, 0, {10, 40});
    d->dispatchTouch(TouchPhase::Moved, 0, {10, 80});
    d->dispatchTouch(TouchPhase::Ended, 0, {10, 80});
    EXPECT_EQ(log, (Log{"button began", "list began", "button moved", "list moved", "button cancelled",
                        "list moved", "list ended"}));
}

TEST_F(Touches, BeganAgainWhileDownCancelsTheOldTouch) {
    pad(scene, "a", {0, 0, 100, 100});
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    // The same id begins again without an end. The old touch is cancelled before the new one
    // starts, so each began the pad claimed is closed by exactly one cancelled or ended.
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {20, 20});
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, {20, 20});
    EXPECT_EQ(log, (Log{"a began", "a cancelled", "a began", "a ended"}));
}

TEST_F(Touches, StopPropagationEndsTheDispatch) {
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [](Touch*, Event* e) {
        e->stopPropagation();
        // Neither claims nor swallows, so stopping the event is the one thing that keeps the pad
        // behind it from being asked.
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(first, -1);
    pad(scene, "a", {0, 0, 100, 100});
    tap({10, 10});
    EXPECT_TRUE(log.empty());
}

TEST_F(Touches, QueuedInputIsDispatchedFirstInTheNextFrame) {
    // Logs its update, which marks in the log where the scheduled work of the frame begins.
    struct Watcher : Node {
        Log* log;
        void update(float) override { log->push_back("update"); }
    };
    auto* watcher = new Watcher();
    watcher->log = &log;
    watcher->autorelease();
    scene->addChild(watcher);
    watcher->scheduleUpdate();
    auto a = pad(scene, "a", {0, 0, 100, 100});
    a.listener->onTouchEnded = [&](Touch*, Event*) {
        log.push_back("a ended");
        // Lasts exactly one frame, so a single step of the action makes the whole move of 5 units.
        a.node->runAction(MoveBy::create(1.0f / 60, {5, 0}));
    };
    auto* director = Director::getInstance();
    director->queueTouch(TouchPhase::Began, 0, {10, 10});
    director->queueTouch(TouchPhase::Ended, 0, {10, 10});
    // Queueing just stores the input; no listener is called before the next step.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getQueuedInputCount(), 2u);
    step();
    EXPECT_EQ(log, (Log{"a began", "a ended", "update"}));
    EXPECT_EQ(a.node->getPositionX(), 0);  // the action started this frame steps next frame
    step();
    EXPECT_EQ(a.node->getPositionX(), 5);
}

TEST_F(Touches, BackKeyIsAReleaseOfBackForEveryKeyListenerInOrder) {
    auto* layer = Layer::create();
    scene->addChild(layer);
    auto* hidden = Node::create();
    scene->addChild(hidden);
    hidden->setVisible(false);
    // Registers a key listener on a node if one is given, otherwise with the fixed priority, which
    // is ignored in the first case. The name is copied because the callbacks outlive this call.
    auto keys = [&](const std::string& name, Node* node, int fixedPriority) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&, name](KeyCode key, Event*) {
            log.push_back(name + (key == KeyCode::Back ? " back" : " other"));
        };
        l->onKeyPressed = [&, name](KeyCode, Event*) { log.push_back(name + " pressed"); };
        if (node) {
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        } else {
            Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, fixedPriority);
        }
    };
    keys("scene", scene, 0);
    keys("layer", layer, 0);
    keys("hidden", hidden, 0);
    keys("fixed", nullptr, 1);
    Director::getInstance()->queueBackKey();
    step();
    // There is no "pressed" entry, as the back key arrives as a release alone. Keys are not
    // claimed, so each listener in turn gets it: the layer before the scene it lies in, then the
    // fixed one. The hidden node is skipped.
    EXPECT_EQ(log, (Log{"layer back", "scene back", "fixed back"}));
}

TEST_F(Touches, RegisteringTwiceOrWithoutNodeIsRefused) {
    auto a = pad(scene, "a", {0, 0, 100, 100});
    // The listener already belongs to a node, so this call changes nothing and it keeps its scene
    // graph place.
    dispatcher()->addEventListenerWithFixedPriority(a.listener, 1);
    EXPECT_TRUE(a.listener->hasSceneGraphPriority());
    auto* orphan = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(orphan, nullptr);
    EXPECT_FALSE(orphan->isRegistered());
    // Just the pad's listener counts, once; neither refused call added an entry.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}
