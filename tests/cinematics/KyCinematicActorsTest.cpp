// The display, ghost and siren actors of cinematics: which model a display
// boat draws by distance, hidden actors shown by "Show", a ghost played in
// step with the timeline from its start time (named by the process-wide
// counter, left empty without its recording), and a siren blinking with its
// pattern on timeline time.
#include "Ky3dDrawComponent.h"
#include "KyAssetFactory.h"
#include "KyCinematic.h"
#include "KyCinematicBoatActor.h"
#include "KyCinematicTestFactory.h"
#include "KyCinematicGhostActor.h"
#include "KyCinematicModelActor.h"
#include "KyCinematicSirenActor.h"
#include "KyFastContainerData.h"
#include "KyFrameManagers.h"
#include "KyGenericAsset.h"
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"
#include "KyGfxDrawParams.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {
// Each test writes timeline layers as JSON text, turns them into a KyCinematic with load(), picks
// them out with layer<T>() and checks them at chosen timeline times. load() releases the previous
// cinematic before it builds the next, and TearDown releases the last one while the fixture's
// managers and layer factory still exist. The ghost playback test also needs a content directory
// on disk, which KyGhostContentRoot writes and removes, and a posix file and asset factory set up
// before load(). The model choice test needs none of this and calls a static function.
class KyCinematicActorPlay : public ::testing::Test {
protected:
    void TearDown() override { drop(); }
    // Stops before letting go of the reference, then clears the pointer so that a second call does
    // nothing. Tests that have already stopped their cinematic come through here too, so stop()
    // runs twice for them.
    void drop() {
        if (!cinematic) return;
        cinematic->stop();
        cinematic->removeRef();
        cinematic = nullptr;
    }

    // A cinematic of the layers given as JSON text.
    KyCinematic* load(const std::string& layers) {
        // The old cinematic goes first, so the container it was loaded from is replaced only after
        // it has been let go.
        drop();
        data = std::make_unique<KyFastContainerData>(parse(("{\"Total Time\": 30.0, \"Layers\": [" + layers + "]}").c_str()));
        cinematic = new KyCinematic();
        cinematic->load(data->getRoot());
        return cinematic;
    }
    // The cast is unchecked: T has to fit the "LayerType" at position i of the JSON list, and i
    // has to be within the list.
    template <typename T>
    T* layer(int i) const {
        return static_cast<T*>(cinematic->getLayers()[size_t(i)]);
    }

    KyFrameManagers managers;
    KyCinematicTestFactory factory;
    std::unique_ptr<KyFastContainerData> data;
    KyCinematic* cinematic = nullptr;
};

// A content root with one ghost recording, "Ghosts/Sample", of a boat
// running from x = 0 to x = 200 over 20 s.
struct KyGhostContentRoot {
    // Leaves root empty when no temporary directory can be made, so a test has to check root
    // before it uses the content.
    KyGhostContentRoot() {
        namespace fs = std::filesystem;
        // mkdtemp replaces the six X's in place, so it needs this writable buffer, and pattern
        // then holds the real path.
        std::string pattern = "/tmp/kycineghostXXXXXX";
        if (!mkdtemp(pattern.data())) return;
        // The slash belongs to root because write() and the stream below only join strings.
        root = pattern + "/";
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/Ghosts");
        KyGhostBlob blob;
        blob.header.boat = "Sample";
        // Twenty-one frames a second apart, 10 units each: frame 10 is at x = 100, which is where
        // a playback start of 10 s must put the ghost.
        for (int i = 0; i <= 20; ++i) {
            KyGhostFrame f;
            f.time = float(i);
            f.position = KyVector3(10.0f * float(i), 0.0f, 0.0f);
            f.submergedRatio = 0.5f;
            blob.frames.push_back(f);
        }
        KyArray<uint8_t> bytes;
        blob.write(bytes);
        // The stream is a temporary that closes at the end of the statement, so the whole
        // recording is on disk before anything reads it.
        std::ofstream(root + "Data/Ghosts/Sample.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The three files form a chain: GameInfo.json names the asset list, that names the list
        // for KyGenericAsset, and that maps "Ghosts/Sample" to the recording's file.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyGenericAsset": "Data/AssetLists/Generic.json"})");
        write("Data/AssetLists/Generic.json", R"({"Ghosts/Sample": {"File": "Data/Ghosts/Sample.bin"}})");
    }
    ~KyGhostContentRoot() {
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    // Opening a stream creates no directories, so the constructor makes them before the first
    // call.
    void write(const std::string& name, const std::string& text) const { std::ofstream(root + name) << text; }
    std::string root;
};

// Handed to KyAssetFactory::init as a plain function, so it finds the factory through instance(),
// which means the factory must have been created by then.
void registerGhostAssetTypes() {
    KyAssetFactory::instance()->registerType("KyGenericAsset", &KyGenericAsset::create, &KyGenericAsset::schema,
                                             &KyGenericAsset::bake, KyGenericAsset::kVersion, true);
}

const char* const kGhostLayer = R"({"LayerType": "KyCinematicGhostActor", "Name": "Ghost",
    "Recording": "Ghosts/Sample", "PlaybackStartTime": 10.0})";
}  // namespace

