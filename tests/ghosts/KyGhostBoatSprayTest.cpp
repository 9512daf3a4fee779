// A ghost sprays like a boat: its spray parameters from the "Default" boat
// and then its own, the hull effect's emitters attached with the front of
// its collision box, both curtains thrown while the replay planes, and the
// effect and sheets gone at pre-release. It plays its boat's boost effects
// while the recording boosts and its driver's splash while the driver is
// down.
#include "KyAssetFactory.h"
#include "KyBoatWorld.h"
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
#include "KySkeleton.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// This fixture draws nothing, so the boat and driver tables are the one asset type it needs.
void registerGhostSprayTypes() {
    KyAssetFactory::instance()->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema,
                                             &KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
}

// Each effect nests a system, a pattern and, for two of them, an emitting process. The type names
// must be among those SetUp registers, and the keys Hull, Boost and Splash are what the boat and
// driver tables refer to.
const char* const kGhostSprayEffects = R"({"ChildNodes": {
  "Hull": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern", "ChildNodes": {"Emit": {"Type": "KyPfxEmitBoatHull", "BaseType": "process"}}}}},
  "Boost": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern"}}},
  "Splash": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {"Q": {"Type": "KyPfxQuadPattern",
    "BaseType": "pattern", "ChildNodes": {"Emit": {"Type": "KyPfxEmitRagdollSplashQuadFountain",
    "BaseType": "process"}}}}}}})";

// Ten seconds along +y at 10 m/s, half under water, a frame every `step`
// seconds with the flags `flags` gives for its time (none without).
KyGhostBlob planingRun(float step, uint8_t (*flags)(float) = nullptr) {
    KyGhostBlob blob;
    blob.header.boat = "SprayBoat";
    // The time is summed in floats, which stays exact for the steps used here: 1 s gives 11 frames
    // and 0.5 s gives 21, both ending on exactly 10 s.
    for (float t = 0.0f; t <= 10.0f; t += step) {
        KyGhostFrame f;
        f.time = t;
        f.position = KyVector3(0.0f, 10.0f * t, 0.0f);
        f.submergedRatio = 0.5f;
        f.flags = flags ? flags(t) : 0;
        blob.frames.push_back(f);
    }
    return blob;
}

// The blob writes into a KyArray. The copy gives the tests one vector whose data and size go to
// the entity's constructor.
std::vector<uint8_t> blobBytes(const KyGhostBlob& blob) {
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> planingBlob() { return blobBytes(planingRun(1.0f)); }
}  // namespace

