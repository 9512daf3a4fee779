// The component: effect groups by asset name, lookup by path, creating and
// releasing system instances, and the statistics page.
#include "KyGfxDrawParams.h"
#include "KyPfxGroup.h"
#include "KyPfxSystem.h"
#include "KyPfxTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// "Boat/Spray" has one pattern with one process, which the pool counts below rely on. "Shared"
// also exists in the other group with a different duration, so the duration tells which asset a
// path was resolved in.
const char* const kPfxGroupA = R"({"Type": "KyPfxGroup", "BaseType": "group", "ChildNodes": {
  "Boat": {"Type": "KyPfxGroup", "BaseType": "group", "ChildNodes": {
    "Spray": {"Type": "KyPfxSystem", "BaseType": "system", "Properties": {"Duration": 1},
      "ChildNodes": {"Quads": {"Type": "KyPfxTestPattern", "BaseType": "pattern",
        "ChildNodes": {"Emit": {"Type": "KyPfxTestEmit", "BaseType": "process"}}}}}}},
  "Shared": {"Type": "KyPfxSystem", "BaseType": "system", "Properties": {"Duration": 1}}}})";
// "OnlyB" has no patterns, so an instance of it takes a system slot but no pattern, process or
// particle.
const char* const kPfxGroupB = R"({"Type": "KyPfxGroup", "BaseType": "group", "ChildNodes": {
  "Shared": {"Type": "KyPfxSystem", "BaseType": "system", "Properties": {"Duration": 2}},
  "OnlyB": {"Type": "KyPfxSystem", "BaseType": "system"}}})";

}  // namespace

class KyPfxComponentTest : public KyPfxTestFixture {};

TEST_F(KyPfxComponentTest, AGroupNameIsAddedOnceAndTheOldGroupStays) {
    EXPECT_TRUE(addGroup("Generic", kPfxGroupA));
    KyPfxGroup* first = m_pfx->findEffectGroup("Generic");
    ASSERT_NE(first, nullptr);
    // The asset name is the key the component files the group under; the root node itself stays
    // unnamed.
    EXPECT_TRUE(first->getName().empty());
    EXPECT_FALSE(addGroup("Generic", kPfxGroupB));
    EXPECT_EQ(m_pfx->findEffectGroup("Generic"), first);
    // The refused group is not merged into the old one either.
    EXPECT_EQ(m_pfx->findNode("Generic", "OnlyB"), nullptr);
    m_pfx->removeEffectGroup("Generic");
    EXPECT_EQ(m_pfx->findEffectGroup("Generic"), nullptr);
    m_pfx->removeEffectGroup("Generic");  // absent: nothing
    EXPECT_TRUE(addGroup("Generic", kPfxGroupB));
}

TEST_F(KyPfxComponentTest, OnlyAPathToASystemGivesAnInstance) {
    ASSERT_TRUE(addGroup("A", kPfxGroupA));
    // A path is made only when it ends at a system. Case counts, and the asset name must be left
    // out because the search already starts inside each group.
    const struct {
        const char* path;
        bool made;
    } cases[] = {
        {"", false},
        {"/", false},                     // no parts: the group itself
        {"Boat", false},                  // a group
        {"Boat/Spray/Quads", false},      // a pattern
        {"Boat/Spray/Quads/Emit", false}, // a process
        {"Boat/Missing", false},
        {"A/Boat/Spray", false},          // the asset name is not part of a path
        {"Boat/Spray", true},
        {"//Boat///Spray/", true},        // empty parts are skipped
        {"boat/spray", false},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* instance = m_pfx->createSystemInstance(c.path);
        EXPECT_EQ(instance != nullptr, c.made) << '"' << c.path << '"';
        if (!instance) continue;
        EXPECT_EQ(instance->getState(), KyPfxSystemInstance::kIdle);
        // These counts hold because each instance is released before the next path is tried.
        EXPECT_EQ(instance->getPatternInstances().getCount(), 1);
        EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kProcesses), 1);
        m_pfx->releaseSystemInstance(instance);
        // Releasing the system gives back the slots of its patterns and processes in the same
        // call.
        EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0);
        EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kPatterns), 0);
        EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kProcesses), 0);
    }
    EXPECT_EQ(m_pfx->createSystemInstance(nullptr), nullptr);
}