// The two limits differ at the edge: at exactly 50 the animated model still draws, at exactly 200
// nothing does. A reflection takes the static model even at 10 if staticInReflection is set, but
// the draw distance still cuts it off.
TEST(KyCinematicModelChoice, NearAnimatedFarStaticNothingFromTheDrawDistance) {
    using Drawn = KyBoatModelSet::Drawn;
    const struct {
        float d;
        bool reflection, staticInReflection;
        Drawn drawn;
    } cases[] = {
        {10.0f, false, true, KyBoatModelSet::kAnimated},  {50.0f, false, true, KyBoatModelSet::kAnimated},
        {50.5f, false, true, KyBoatModelSet::kStatic},    {199.9f, false, true, KyBoatModelSet::kStatic},
        {200.0f, false, true, KyBoatModelSet::kNone},     {300.0f, false, true, KyBoatModelSet::kNone},
        {10.0f, true, true, KyBoatModelSet::kStatic},     {10.0f, true, false, KyBoatModelSet::kAnimated},
        {200.0f, true, true, KyBoatModelSet::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyCinematicModelActor::chooseModel(c.d, 50.0f, 200.0f, c.reflection, c.staticInReflection), c.drawn)
            << c.d << " " << c.reflection;
}

TEST_F(KyCinematicActorPlay, ADisplayBoatDrawsByTheDistanceOfTheEye) {
    // "Sample" gives no distances of its own, so the 50 and 200 expected below come from
    // "Default".
    KyJsonContainer boatDB = parse(R"({"Default": {"Static Model Start Distance": 50.0, "Draw Distance": 200.0},
                                       "Sample": {"Animated Model": "", "Static Model": ""}})");
    load(R"({"LayerType": "KyCinematicBoatActor", "Name": "Hull", "Boat": "Sample"})");
    auto* actor = layer<KyCinematicModelActor>(0);
    actor->rebuildModel(boatDB);
    EXPECT_EQ(actor->getStaticModelStartDistance(), 50.0f);
    EXPECT_EQ(actor->getDrawDistance(), 200.0f);
    cinematic->start();
    actor->tickAnim(0.0f);
    // The layer has no position track, so moving the eye along x alone sets the distance: 20 is
    // within 50, 120 lies between the limits, and 200 is already out.
    for (const auto& [x, drawn] : {std::pair{20.0f, KyBoatModelSet::kAnimated}, std::pair{120.0f, KyBoatModelSet::kStatic},
                                   std::pair{200.0f, KyBoatModelSet::kNone}}) {
        KyGfxDrawParams params;
        params.eye = KyVector3(x, 0.0f, 0.0f);
        actor->draw(params);
        EXPECT_EQ(actor->getLastDrawn(), drawn) << x;
    }
    // Without "Default" the distances stay unlimited.
    actor->rebuildModel(parse(R"({"Sample": {}})"));
    // The rebuild has to reset the 200 left by the first one, not just skip the absent entry.
    EXPECT_EQ(actor->getDrawDistance(), FLT_MAX);
}