// Sets up files, the asset factory and the particle system, but no graphics device: the tests read
// the effects' and sheets' state instead of pixels.
class GhostBoatSprayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kyghostsprayXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        // The same chain of lists as on disk: GameInfo to the asset list, to the list of tables,
        // to the two tables themselves.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json"})");
        write("Data/AssetLists/DBs.json",
              R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"}, "DriverDB": {"File": "Data/DBs/DriverDB.json"}})");
        // The default boat's two boost effects give way to the ghost's own one.
        write("Data/DBs/BoatDB.json", R"({
            "Default": {"Pfx": {"HullEffect": "Hull", "SprayEmitter": {"ShapeWidth": 1.5, "LifetimeRange": [1, 1]},
                                "BoostEffects": [{"Effect": "Hull"}, {"Effect": "Hull"}]}},
            "SprayBoat": {"Collision Box": {"Min": {"X": -1, "Y": -2, "Z": -0.3}, "Max": {"X": 1, "Y": 2, "Z": 0.5}},
                          "Pfx": {"SprayEmitter": {"NumVertsPerSheet": 5},
                                  "BoostEffects": [{"Effect": "Boost", "PosOffset": {"X": 0, "Y": -2, "Z": 0}}]}}})");
        // The splash effect is named by the driver's ragdoll entry, not by the boat, and must
        // match a key of the effect group added below.
        write("Data/DBs/DriverDB.json", R"({"Default": {"Ragdoll": {"Type": "Default", "Splash Pfx": "Splash"}}})");
        file.create();
        file->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerGhostSprayTypes, "Full"));
        m_pfx = KyPfx::create();
        ASSERT_TRUE(m_pfx->init());
        KyTypeRegistry table;
        registerGamePfxTypes(table);
        // An entry without a process class is a pattern, the others are processes registered under
        // their pattern's class. This has to come before the effect group is added, since its JSON
        // names these types.
        for (const KyTypeRegistry::PfxClass& c : table.getPfxClasses()) {
            if (!c.processClass) m_pfx->getRegistry().registerPattern(c.patternClass, c.displayName, c.createPattern);
            else m_pfx->getRegistry().registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
        }
        ASSERT_TRUE(m_pfx->addEffectGroup("Boat", KyFastContainerData(parse(kGhostSprayEffects)).getRoot()));
    }
    void TearDown() override {
        // The particle system is held by a plain pointer and taken down by hand, ahead of the
        // factory and the files. It is null when SetUp stopped before creating it.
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
    // The two boats' SprayEmitter entries are merged field by field: the width is given only by
    // the default boat and the vertex count only by SprayBoat, and both must arrive.
    EXPECT_FLOAT_EQ(ghost->getSprayParams().shapeWidth, 1.5f) << "from the default boat";
    EXPECT_EQ(ghost->getSprayParams().numVertsPerSheet, 5) << "the ghost's own boat over it";
    // Derived from the box Min (-1, -2, -0.3) and Max (1, 2, 0.5): the centre is midway in x, on
    // the Min edge in y and at zero height, the width is 1 - (-1) = 2 and the length 2 - (-2) = 4.
    const KyPfxHullShape shape = ghost->getHullShape();
    EXPECT_EQ(shape.center, KyVector3(0.0f, -2.0f, 0.0f));
    EXPECT_FLOAT_EQ(shape.width, 2.0f);
    EXPECT_FLOAT_EQ(shape.length, 4.0f);
    auto* effect = static_cast<KyPfxSystemInstance*>(ghost->getHullEffect());
    ASSERT_NE(effect, nullptr);
    // The first process of the first pattern is the hull emitter because the Hull effect holds
    // just one of each. The casts are unchecked, so a change to that JSON has to be followed here.
    auto* hull = static_cast<KyPfxEmitBoatHullInstance*>(
        effect->getPatternInstances().getHead()->getProcessInstances().getHead());
    ASSERT_EQ(hull->getSegmentCount(), 6);
    // The first segment starts at the box corner with the largest x and the smallest y, which
    // shows that the emitter took its outline from this boat's box.
    EXPECT_NEAR(hull->getSegment(0).start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hull->getSegment(0).start.y, -2.0f, 1e-5f);
    ASSERT_NE(hull->getBoat(), nullptr);

    ghost->startPlayback(false, false);
    EXPECT_TRUE(effect->isRunning());
    // One long step brings the replay to 3 s without building anything. The ten short ones after
    // it, each with a build tick, give the sheets time to grow more than one segment.
    ghost->advance(3.0f);  // under way
    for (int i = 0; i < 10; ++i) {
        ghost->advance(1.0f / 30.0f);
        ghost->tickBuild(1.0f / 30.0f);
    }
    KyVector3 v;
    // The recorded frames lie 10 m and 1 s apart, which is where the 10 m/s comes from. Being half
    // submerged counts as in the water.
    hull->getBoat()->getLinearVelocity(v);
    EXPECT_NEAR(v.y, 10.0f, 0.5f) << "the replay's velocity";
    EXPECT_TRUE(hull->getBoat()->isInWater());
    const KySpraySheet& sheet = ghost->getSpraySheet();
    // One sheet for each side of the boat. The side's sheet index is asserted not to be negative
    // before it is used to look the sheet up.
    ASSERT_EQ(sheet.getActiveSheets().count, 2);
    ASSERT_GE(sheet.getSide(0).sheet, 0);
    EXPECT_GE(sheet.getSheet(sheet.getSide(0).sheet).segmentCount, 2);
    EXPECT_FALSE(sheet.getBounds().isEmpty());

    // Stopping ends the effect but leaves it attached, so the pointer can still be asked. After
    // preRelease the ghost has let go of it, and from there on only the ghost's own getters are
    // used.
    ghost->stopPlayback();
    EXPECT_FALSE(effect->isRunning());
    ghost->preRelease();
    EXPECT_EQ(ghost->getHullEffect(), nullptr);
    EXPECT_EQ(ghost->getSpraySheet().getActiveSheets().count, 0);
    delete ghost;
}

