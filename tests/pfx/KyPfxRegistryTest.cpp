// The class registry: what registering again, any-pattern processes and
// processes of unknown patterns do to the classes that data can create.
#include "KyHash.h"
#include "KyPfxRegistry.h"
#include "KyPfxTestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// True when the registry makes a process of that class below that pattern.
bool pfxRegistryMakes(const KyPfxRegistry& registry, const char* pattern, const char* process) {
    KyPfxProcess* made = registry.createProcessByName(pattern, process);
    if (!made) return false;
    made->removeRef();
    return true;
}
}  // namespace

TEST(KyPfxRegistry, RegisteringAPatternAgainEmptiesItsProcesses) {
    KyPfxRegistry registry;
    registerPfxTestClasses(registry);
    ASSERT_TRUE(pfxRegistryMakes(registry, "KyPfxTestPattern", "KyPfxTestEmit"));
    registry.registerPattern("KyPfxTestPattern", "Renamed", &KyPfxTestPattern::create);
    EXPECT_FALSE(pfxRegistryMakes(registry, "KyPfxTestPattern", "KyPfxTestEmit"));
    EXPECT_TRUE(pfxRegistryMakes(registry, "KyPfxTestPattern", "KyPfxTestTrace")) << "any-pattern entries stay";
    const auto& entry = registry.getPatterns().at(hashFnv32("KyPfxTestPattern"));
    EXPECT_STREQ(entry.displayName, "Renamed");
    KyPfxPattern* pattern = registry.createPattern(hashFnv32("KyPfxTestPattern"));
    ASSERT_NE(pattern, nullptr);
    EXPECT_STREQ(pattern->getClassName(), "KyPfxTestPattern");
    pattern->removeRef();
}

TEST(KyPfxRegistry, AnyPatternProcessWinsAndUnknownPatternsAreIgnored) {
    KyPfxRegistry registry;
    registerPfxTestClasses(registry);
    // The same class name for one pattern, whose create function makes an
    // emitter: the any-pattern trace must win.
    registry.registerProcess("KyPfxTestPattern", "KyPfxTestTrace", "Trace Here", &KyPfxTestEmit::create);
    // A process for a pattern class nobody registered.
    registry.registerProcess("KyPfxMissingPattern", "KyPfxTestEmit", "Emit", &KyPfxTestEmit::create);
    registry.registerPattern("KyPfxMissingPattern", "Late", &KyPfxTestPattern::create);

    const struct {
        const char* pattern;
        const char* process;
        const KyTypeRecord* made;  // null: nothing made
    } cases[] = {
        {"KyPfxTestPattern", "KyPfxTestTrace", &KyPfxTestTrace::kTypeRecord},
        {"KyPfxOtherTestPattern", "KyPfxTestTrace", &KyPfxTestTrace::kTypeRecord},
        {"KyPfxNeverRegistered", "KyPfxTestTrace", &KyPfxTestTrace::kTypeRecord},
        {"KyPfxTestPattern", "KyPfxTestEmit", &KyPfxTestEmit::kTypeRecord},
        {"KyPfxOtherTestPattern", "KyPfxTestEmit", nullptr},
        {"KyPfxMissingPattern", "KyPfxTestEmit", nullptr},  // registered before its pattern
        {"KyPfxTestPattern", "KyPfxNoSuchProcess", nullptr},
        {"", "KyPfxTestEmit", nullptr},
    };
    for (const auto& c : cases) {
        KyPfxProcess* made = registry.createProcessByName(c.pattern, c.process);
        if (!c.made) {
            EXPECT_EQ(made, nullptr) << c.pattern << " / " << c.process;
            if (made) made->removeRef();
            continue;
        }
        ASSERT_NE(made, nullptr) << c.pattern << " / " << c.process;
        EXPECT_EQ(made->getTypeRecord(), c.made) << c.pattern << " / " << c.process;
        made->removeRef();
    }
    EXPECT_EQ(registry.createPattern(hashFnv32("KyPfxNeverRegistered")), nullptr);
}
