// The kept walk of one event down a tree against handleEventRecursive: the
// same handlers in the same order, also when handlers change the tree or
// the handlers while the event goes down, and after changes between sends.
#include "KyEntityEventWalk.h"
#include "KyHash.h"
#include "KyParams.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
constexpr uint32_t kEventWalkPing = hashFnv32("Ping");

// What a handler may do once, the first time it runs: `self` is the entity
// whose handler runs, `root` the tree's root, `resend` sends the event again
// the way the tree is being walked.
using EventWalkAction = std::function<void(KyEntity& self, KyEntity& root, const std::function<void()>& resend)>;

struct EventWalkTree {
    KyEntity* root = nullptr;
    std::vector<std::string> log;
    std::function<void()> resend;
};

KyEntity* eventWalkEntity(bool container, const char* name) {
    KyEntity* e = container ? static_cast<KyEntity*>(new KyTestContainer()) : new KyTestLeaf();
    e->setName(name);
    return e;
}

void eventWalkLogPings(EventWalkTree& tree, KyEntity& e, const std::string& actor, const EventWalkAction& action) {
    auto fired = std::make_shared<bool>(false);
    KyEntity* self = &e;
    e.getEventMap().registerHandler(kEventWalkPing, [&tree, self, actor, action, fired](const KyParams&) {
        tree.log.push_back(self->getName());
        if (self->getName() == actor && action && !*fired) {
            *fired = true;
            action(*self, *tree.root, tree.resend);
        }
    });
}

// R { A { A1, A2 }, B, C { C1 } }: all but B log "Ping"; `actor` also runs
// `action` on its first call.
void buildEventWalkTree(EventWalkTree& tree, const std::string& actor, const EventWalkAction& action) {
    tree.root = eventWalkEntity(true, "R");
    KyEntity* a = eventWalkEntity(true, "A");
    KyEntity* c = eventWalkEntity(true, "C");
    tree.root->addChild(a);
    tree.root->addChild(eventWalkEntity(false, "B"));
    tree.root->addChild(c);
    a->addChild(eventWalkEntity(false, "A1"));
    a->addChild(eventWalkEntity(false, "A2"));
    c->addChild(eventWalkEntity(false, "C1"));
    for (KyEntity* e : {tree.root, a, c, a->getChildren()[0], a->getChildren()[1], c->getChildren()[0]})
        eventWalkLogPings(tree, *e, actor, action);
}

KyEntity* eventWalkFind(KyEntity& root, const char* path) { return root.findEntity(std::string("R/") + path); }

struct EventWalkCase {
    const char* name;
    const char* actor;
    // Whether the action changes a tree or a handler.
    bool changes;
    EventWalkAction action;
};

const std::vector<EventWalkCase>& eventWalkCases() {
    static const std::vector<EventWalkCase> cases = {
        {"nothing changes", "A", false, nullptr},
        {"a child added to the entity whose handler runs", "A1", true,
         [](KyEntity& self, KyEntity&, const std::function<void()>&) {
             self.addChild(eventWalkEntity(false, "A1x"));
         }},
        {"a later sibling added", "A", true,
         [](KyEntity&, KyEntity& root, const std::function<void()>&) { root.addChild(eventWalkEntity(false, "D")); }},
        {"a later entity destroyed", "A1", true,
         [](KyEntity&, KyEntity& root, const std::function<void()>&) { eventWalkFind(root, "C/C1")->removeRef(); }},
        {"an earlier sibling destroyed", "A2", true,
         [](KyEntity&, KyEntity& root, const std::function<void()>&) { eventWalkFind(root, "A/A1")->removeRef(); }},
        {"a handler given to a later entity", "A", true,
         [](KyEntity&, KyEntity& root, const std::function<void()>&) {
             KyEntity* b = eventWalkFind(root, "B");
             b->getEventMap().registerHandler(kEventWalkPing, [b](const KyParams&) { b->setName("B-pinged"); });
         }},
        {"the event sent again from a handler", "A2", false,
         [](KyEntity&, KyEntity&, const std::function<void()>& resend) { resend(); }},
    };
    return cases;
}