// The third layer leaves out "Initially Visible" and is the control: it shows without any event,
// so the other two are hidden by their property.
TEST_F(KyCinematicActorPlay, HiddenActorsShowOnlyOnShow) {
    load(R"({"LayerType": "KyCinematicBoatActor", "Name": "Hull", "Initially Visible": false},
            {"LayerType": "KyCinematicSirenActor", "Name": "Siren", "Initially Visible": false},
            {"LayerType": "KyCinematicSirenActor", "Name": "Lit"})");
    auto* boat = layer<KyCinematicModelActor>(0);
    auto* siren = layer<KyCinematicSirenActor>(1);
    cinematic->start();
    cinematic->advance(1.0f);
    EXPECT_FALSE(boat->isVisible());
    EXPECT_FALSE(siren->isVisible());
    EXPECT_TRUE(layer<KyCinematicSirenActor>(2)->isVisible());
    // The braced list needs one element type, hence the casts of both actors to their common base.
    for (KyTimelineLayer* l : {static_cast<KyTimelineLayer*>(boat), static_cast<KyTimelineLayer*>(siren)})
        l->getEventMap().dispatch("Show", KyParams());
    EXPECT_TRUE(boat->isVisible());
    EXPECT_TRUE(siren->isVisible());
    siren->getEventMap().dispatch("Hide", KyParams());
    EXPECT_FALSE(siren->isVisible());
    // The boat was visible just before, so it is the stop that puts it back to its initial hidden
    // state.
    cinematic->stop();
    EXPECT_FALSE(boat->isVisible());
}

// Pattern points are time and level pairs, and the last time, 1, is the period. At 0.25 the level
// is halfway between 0 and 1, and 255 * 0.5 = 127.5 is expected as 128. The 10 given as "A" plays
// no part while the pattern runs.
TEST_F(KyCinematicActorPlay, ASirenBlinksOnTimelineTime) {
    load(R"({"LayerType": "KyCinematicSirenActor", "Name": "Siren", "Pattern": "0,0;0.5,1;1,0",
             "Texture Color": {"R": 0, "G": 80, "B": 255, "A": 10}, "Query Radius": 2.0})");
    auto* siren = layer<KyCinematicSirenActor>(0);
    EXPECT_FLOAT_EQ(siren->getSiren().getPeriod(), 1.0f);
    EXPECT_EQ(siren->getSiren().getPoints().size(), 3u);
    cinematic->start();
    EXPECT_EQ(siren->getSiren().getColor().a, 0);
    const struct {
        float t;
        uint8_t alpha;
    } cases[] = {{0.25f, 128}, {1.25f, 128}, {0.5f, 255}, {0.75f, 128}, {3.5f, 255}, {1.25f, 128}};
    for (const auto& c : cases) {
        // advance() takes the timeline time itself, not a step: 1.25 wraps to 0.25 and gives 128,
        // while 0.25 and 1.25 added as steps would reach 1.5 and give 255. The last case goes back
        // from 3.5 to 1.25, so the level must follow from the time alone.
        cinematic->advance(c.t);
        EXPECT_EQ(siren->getSiren().getColor().a, c.alpha) << c.t;
    }
    // The query radius reaches out both ways from the centre, so 2 gives a box 4 wide.
    const KyAabb& bounds = siren->getDrawComponent().getBounds();
    EXPECT_FLOAT_EQ(bounds.max.x - bounds.min.x, 4.0f);
}

TEST_F(KyCinematicActorPlay, ASirenWithoutAPeriodKeepsItsColourAndLongPatternsParse) {
    std::string longPattern;
    // Ten points of 6 characters and thirty of 7 make 270, just over the 256 asserted below. The
    // closing semicolon must not count as a 41st point, and the last time, 39, becomes the period.
    for (int i = 0; i < 40; ++i) longPattern += std::to_string(i) + ".0," + (i % 2 ? "1" : "0") + ";";
    ASSERT_GT(longPattern.size(), 256u);
    load(R"({"LayerType": "KyCinematicSirenActor", "Name": "A", "Pattern": "0.5",
             "Texture Color": {"R": 255, "G": 0, "B": 0, "A": 77}},
            {"LayerType": "KyCinematicSirenActor", "Name": "B", "Pattern": ")" + longPattern + R"("})");
    cinematic->start();
    cinematic->advance(0.3f);
    EXPECT_EQ(layer<KyCinematicSirenActor>(0)->getSiren().getPeriod(), 0.0f);
    EXPECT_EQ(layer<KyCinematicSirenActor>(0)->getSiren().getColor().a, 77);
    EXPECT_EQ(layer<KyCinematicSirenActor>(1)->getSiren().getPoints().size(), 40u);
    EXPECT_FLOAT_EQ(layer<KyCinematicSirenActor>(1)->getSiren().getPeriod(), 39.0f);
}

