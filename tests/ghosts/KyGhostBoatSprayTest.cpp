// A ghost sprays like a boat: its spray parameters from the "Default" boat
// and then its own, the hull effect's emitters attached with the front of
// its collision box, both curtains thrown while the replay planes, and the
// effect and sheets gone at pre-release.
#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyFastContainerData.h"
#include "KyGamePfxRegistration.h"
#include "KyGenericDataAsset.h"
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"
#include "KyParseJson.h"
#include "KyPfx.h"
#include "KyPfxEmitBoatHullInstance.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
void registerGhostSprayTypes() {
    KyAssetFactory::instance()->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema,
                                             &KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
}

const char* const kGhostSprayEffects = R"({"ChildNodes": {
  "Hull": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern", "ChildNodes": {"Emit": {"Type": "KyPfxEmitBoatHull", "BaseType": "process"}}}}}}})";

// Ten seconds along +y at 10 m/s, half under water.
std::vector<uint8_t> planingBlob() {
    KyGhostBlob blob;
    blob.header.boat = "SprayBoat";
    for (float t = 0.0f; t <= 10.0f; t += 1.0f) {
        KyGhostFrame f;
        f.time = t;
        f.position = KyVector3(0.0f, 10.0f * t, 0.0f);
        f.submergedRatio = 0.5f;
        blob.frames.push_back(f);
    }
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}
}  // namespace

class GhostBoatSprayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kyghostsprayXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json"})");
        write("Data/AssetLists/DBs.json", R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"}})");
        write("Data/DBs/BoatDB.json", R"({
            "Default": {"Pfx": {"HullEffect": "Hull", "SprayEmitter": {"ShapeWidth": 1.5, "LifetimeRange": [1, 1]}}},
            "SprayBoat": {"Collision Box": {"Min": {"X": -1, "Y": -2, "Z": -0.3}, "Max": {"X": 1, "Y": 2, "Z": 0.5}},
                          "Pfx": {"SprayEmitter": {"NumVertsPerSheet": 5}}}})");
        file.create();
        file->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerGhostSprayTypes, "Full"));
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
        KyTypeRegistry table;
        registerGamePfxTypes(table);
        for (const KyTypeRegistry::PfxClass& c : table.getPfxClasses()) {
            if (!c.processClass) m_pfx->getRegistry().registerPattern(c.patternClass, c.displayName, c.createPattern);
            else m_pfx->getRegistry().registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
        }
        ASSERT_TRUE(m_pfx->addEffectGroup("Boat", KyFastContainerData(parse(kGhostSprayEffects)).getRoot()));
    }
    void TearDown() override {
        if (m_pfx) {
            m_pfx->release();
            m_pfx->resetInstance();
            delete m_pfx;
        }
        factory.reset();
        file.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
        std::ofstream(root + path, std::ios::binary) << text;
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyPfx* m_pfx = nullptr;
};

TEST_F(GhostBoatSprayTest, TheReplayThrowsBothCurtainsAndFeedsTheHullEmittersFromItsBox) {
    const std::vector<uint8_t> bytes = planingBlob();
    auto* ghost = new KyGhostBoatEntity(bytes.data(), bytes.size());
    const KyFastContainerData data(parse("{}"));
    ghost->load(data.getRoot());
    ghost->postLoad();
    EXPECT_FLOAT_EQ(ghost->getSprayParams().shapeWidth, 1.5f) << "from the default boat";
    EXPECT_EQ(ghost->getSprayParams().numVertsPerSheet, 5) << "the ghost's own boat over it";
    const KyPfxHullShape shape = ghost->getHullShape();
    EXPECT_EQ(shape.center, KyVector3(0.0f, -2.0f, 0.0f));
    EXPECT_FLOAT_EQ(shape.width, 2.0f);
    EXPECT_FLOAT_EQ(shape.length, 4.0f);
    auto* effect = static_cast<KyPfxSystemInstance*>(ghost->getHullEffect());
    ASSERT_NE(effect, nullptr);
    auto* hull = static_cast<KyPfxEmitBoatHullInstance*>(
        effect->getPatternInstances().getHead()->getProcessInstances().getHead());
    ASSERT_EQ(hull->getSegmentCount(), 6);
    EXPECT_NEAR(hull->getSegment(0).start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hull->getSegment(0).start.y, -2.0f, 1e-5f);
    ASSERT_NE(hull->getBoat(), nullptr);

    ghost->startPlayback(false, false);
    EXPECT_TRUE(effect->isRunning());
    ghost->advance(3.0f);  // under way
    for (int i = 0; i < 10; ++i) {
        ghost->advance(1.0f / 30.0f);
        ghost->tickBuild(1.0f / 30.0f);
    }
    KyVector3 v;
    hull->getBoat()->getLinearVelocity(v);
    EXPECT_NEAR(v.y, 10.0f, 0.5f) << "the replay's velocity";
    EXPECT_TRUE(hull->getBoat()->isInWater());
    const KySpraySheet& sheet = ghost->getSpraySheet();
    ASSERT_EQ(sheet.getActiveSheets().count, 2);
    ASSERT_GE(sheet.getSide(0).sheet, 0);
    EXPECT_GE(sheet.getSheet(sheet.getSide(0).sheet).segmentCount, 2);
    EXPECT_FALSE(sheet.getBounds().isEmpty());

    ghost->stopPlayback();
    EXPECT_FALSE(effect->isRunning());
    ghost->preRelease();
    EXPECT_EQ(ghost->getHullEffect(), nullptr);
    EXPECT_EQ(ghost->getSpraySheet().getActiveSheets().count, 0);
    delete ghost;
}