namespace {
// The planing run boosting from 2 s to 4 s, the driver thrown off at 5 s
// and back at 6 s.
std::vector<uint8_t> boostingBlob() {
    // Frames every half second put a frame right on each change: the first boosting one is at 2.0
    // s, the last at 3.5 s, and the one at 4.0 s is clear again.
    KyGhostBlob blob = planingRun(
        0.5f, [](float t) { return uint8_t(t >= 2.0f && t < 4.0f ? KyGhostFrame::kBoosting : 0); });
    // Appends one raw event: four bytes of time, one byte of code, then zeroed floats. The fall
    // below takes 4 + 1 + 32 = 37 bytes and the return 5.
    auto event = [&blob](float time, uint8_t code, int floats) {
        const auto* t = reinterpret_cast<const uint8_t*>(&time);
        for (int i = 0; i < 4; ++i) blob.events.push_back(t[i]);
        blob.events.push_back(code);
        for (int i = 0; i < 4 * floats; ++i) blob.events.push_back(0);
    };
    // Code 0 throws the driver off and carries eight floats, here all zero and so without any
    // velocity. Code 1 puts the driver back and carries nothing.
    event(5.0f, 0, 8);
    event(6.0f, 1, 0);
    return blobBytes(blob);
}

// Reads a file of the shipped data. A failure is reported but does not stop the test, and the
// caller gets the document as the failed read left it.
KyJsonContainer ghostShipped(const char* path) {
    KyJsonContainer doc;
    EXPECT_TRUE(kyReadJsonFile(std::string(KY_SOURCE_DIR) + "/data/Data/" + path, doc)) << path;
    return doc;
}
}  // namespace

TEST_F(GhostBoatSprayTest, BoostEffectsFollowTheRecordedBoostAndTheSplashTheFallenDriver) {
    KyBoatWorld world;  // the ragdoll's physics and water
    // Held in a local for the whole test because the ghost is handed a pointer into it.
    const KyJsonContainer ragdolls = ghostShipped("DBs/RagdollDB.json");
    auto* skeleton = new KySkeleton();
    ASSERT_TRUE(skeleton->loadSource(ghostShipped("Models/Driver.json")["KyAnimatedModel"]["Skeleton"]));
    const std::vector<uint8_t> bytes = boostingBlob();
    auto* ghost = new KyGhostBoatEntity(bytes.data(), bytes.size());
    ghost->useDriverSkeleton(skeleton, &ragdolls["Default"]);
    ASSERT_TRUE(ghost->hasRagdoll());
    const KyFastContainerData data(parse("{}"));
    ghost->load(data.getRoot());
    ghost->postLoad();
    // Unlike the spray fields, the boost list is replaced as a whole: the default boat's two
    // entries are gone and SprayBoat's single one remains.
    ASSERT_EQ(ghost->getBoostEffects().size(), 1u) << "the ghost's own list";
    auto* boost = static_cast<KyPfxSystemInstance*>(ghost->getBoostEffects()[0].instance);
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(ghost->getSplashEffectName(), "Splash");
    auto* splash = static_cast<KyPfxSystemInstance*>(ghost->getSplashEffect());
    ASSERT_NE(splash, nullptr);

    ghost->startPlayback(false, false);
    auto playTo = [&](float time) {
        // Steps of a tenth of a second, with a build tick after each. The small tolerance keeps a
        // clock that rounding left just short of the target from taking one step too many, such as
        // ending at 1.6 for 1.5.
        while (ghost->getTime() + 1e-4f < time) {
            ghost->advance(0.1f);
            ghost->tickBuild(0.1f);
        }
    };
    playTo(1.5f);
    EXPECT_FALSE(ghost->areBoostEffectsOn());
    EXPECT_FALSE(boost->isRunning());
    playTo(3.0f);
    EXPECT_TRUE(ghost->areBoostEffectsOn());
    EXPECT_TRUE(boost->isRunning());
    // The run is straight along +y with no turn recorded, so the table's offset of -2 in y adds
    // directly to the boat's position.
    EXPECT_NEAR(boost->getMatrix().getTranslation().y, ghost->getPosition().y - 2.0f, 1e-3f) << "at its offset";
    EXPECT_FALSE(splash->isRunning());
    // Past the first frame without boost at 4.0 s and still ahead of the fall at 5 s.
    playTo(4.6f);
    EXPECT_FALSE(ghost->areBoostEffectsOn());
    EXPECT_EQ(boost->getState(), KyPfxSystemInstance::kIdle) << "cut at once";
    // Between the fall at 5 s and the return at 6 s, the stretch in which the ragdoll and its
    // splash are active.
    playTo(5.5f);
    ASSERT_TRUE(ghost->isRagdollActive());
    EXPECT_TRUE(splash->isRunning());
    playTo(6.5f);
    EXPECT_FALSE(ghost->isRagdollActive());
    // The two kinds of effect end differently: the boost is idle at once, while the splash passes
    // through a stopping state in which the drops already thrown live on.
    EXPECT_EQ(splash->getState(), KyPfxSystemInstance::kStopping) << "its drops fall back";

    ghost->preRelease();
    EXPECT_EQ(ghost->getSplashEffect(), nullptr);
    // The list keeps its entry after preRelease and only the instance in it is cleared, so
    // indexing it here is still valid.
    EXPECT_EQ(ghost->getBoostEffects()[0].instance, nullptr);
    // The ghost goes first, then the test drops its own reference to the skeleton.
    ghost->removeRef();
    skeleton->removeRef();
}