TEST_F(KyCinematicActorPlay, AGhostPlaysFromItsStartTimeUnderCountedNames) {
    // Declared before the file system and the asset factory, so it is destroyed after them and the
    // directory outlasts both.
    KyGhostContentRoot content;
    ASSERT_FALSE(content.root.empty());
    KyScopedComponent<KyPosixFile> file;
    file.create()->init(content.root, "");
    KyScopedComponent<KyAssetFactory> assets;
    assets.create();
    ASSERT_TRUE(assets->init(&registerGhostAssetTypes, "Full"));

    // A fresh process: the first two ghosts built are numbers 0 and 1.
    load(std::string(kGhostLayer) + ", " + kGhostLayer);
    auto* first = layer<KyCinematicGhostActor>(0);
    auto* second = layer<KyCinematicGhostActor>(1);
    // The ghosts exist before start(): loading the layer is what builds them.
    ASSERT_NE(first->getGhost(), nullptr);
    ASSERT_NE(second->getGhost(), nullptr);
    // The numbers hold only if no ghost was built earlier in the process. The test of a missing
    // recording likewise expects a count of 0, so each of the two needs a process of its own.
    EXPECT_EQ(first->getGhost()->getName(), "GhostActor0");
    EXPECT_EQ(second->getGhost()->getName(), "GhostActor1");
    EXPECT_EQ(KyCinematicGhostActor::getGhostCount(), 2);

    cinematic->start();
    KyGhostBoatEntity* ghost = first->getGhost();
    EXPECT_TRUE(ghost->isPlaying());
    EXPECT_FLOAT_EQ(ghost->getTime(), 10.0f);
    // The layer follows its ghost closely, while the check against the recording's own x = 100
    // allows a whole unit.
    EXPECT_NEAR(first->getPosition().x, ghost->getPosition().x, 1e-4f);
    EXPECT_NEAR(first->getPosition().x, 100.0f, 1.0f);
    cinematic->advance(2.5f);
    // Ghost time is the start time plus the timeline time, 10 + 2.5 = 12.5, and at 10 units a
    // second that is x = 125.
    EXPECT_FLOAT_EQ(ghost->getTime(), 12.5f);
    EXPECT_NEAR(first->getPosition().x, 125.0f, 1.0f);
    EXPECT_GT(first->getLinearVelocity().x, 5.0f);
    cinematic->stop();
    EXPECT_FALSE(ghost->isPlaying());
}

// A recording that can't be found builds no ghost and uses up no number. The layer then still
// obeys its own position track, hence the 7.
TEST_F(KyCinematicActorPlay, AMissingRecordingLeavesTheGhostEmpty) {
    load(R"({"LayerType": "KyCinematicGhostActor", "Name": "Ghost", "Recording": "Ghosts/None",
             "Tracks": [{"TrackType": "KyTimelinePositionTrack", "Keys": [{"KeyType": "KyTimelinePositionKey",
               "Time": 0.0, "Pos X": 7.0, "Pos Y": 0.0, "Pos Z": 0.0}]}]})");
    auto* ghost = layer<KyCinematicGhostActor>(0);
    EXPECT_EQ(ghost->getGhost(), nullptr);
    EXPECT_EQ(KyCinematicGhostActor::getGhostCount(), 0);
    cinematic->start();
    cinematic->advance(1.0f);
    EXPECT_FLOAT_EQ(ghost->getPosition().x, 7.0f);
    cinematic->stop();
}
