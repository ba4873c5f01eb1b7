// Event dispatch on the display tree: snapshots, bubbling, stage membership, broadcasts.
#include <gtest/gtest.h>

#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Stage.hpp"

using namespace rt;

namespace {

// Checks event delivery while listeners remove, add or destroy the very things being dispatched
// to. Most tests record calls in a log and compare it whole, so both the order and the absence of
// extra calls count. Tree gives them a chain of stage, outer, inner and leaf; it holds its own
// pointer to each node, so a node taken from its parent lives on until that pointer is reset too.
struct Tree {
    StagePtr stage = make<Stage>();
    ContainerPtr outer = make<Container>();
    ContainerPtr inner = make<Container>();
    BitmapPtr leaf = make<Bitmap>(Picture::create(10, 10, true, 0xFFFFFFFF));
    Tree() {
        outer->setName("outer");
        inner->setName("inner");
        stage->addChild(outer);
        outer->addChild(inner);
        inner->addChild(leaf);
    }
};

}  // namespace

TEST(CoreEvents, ListenerRemovedDuringDispatchDoesNotRunButOneAddedWaits) {
    EventDispatcher d;
    std::vector<std::string> log;
    // Declared ahead of the first listener, which captures it by reference, and filled in only
    // when the second listener is registered.
    Connection second;
    d.on("ping", [&](Event&) {
        log.push_back("first");
        // Removal counts at once, even for a listener whose turn was still to come in this
        // dispatch; the one added on the next line must wait for another dispatch.
        second.remove();
        d.on("ping", [&](Event&) { log.push_back("late"); });
    });
    second = d.on("ping", [&](Event&) { log.push_back("second"); });
    Event e("ping");
    d.dispatch(e);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(second.connected());
    log.clear();
    Event e2("ping");
    // The first listener adds another "late" here, but that one waits as well, so the log holds
    // "late" once, not twice.
    d.dispatch(e2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(CoreEvents, ListenerMayRemoveItselfAndConnectionOutlivesDispatcher) {
    Connection c;
    int runs = 0;
    {
        auto d = std::make_unique<EventDispatcher>();
        c = d->on("x", [&](Event&) {
            ++runs;
            // The listener drops itself while running, so the second dispatch finds nobody and
            // runs stays at 1.
            c.remove();
        });
        Event e("x");
        d->dispatch(e);
        d->dispatch(e);
        EXPECT_FALSE(d->hasListener("x"));
        // Registers again so that the connection is live when the dispatcher dies at the end of
        // the block.
        c = d->on("x", [](Event&) {});
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c.connected());
    c.remove();  // after the dispatcher died: harmless
}

TEST(CoreEvents, ObjectRemovedAndReleasedDuringItsOwnDispatchStaysAliveUntilDone) {
    Tree t;
    // A weak pointer watches the leaf without keeping it alive, which lets the last line prove
    // that it was freed.
    std::weak_ptr<Bitmap> weak = t.leaf;
    std::vector<std::string> log;
    t.leaf->on(events::CLICK, [&](Event& e) {
        t.inner->removeChild(*t.leaf);
        t.leaf.reset();  // the last owner lets go while the object is dispatched to
        log.push_back("leaf");
        EXPECT_NE(e.currentTarget(), nullptr);
    });
    // Runs after the leaf has left its parent and must still be called: losing the parent does not
    // end the delivery.
    t.leaf->on(events::CLICK, [&](Event&) { log.push_back("leaf2"); });
    t.outer->on(events::CLICK, [&](Event&) { log.push_back("outer"); });
    PointerEvent e(events::CLICK, 1, 1, false);
    weak.lock()->dispatch(e);
    // The walk was fixed at the start: the former parents still hear the bubble.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "leaf2", "outer"}));
    EXPECT_TRUE(weak.expired());
}

TEST(CoreEvents, StackObjectDestroyedByItsListenerStopsSafely) {
    // A unique_ptr leaves dispatch no shared ownership with which to prolong the object's life.
    // The first listener destroys the container together with its listener list, so dispatch has
    // to notice and stop before the second.
    auto holder = std::make_unique<Container>();
    int after = 0;
    holder->on("boom", [&](Event&) { holder.reset(); });
    holder->on("boom", [&](Event&) { ++after; });
    Event e("boom");
    holder->dispatch(e);
    EXPECT_EQ(after, 0);
}

TEST(CoreEvents, BubblingRunsTargetFirstThenEachParentAndStops) {
    Tree t;
    std::vector<std::string> log;
    auto rec = [&](const std::string& who) {
        // The name is captured by value because the returned listener outlives the parameter. The
        // target test shows that target() stays the leaf at each parent, not the object being
        // visited.
        return [&, who](Event& e) {
            log.push_back(who + (e.target() == t.leaf.get() ? ":leaf" : ":?"));
        };
    };
    t.leaf->on(events::MOUSE_DOWN, rec("leaf"));
    t.inner->on(events::MOUSE_DOWN, rec("inner"));
    t.outer->on(events::MOUSE_DOWN, rec("outer"));
    t.stage->on(events::MOUSE_DOWN, rec("stage"));
    PointerEvent e(events::MOUSE_DOWN, 0, 0, false);
    t.leaf->dispatch(e);
    EXPECT_EQ(log,
              (std::vector<std::string>{"leaf:leaf", "inner:leaf", "outer:leaf", "stage:leaf"}));

    log.clear();
    // Added after the recording listener on the same object, so "inner" is still logged; what
    // stops is the walk to outer and stage.
    t.inner->on(events::MOUSE_DOWN, [](Event& e) { e.stopPropagation(); });
    PointerEvent e2(events::MOUSE_DOWN, 0, 0, false);
    t.leaf->dispatch(e2);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:leaf", "inner:leaf"}));

    // A non-bubbling event stays on its target.
    log.clear();
    t.outer->on("custom", [&](Event&) { log.push_back("outer"); });
    Event plain("custom");
    // Sent from inner while only outer listens, so an empty log means that a plain Event did not
    // climb.
    t.inner->dispatch(plain);
    EXPECT_TRUE(log.empty());
}

TEST(CoreEvents, StageMembershipEventsReachTheWholeSubtreeOnlyOnChange) {
    Tree t;
    std::vector<std::string> log;
    for (auto* o :
         std::initializer_list<DisplayObject*>{t.outer.get(), t.inner.get(), t.leaf.get()}) {
        // Names are read when the event arrives, so the leaf's name, set after this loop, still
        // shows up in the log.
        o->on(events::ADDED_TO_STAGE, [&log, o](Event&) { log.push_back("+" + o->name()); });
        o->on(events::REMOVED_FROM_STAGE, [&log, o](Event& e) {
            log.push_back("-" + o->name());
            EXPECT_TRUE(
                static_cast<DisplayObject*>(e.target())->onStage());  // told before it leaves
        });
    }
    t.leaf->setName("leaf");
    t.stage->removeChild(*t.outer);
    // Parents are told before their children, and the whole subtree hears of it though only outer
    // was removed.
    EXPECT_EQ(log, (std::vector<std::string>{"-outer", "-inner", "-leaf"}));
    EXPECT_FALSE(t.leaf->onStage());

    log.clear();
    auto other = make<Container>();
    other->addChild(t.inner);  // off stage to off stage: nothing
    EXPECT_TRUE(log.empty());
    t.stage->addChild(other);
    // The new parent has no listener, so only the two nodes it carries appear.
    EXPECT_EQ(log, (std::vector<std::string>{"+inner", "+leaf"}));

    log.clear();
    // Outer lost inner to the other container above, so it arrives empty and logs only itself.
    t.stage->addChild(t.outer);
    t.outer->addChild(t.inner);  // moved between two parents on the stage: no change
    EXPECT_EQ(log, std::vector<std::string>{"+outer"});
    // Adding a child to a new parent takes it out of the old one, with no removal needed first.
    EXPECT_EQ(other->numChildren(), 0);
    EXPECT_EQ(t.inner->parent(), t.outer.get());

    // A widget that removes itself when it leaves is told once.
    log.clear();
    // This removal starts while the outer one is still announcing. It must not announce again, or
    // "-inner" and "-leaf" would be logged twice.
    t.inner->on(events::REMOVED_FROM_STAGE, [&](Event&) { t.outer->removeChild(*t.inner); });
    t.outer->removeChild(*t.inner);
    EXPECT_EQ(log, (std::vector<std::string>{"-inner", "-leaf"}));
    EXPECT_EQ(t.inner->parent(), nullptr);
}

TEST(CoreEvents, ObjectsThatOutliveTheirStageAreAnnouncedOnTheNextOne) {
    // A stage goes with its runtime; parts of the tree kept elsewhere must hear addedToStage
    // again when a new stage takes them.
    Tree t;
    int added = 0;
    t.inner->on(events::ADDED_TO_STAGE, [&](Event&) { ++added; });
    t.leaf->on(events::ADDED_TO_STAGE, [&](Event&) { ++added; });
    // Only the stage dies here, since Tree still owns the other nodes. Their link to it must be
    // cleared, or they would keep a dangling parent and seem to be on stage already.
    t.stage.reset();
    EXPECT_EQ(t.outer->parent(), nullptr);
    EXPECT_FALSE(t.leaf->onStage());
    auto next = make<Stage>();
    next->addChild(t.outer);
    // One call each for inner and leaf; the listeners were attached after the first stage took
    // them, so that arrival is not counted.
    EXPECT_EQ(added, 2);
}

TEST(CoreEvents, BroadcastsReachListenersOnOrOffStageUntilTheyStop) {
    Tree t;
    // Never added to a stage, yet it must hear the broadcast: these events go to listeners
    // directly, not down the tree.
    auto offStage = make<Container>();
    int onCount = 0, offCount = 0;
    auto c1 = t.leaf->on(events::DEACTIVATE, [&](Event&) { ++onCount; });
    offStage->on(events::DEACTIVATE, [&](Event&) { ++offCount; });
    t.stage->focusLost();
    EXPECT_EQ(onCount, 1);
    EXPECT_EQ(offCount, 1);
    c1.remove();
    offStage.reset();  // a destroyed listener is forgotten
    // One listener has been disconnected and the other destroyed with its only owner, so this
    // round must change no count and touch no freed object.
    t.stage->focusLost();
    EXPECT_EQ(onCount, 1);
    int activated = 0;
    t.outer->on(events::ACTIVATE, [&](Event&) { ++activated; });
    t.stage->focusGained();
    EXPECT_EQ(activated, 1);
}

TEST(CoreEvents, ChildrenStackInOrderOfAddingAndAtAnIndex) {
    Container c;
    auto a = make<Container>(), b = make<Container>(), d = make<Container>();
    c.addChild(a);
    c.addChild(b);
    // Inserting at 0 shifts the rest up: a, b becomes d, a, b, which puts b at index 2.
    c.addChildAt(d, 0);
    EXPECT_EQ(c.getChildAt(0), d);
    EXPECT_EQ(c.getChildIndex(*b), 2);
    c.addChild(d);  // re-adding moves it to the top
    EXPECT_EQ(c.getChildAt(2), d);
    // An index past the end gives null instead of throwing.
    EXPECT_EQ(c.getChildAt(3), nullptr);
    c.setChildIndex(*d, 0);
    EXPECT_EQ(c.getChildIndex(*d), 0);
    Container stranger;
    EXPECT_EQ(c.removeChild(stranger), nullptr);
    // a is already inside c, so taking c as a child would close a loop; the call must throw. The
    // empty deleter lets a stack object be passed as a shared_ptr without being deleted.
    EXPECT_THROW(a->addChild(std::shared_ptr<Container>(&c, [](Container*) {})),
                 std::invalid_argument);
    // The refused call left the order at d, a, b, so index 0 is still d.
    EXPECT_EQ(c.removeChildAt(0), d);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_TRUE(c.contains(*a));
    c.removeChildren();
    EXPECT_EQ(c.numChildren(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(CoreEvents, KeyDownReportsSuppressedDefault) {
    Stage stage;
    // keyDown returns whether a listener prevented the default, so with no listeners it is false.
    // Later only BACK is prevented, and MENU stays false although the same listener hears it.
    EXPECT_FALSE(stage.keyDown(keys::BACK));
    stage.on<KeyEvent>(events::KEY_DOWN, [](KeyEvent& k) {
        if (k.keyCode == keys::BACK) k.preventDefault();
    });
    EXPECT_TRUE(stage.keyDown(keys::BACK));
    EXPECT_FALSE(stage.keyDown(keys::MENU));
}