TEST_F(KyPfxComponentTest, APathInTwoAssetsIsTakenFromTheFirstByName) {
    // "Zeta" is added first, so a search in order of adding would find the duration 1 instead of
    // 2.
    ASSERT_TRUE(addGroup("Zeta", kPfxGroupA));
    ASSERT_TRUE(addGroup("Alpha", kPfxGroupB));
    KyPfxSystemInstance* shared = m_pfx->createSystemInstance("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_FLOAT_EQ(shared->getSystem()->getDuration(), 2.0f) << "\"Alpha\" sorts before \"Zeta\"";
    EXPECT_EQ(m_pfx->findNode("Zeta", "Shared"), m_pfx->findEffectGroup("Zeta")->findChild("Shared"));
    // A named asset limits the search to that group: an unknown name gives null even though other
    // groups have the path. The empty name used next searches the groups in name order.
    EXPECT_EQ(m_pfx->findNode("Missing", "Shared"), nullptr);
    EXPECT_NE(m_pfx->findNode("", "Boat/Spray"), nullptr) << "found in the second group when the first lacks it";
    m_pfx->releaseSystemInstance(shared);
}

// Paths are read through a 256-byte buffer: one longer than 255 characters
// gives null and is never copied past it.
TEST_F(KyPfxComponentTest, PathsLongerThan255CharactersGiveNull) {
    ASSERT_TRUE(addGroup("A", kPfxGroupA));
    const std::string base = "Boat/Spray";
    // Empty parts are skipped, so trailing slashes lengthen a path without changing its target: 10
    // characters plus 245 slashes make 255. One more slash would name the same node, yet it gives
    // null purely for its length.
    const std::string longest = base + std::string(KyPfx::kMaxPathLength - base.size(), '/');
    ASSERT_EQ(longest.size(), 255u);
    EXPECT_NE(m_pfx->findNode("A", longest.c_str()), nullptr);
    KyPfxSystemInstance* instance = m_pfx->createSystemInstance(longest.c_str());
    EXPECT_NE(instance, nullptr);
    m_pfx->releaseSystemInstance(instance);
    const std::string tooLong = longest + "/";
    EXPECT_EQ(m_pfx->findNode("A", tooLong.c_str()), nullptr);
    EXPECT_EQ(m_pfx->createSystemInstance(tooLong.c_str()), nullptr);
    const std::string huge(100000, 'x');
    EXPECT_EQ(m_pfx->createSystemInstance(huge.c_str()), nullptr);
}

// The models release through their own interface; pointers this component
// did not hand out, and instances released already, are ignored.
TEST_F(KyPfxComponentTest, ReleaseIgnoresNullForeignAndReleasedInstances) {
    ASSERT_TRUE(addGroup("A", kPfxGroupA));
    KyPfxServiceIF* service = KyPfxServiceIF::instance();
    ASSERT_EQ(service, m_pfx);
    KyPfxSystemInstanceIF* instance = service->createSystemInstance("Boat/Spray");
    ASSERT_NE(instance, nullptr);
    // This instance lives on the stack and has no slot in the pool.
    KyPfxSystemInstance stranger;
    service->releaseSystemInstance(nullptr);
    service->releaseSystemInstance(&stranger);
    // Neither call touched the slot of the real instance.
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 1);
    service->releaseSystemInstance(instance);
    service->releaseSystemInstance(instance);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0);
    // The count is back at its full 1024 and not above it, so the second release did not put the
    // slot on the free list again.
    EXPECT_EQ(m_pfx->getResources().getFreeCount(KyPfxResources::kSystems), 1024);
}

