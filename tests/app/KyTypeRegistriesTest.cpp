// The registries filled between the component lists.
#include "KyTriggerInstigatorTypes.h"
#include "KyTypeRegistries.h"

#include <gtest/gtest.h>

TEST(KyTypeRegistries, TriggerInstigatorMasks) {
    registerTriggerTypes();
    const struct {
        const char* name;
        uint32_t mask;
    } cases[] = {{"<none>", 1},          {"Any Boat", 2},          {"Nuisance Boat", 4},
                 {"Local Racer", 8},     {"Any Racer", 16},        {"Local Competitor", 32},
                 {"Any Competitor", 64}, {"any boat", 0},          {"", 0},
                 {"Boat", 0}};
    for (const auto& c : cases) EXPECT_EQ(getTriggerInstigatorMask(c.name), c.mask) << c.name;
    EXPECT_EQ(KyTriggerInstigatorTypes::getNames().size(), 7u);
    registerTriggerTypes();  // filling again does not append a second table
    EXPECT_EQ(KyTriggerInstigatorTypes::getNames().size(), 7u);
    KyTriggerInstigatorTypes::clear();
    EXPECT_EQ(getTriggerInstigatorMask("<none>"), 0u) << "an empty table gives no mask";
}

TEST(KyTypeRegistries, EntityTypesWithoutAFactoryDoNothing) {
    registerEntityTypes();
    registerPfxTypes();
    registerTimelineTypes();
}