TEST(KyEntityEventWalk, SendsLikeTheRecursiveWalkWhileHandlersChangeTheTree) {
    for (const EventWalkCase& c : eventWalkCases()) {
        SCOPED_TRACE(c.name);
        KyParams params;
        EventWalkTree expected;
        buildEventWalkTree(expected, c.actor, c.action);
        expected.resend = [&] { expected.root->handleEventRecursive(kEventWalkPing, params); };

        EventWalkTree walked;
        buildEventWalkTree(walked, c.actor, c.action);
        KyEntityEventWalk walk(kEventWalkPing);
        walked.resend = [&] { walk.send(*walked.root, params); };

        // The send in which the handler acts, then one over the changed tree.
        for (int send = 0; send < 2; ++send) {
            expected.log.clear();
            walked.log.clear();
            expected.root->handleEventRecursive(kEventWalkPing, params);
            walk.send(*walked.root, params);
            EXPECT_EQ(walked.log, expected.log) << "send " << send;
        }
        EXPECT_EQ(eventWalkFind(*walked.root, "B-pinged") != nullptr,
                  eventWalkFind(*expected.root, "B-pinged") != nullptr);
        // The list is made once and again only after a change.
        EXPECT_EQ(walk.getBuildCount(), c.changes ? 2u : 1u);
        expected.root->removeRef();
        walked.root->removeRef();
    }
}

TEST(KyEntityEventWalk, FollowsChangesMadeBetweenSends) {
    KyParams params;
    EventWalkTree tree;
    buildEventWalkTree(tree, "", nullptr);
    KyEntityEventWalk walk(kEventWalkPing);
    const auto sendBoth = [&] {
        tree.log.clear();
        tree.root->handleEventRecursive(kEventWalkPing, params);
        const std::vector<std::string> expected = tree.log;
        tree.log.clear();
        walk.send(*tree.root, params);
        return tree.log == expected ? testing::AssertionSuccess()
                                    : testing::AssertionFailure() << testing::PrintToString(tree.log);
    };
    EXPECT_TRUE(sendBoth());
    EXPECT_EQ(tree.log, (std::vector<std::string>{"R", "A", "A1", "A2", "C", "C1"}));

    KyEntity* b = eventWalkFind(*tree.root, "B");
    eventWalkLogPings(tree, *b, "", nullptr);
    EXPECT_TRUE(sendBoth());
    EXPECT_EQ(tree.log.size(), 7u);

    // A replaced handler, an added grandchild, a destroyed subtree.
    b->getEventMap().registerHandler(kEventWalkPing, [&tree](const KyParams&) { tree.log.push_back("B2"); });
    eventWalkFind(*tree.root, "C")->addChild(eventWalkEntity(false, "C0"));
    eventWalkLogPings(tree, *eventWalkFind(*tree.root, "C/C0"), "", nullptr);
    EXPECT_TRUE(sendBoth());
    // Containers come before leaves.
    EXPECT_EQ(tree.log, (std::vector<std::string>{"R", "A", "A1", "A2", "C", "C0", "C1", "B2"}));
    eventWalkFind(*tree.root, "A")->removeRef();
    EXPECT_TRUE(sendBoth());
    EXPECT_EQ(tree.log, (std::vector<std::string>{"R", "C", "C0", "C1", "B2"}));

    // Another root gets its own list.
    EventWalkTree other;
    buildEventWalkTree(other, "", nullptr);
    walk.send(*other.root, params);
    EXPECT_EQ(other.log, (std::vector<std::string>{"R", "A", "A1", "A2", "C", "C1"}));
    other.root->removeRef();
    tree.root->removeRef();
}
}  // namespace
