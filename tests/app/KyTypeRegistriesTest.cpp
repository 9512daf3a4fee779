// The registries filled between the component lists, and the one type
// table the game and the pack tool share.
#include "KyAssetFactory.h"
#include "KyEntityFactory.h"
#include "KyGameApp.h"
#include "KyTriggerInstigatorTypes.h"
#include "KyTypeRegistries.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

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

// The pack tool bakes with the game's table: every asset type the started
// game's factory knows, with the same version and bake rank, and nothing else.
TEST(KyTypeRegistries, PackToolAndGameShareOneTypeTable) {
    FILE* pipe = popen(("'" + std::string(KY_KYPACK_PATH) + "' --types").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::pair<int, int>> packAssets;  // name -> version, rank
    std::map<std::string, int> packRanks;
    char name[128];
    int a = 0, b = 0;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::sscanf(line, "asset %127s %d %d", name, &a, &b) == 3)
            packAssets[name] = {a, b};
        else if (std::sscanf(line, "rank %127s %d", name, &a) == 2)
            packRanks[name] = a;
        else
            ADD_FAILURE() << "unexpected line: " << line;
    }
    ASSERT_EQ(pclose(pipe), 0);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyAssetFactory* factory = KyAssetFactory::instance();
    ASSERT_NE(factory, nullptr);
    std::map<std::string, std::pair<int, int>> gameAssets;
    for (const std::string& type : factory->getTypeNames())
        gameAssets[type] = {factory->findTypeInfo(type.c_str())->version, factory->getTypeBakeOrder(type.c_str())};
    EXPECT_EQ(packAssets, gameAssets);
    EXPECT_TRUE(gameAssets.count("KyDBAsset"));
    EXPECT_FALSE(packRanks.empty());
    for (const auto& [type, rank] : packRanks) EXPECT_EQ(factory->getTypeBakeOrder(type.c_str()), rank) << type;
    // The same table's entity types reached the entity factory: every type
    // its database lists carries the table's create function.
    int listed = 0;
    for (const KyTypeRegistry::EntityType& type : getTypeRegistry().getEntityTypes()) {
        const KyEntityFactory::KyTypeEntry* entry = KyEntityFactory::instance()->findType(type.name.c_str());
        if (!entry) continue;
        ++listed;
        EXPECT_EQ(entry->create, type.create) << type.name;
    }
    EXPECT_GT(listed, 0);
    releaseSystemComponents();
    SDL_Quit();
}