// With the particle pool used up, emitters get nothing while the living
// particles stay, and the statistics page says so.
TEST_F(KyPfxComponentTest, AnEmptyParticlePoolStopsEmittersAndShowsOnThePage) {
    ASSERT_TRUE(addGroup("A", R"({"ChildNodes": {"Burst": {"Type": "KyPfxSystem", "BaseType": "system",
      "ChildNodes": {"Q": {"Type": "KyPfxTestPattern", "BaseType": "pattern", "ChildNodes": {
        "Emit": {"Type": "KyPfxTestEmit", "BaseType": "process",
                 "Properties": {"Per Tick": 5000, "Lifespan": 100}}}}}}}})"));
    KyPfxSystemInstance* a = m_pfx->createSystemInstance("Burst");
    KyPfxSystemInstance* b = m_pfx->createSystemInstance("Burst");
    ASSERT_TRUE(a && b);
    a->start();
    b->start();
    // Three ticks of 5000 take 15000 of the 16384 particles. The first tick of `b` therefore gets
    // the remaining 1384 of its 5000, and its second gets none. The lifespan of 100 s means that
    // no particle dies and frees a slot meanwhile.
    for (int i = 0; i < 3; ++i) a->tick(0.1f, false);
    EXPECT_EQ(a->getParticleCount(), 15000);
    b->tick(0.1f, false);
    EXPECT_EQ(b->getParticleCount(), 1384);
    b->tick(0.1f, false);
    EXPECT_EQ(b->getParticleCount(), 1384);
    a->tick(0.1f, false);
    EXPECT_EQ(a->getParticleCount(), 15000) << "living particles keep living";
    const std::string page = m_pfx->formatStatistics();
    // The spaces are part of the comparison: the numbers are padded into columns, so a change of
    // width on the page breaks these checks.
    EXPECT_NE(page.find("  Particles: 16384 / 16384\n"), std::string::npos) << page;
    EXPECT_NE(page.find("  Systems:       2 / 1024\n"), std::string::npos) << page;
    EXPECT_NE(page.find("  Patterns:      2 / 2048\n"), std::string::npos) << page;
    EXPECT_NE(page.find("  Processes:     2 / 4096\n"), std::string::npos) << page;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // page begins with the heading.
    EXPECT_EQ(page.rfind("Resources:\n", 0), 0u) << page;
    // The count sums both instances over all the ticks so far, because ticking an instance
    // directly does not end the frame; `tickFinal` does, and sets it back to 0.
    EXPECT_NE(page.find("This Frame:\n  Particles Created: 16384\n"), std::string::npos) << page;
    m_pfx->tickFinal(0.0f);
    EXPECT_NE(m_pfx->formatStatistics().find("  Particles Created:   0\n"), std::string::npos);
    // Both instances are still running; releasing them returns their particles without a stop
    // first.
    m_pfx->releaseSystemInstance(a);
    m_pfx->releaseSystemInstance(b);
    EXPECT_EQ(m_pfx->getResources().getFreeCount(KyPfxResources::kParticles), 16384);
}

// A group removed while an owner still holds an instance of it (an asset
// reloaded under a running race): the instance is emptied rather than left
// pointing at freed definitions, and the owner's later calls stay harmless.
TEST_F(KyPfxComponentTest, RemovingAGroupEmptiesTheInstancesStillRunningFromIt) {
    ASSERT_TRUE(addGroup("A", kPfxGroupA));
    ASSERT_TRUE(addGroup("B", kPfxGroupB));
    KyPfxSystemInstance* spray = m_pfx->createSystemInstance("Boat/Spray");
    KyPfxSystemInstance* other = m_pfx->createSystemInstance("OnlyB");
    ASSERT_TRUE(spray && other);
    spray->start();
    other->start();
    spray->tick(0.1f, false);
    ASSERT_EQ(spray->getParticleCount(), 1);
    m_pfx->removeEffectGroup("A");
    // A null system marks an emptied instance. The object itself stays valid, since its slot
    // belongs to the owner until it is released.
    EXPECT_EQ(spray->getSystem(), nullptr);
    EXPECT_EQ(spray->getState(), KyPfxSystemInstance::kIdle);
    EXPECT_NE(other->getSystem(), nullptr) << "instances of other groups keep running";
    const KyPfxResources& pools = m_pfx->getResources();
    // The surviving instance has no patterns, so zero here means that everything `spray` held
    // below the system has been returned.
    EXPECT_EQ(pools.getUsedCount(KyPfxResources::kPatterns), 0);
    EXPECT_EQ(pools.getUsedCount(KyPfxResources::kParticles), 0);
    spray->start();
    spray->tick(0.1f, false);
    spray->draw(KyGfxDrawParams{});
    EXPECT_EQ(spray->getParticleCount(), 0);
    // The final tick runs with debug drawing on while the emptied instance is still among the
    // systems in use.
    m_pfx->drawDebug = true;
    m_pfx->tickFinal(0.1f);
    // An emptied instance must still be released by its owner; the removal of the group gave back
    // its contents but not its system slot.
    m_pfx->releaseSystemInstance(spray);
    m_pfx->releaseSystemInstance(other);
    EXPECT_EQ(pools.getUsedCount(KyPfxResources::kSystems), 0);
}
