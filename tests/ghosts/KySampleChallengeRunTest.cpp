// A time challenge on the sample track against the loopback web service,
// played headless twice: the first run races alone, uploads
// its recording and submits its time; the second downloads that recording
// and races a little slower against the ghost, which is invisible beside
// the player at the start and shows once it has pulled away. The same runs
// drawn on the OpenGL device read the ghost back: absent beside the player,
// fainter while it fades in, at full strength once far ahead. A first run
// driven into a crash and a jump gives a ghost whose driver is thrown off
// and climbs back where that run crashed (read back beside the hull, with
// KY_GHOST_RAGDOLL_PNG set written there) and spins where it jumped.
#include "KyReadRest.h"
#include "Ky3dDrawManager.h"
#include "KyAnimatedModelAsset.h"
#include "KyAnimationAsset.h"
#include "KyAssetFactory.h"
#include "KyBoatManager.h"
#include "KyBoatWorld.h"
#include "KyChallengeGame.h"
#include "KyCamera.h"
#include "KyContainerEntity.h"
#include "KyDBAsset.h"
#include "KyEntityFactory.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyFrameManagers.h"
#include "KyGameConfig.h"
#include "KyGenericDataAsset.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorder.h"
#include "KyGlTestVideo.h"
#include "KyGridPositionEntity.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyLeaderboardManager.h"
#include "KyMaterialAsset.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyRagdoll.h"
#include "KySheetFile.h"
#include "KyStaticModelAsset.h"
#include "KyStorageManager.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntTable.h"
#include "KyTestGameServices.h"
#include "KyTestPng.h"
#include "KyGenericTitleStorageManager.h"
#include "KyTestWebService.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>

namespace {
namespace fs = std::filesystem;
// The one time step of the whole run. The web managers, racer, game, recorder, ghost and physics
// all advance by it, so a race does not depend on the speed of the machine.
constexpr float kSampleChallengeRunFrame = 1.0f / 30.0f;
const std::string kData = std::string(KY_SOURCE_DIR) + "/data/";

// A parse error is reported with the path but does not stop the test: the document is returned as
// it stands, since ASSERT cannot be used in a function with a result.
KyJsonContainer readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path;
    return doc;
}

// Follows the racing line at a fixed speed while enabled; a test may stall
// it (a crash) or lift it off its line's height (a jump).
class LineRacer final : public KyTestRacer {
public:
    explicit LineRacer(float speed) : KyTestRacer("PlacedBoat01"), m_speed(speed) {}
    // Moves straight towards the end point of the current sector's line, so crossing into the next
    // sector is what turns the boat. Height comes from m_baseZ and `lift`, never from the previous
    // position.
    void drive(float dt) {
        const KyTrackManager* track = KyTrackManager::instance();
        // Stands still while the game has the racer disabled, and until there is a built track to
        // follow.
        if (race.disableCount > 0 || !track || !track->isBuilt()) return;
        // The height is taken once, on the first frame that moves. Adding `lift` to the current
        // height instead would make the boat climb further on every frame of a jump.
        if (!m_hasBase) m_baseZ = position().z;
        m_hasBase = true;
        const KyTrackSector* s = getCurrentSector();
        // Before the racer has a sector of its own it heads for the end of the start sector.
        const KyVector3 target = s ? s->endLinePoint : track->getStartSector()->endLinePoint;
        KyVector3 to = target - position();
        // Heading and speed are measured in the plane, so a lifted boat neither tilts nor slows
        // down.
        to.z = 0.0f;
        // On top of the target there is no direction left to normalise, so the boat waits until
        // its sector changes.
        if (to.length() < 1e-3f) return;
        const KyVector3 forward = to.normalized();
        // A stalled racer still gets its transform set, with a step of zero, so it keeps facing
        // along the line.
        KyVector3 next = position() + forward * (stalled ? 0.0f : m_speed * dt);
        next.z = m_baseZ + lift;
        setWorldTransform(kyFacing(next, forward));
    }
    float speed() const { return m_speed; }

    bool stalled = false;
    float lift = 0.0f;

private:
    float m_speed;
    float m_baseZ = 0.0f;
    bool m_hasBase = false;
};

// The single boat that stands in for whichever racer the game asks about. It is a global because
// the hook is a free function, and it has to be set before a game begins.
KyBoatEntity* g_sampleBoat = nullptr;
KyBoatEntity* sampleBoatOf(KyRacer&) { return g_sampleBoat; }

class SampleChallengeRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/kysamplechallengeXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        storage.create();
        // Both the uploaded recording and the submitted score are looked up under this user id in
        // the tests.
        services.create()->setSignedIn("2002", "Pilot");
        titles.create()->init();
        boards.create()->init();
        boats.create()->init();
        track.create()->init();
        factory.create();
        factory->init();
        const KyFastContainerData lines(readJson(kData + "Data/DBs/EntityFactoryDB.json"));
        factory->addDatabaseLines(lines.getRoot());
        factory->registerType<KyContainerEntity>();
        factory->registerType<KyAiWaypointEntity>();
        factory->registerType<KyGridPositionEntity>();
        g_sampleBoat = &world.addBoat({0.0f, 0.0f, 0.5f});
        KyChallengeGame::hooks().getBoat = &sampleBoatOf;
    }
    void TearDown() override {
        KyChallengeGame::hooks().getBoat = nullptr;
        // The factory set in race() refers to that call's local variables, so it must not be used
        // once race() has returned.
        KyBaseGame::setRacerFactory(nullptr);
        KyEntity::hooks() = {};
        g_sampleBoat = nullptr;
        fs::remove_all(root);
    }

    // What one race leaves for the checks. The alpha limits start outside 0 to 1, so the first
    // sample replaces both, and a run without a ghost keeps 2 and -1.
    struct Run {
        bool hadGhost = false;
        float minAlpha = 2.0f, maxAlpha = -1.0f;
        double time = 0.0;
        std::string endState;
    };

    // Each run loads the level afresh, as the action mode does.
    Run race(float speed) {
        Run run;
        KyProject* level = new KyProject();
        const KyFastContainerData levelData(readJson(kData + "Projects/Games/Sample_Race.kyprj"));
        EXPECT_TRUE(level->createRootEntity(levelData.getRoot(), "Games/Sample_Race", nullptr));
        level->initialize();
        LineRacer* racer = nullptr;
        // The game owns the racer. The raw pointer kept here is good only while the game lives,
        // which is until race() returns.
        KyBaseGame::setRacerFactory([&](const std::string&, const KyJsonContainer&) -> std::unique_ptr<KyRacer> {
            auto r = std::make_unique<LineRacer>(speed);
            racer = r.get();
            return r;
        });
        KyGameConfig config;
        config.lapCount = 1;
        config.trackName = "Sample";
        config.gameType = "Challenge";
        KyChallengeGame game(level, &config);
        game.setConstants(readJson(kData + "Data/DBs/ConstantDB.json"));
        game.load(parse(R"({"Boats": [{"Properties": {"DriverType": "Human", "Driver": "Default"}}]})"));
        EXPECT_NE(racer, nullptr);
        game.begin();
        EXPECT_TRUE(track->isBuilt());
        // Gives up after 9000 frames, or 300 s of race clock, so a race that never finishes fails
        // on its end state instead of hanging the test.
        for (int frame = 0; frame < 30 * 300 && !game.getStateMachine().isInState("PostGame") &&
                            !game.getStateMachine().isInState("Exit");
             ++frame) {
            // Each frame lies between a sync at its start and a kick at its end. The ghost and its
            // ragdoll are therefore touched only between two physics steps.
            if (stepPhysics) world.dynamics->onSync(kSampleChallengeRunFrame);
            // Holds the frame until the transfers are through. The web service works in real time
            // while the race runs as fast as it can, so without the wait a download could arrive
            // at a different race time in every run.
            EXPECT_TRUE(KyTestWebService::waitFor(
                [&] { return !titles->isTransferPending() && !boards->isTransferPending(); }));
            titles->tick(kSampleChallengeRunFrame);
            boards->tick(kSampleChallengeRunFrame);
            // Called before drive(), so a stall or lift set by the test takes effect in this same
            // frame.
            if (onRaceFrame) onRaceFrame(float(racer->race.raceTime), *racer);
            racer->drive(kSampleChallengeRunFrame);
            // The racer moves and the boat copies it. This must come before the recorder ticks, or
            // each frame would hold the place from one step earlier.
            g_sampleBoat->setModelTransform(racer->getWorldTransform());
            game.tick(kSampleChallengeRunFrame);
            // The recorder is advanced here by hand, after the game's own tick. There may be no
            // recorder, or one that has already stopped.
            if (KyGhostRecorder* recorder = game.getRecorder(); recorder && recorder->isRecording())
                recorder->tick(kSampleChallengeRunFrame);
            // Falls back to a default participant so that index 0 is not read from an empty list.
            const KyChallengeGame::Participant& self = game.getParticipants().empty()
                                                           ? KyChallengeGame::Participant()
                                                           : game.getParticipants()[0];
            if (self.ghost && self.ghost->isPlaying()) {
                run.hadGhost = true;
                // Brings the alpha up to date for this frame, so it has to run before the alpha is
                // sampled and before a test draws the ghost.
                self.ghost->tickBuild(kSampleChallengeRunFrame);
                run.minAlpha = std::min(run.minAlpha, self.ghost->getAlpha());
                run.maxAlpha = std::max(run.maxAlpha, self.ghost->getAlpha());
                // Drawing and reading back is slow, so tests see only some of the frames: with 5,
                // six samples for each second of the race.
                if (onGhostFrame && frame % ghostFrameEvery == 0) onGhostFrame(*self.ghost);
            }
            if (stepPhysics) world.dynamics->onKick(kSampleChallengeRunFrame);
        }
        // The loop leaves after a kick, so this sync completes the pair before the game and the
        // level are taken down.
        if (stepPhysics) world.dynamics->onSync(kSampleChallengeRunFrame);
        // The results are read before game.end(), while the racer and the state machine still hold
        // the finished race.
        run.time = racer->race.raceTime;
        run.endState = game.getStateMachine().getCurrentState()->name;
        game.end();
        level->release();
        // Gives back the reference that came with the `new` above.
        level->removeRef();
        return run;
    }

    // Called every `ghostFrameEvery` frame while the ghost plays, after its
    // build tick.
    std::function<void(KyGhostBoatEntity&)> onGhostFrame;
    int ghostFrameEvery = 5;
    // Called every frame before the racer drives, with the race time.
    std::function<void(float, LineRacer&)> onRaceFrame;
    // Steps the physics world around each frame (the ghost's ragdoll lives
    // there).
    bool stepPhysics = false;
    // Declared first and so destroyed last: the components below go before the world and the frame
    // managers do.
    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTestGameServices> services;
    KyTestWebService web;
    KyScopedComponent<KyGenericTitleStorageManager> titles;
    KyScopedComponent<KyLeaderboardManager> boards;
    KyScopedComponent<KyBoatManager> boats;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyEntityFactory> factory;
};
}  // namespace

TEST_F(SampleChallengeRun, FirstRunUploadsAndTheSecondRacesTheFadingGhost) {
    const Run first = race(30.0f);
    EXPECT_EQ(first.endState, "PostGame");
    // Nothing has been uploaded yet, so there is no recording to race against.
    EXPECT_FALSE(first.hadGhost);
    EXPECT_GT(first.time, 10.0);
    std::vector<uint8_t> uploaded;
    ASSERT_TRUE(web.service.getFile("2002", "ghost/Sample", uploaded));
    int64_t value = 0;
    // The score may reach the service after the last frame of the race, so it is waited for rather
    // than read once.
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return web.service.getScore("VR_Sample", "2002", value); }));
    // The service keeps the time as negative milliseconds, which makes a faster run the higher
    // score: 45.2 s would be stored as -45200.
    EXPECT_NEAR(double(value) * -0.001, first.time, 1e-3);

    // At 27 against 30 the ghost gains 3 units a second. It starts level with the player and ends
    // far ahead, so its alpha covers the whole range.
    const Run second = race(27.0f);
    EXPECT_EQ(second.endState, "PostGame");
    EXPECT_TRUE(second.hadGhost);
    EXPECT_GT(second.time, first.time);
    EXPECT_FLOAT_EQ(second.minAlpha, 0.0f);  // beside the player: invisible
    EXPECT_FLOAT_EQ(second.maxAlpha, 1.0f);  // pulled away: fully shown
    std::vector<uint8_t> after;
    ASSERT_TRUE(web.service.getFile("2002", "ghost/Sample", after));
    EXPECT_EQ(after, uploaded);  // slower: not uploaded again
}

namespace {
// Passed to the asset factory's init() as a callback. It works on the factory instance, so the
// component must have been created first.
void registerChallengeDrawTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyAnimatedModelAsset", &KyAnimatedModelAsset::create, &KyAnimatedModelAsset::schema,
                          &KyAnimatedModelAsset::bake, KyAnimatedModelAsset::kVersion, true);
    factory->registerType("KyAnimationAsset", &KyAnimationAsset::create, &KyAnimationAsset::schema,
                          &KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    // Unlike the other types, this one is baked by the generic data asset's function and not by
    // one of its own.
    factory->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake,
                          KyDBAsset::kVersion, true);
}

// Kept small because every sampled frame is read back whole, though only its middle pixel is used.
constexpr int kViewWidth = 96;
constexpr int kViewHeight = 72;

// The same two runs with the replayed boat drawn on the OpenGL device: the
// boat table gives the recorded boat the tiny hull, and a camera hovering
// behind the ghost reads back the middle of the frame.
class SampleChallengeGlRun : public SampleChallengeRun {
protected:
    void SetUp() override {
        SampleChallengeRun::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it has to be checked
        // here before going on.
        if (HasFatalFailure()) return;
        // A skip leaves SetUp early but TearDown still runs. It therefore has to cope with a
        // window, device and components that were not made.
        if (!startVideo()) GTEST_SKIP() << "no SDL video";
        // SDL applies the OpenGL attributes when a window is created, so they are set first.
        KyGlGfx::setWindowAttributes();
        window = SDL_CreateWindow("challenge", 0, 0, viewWidth, viewHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
        gfx.reset(KyGlGfx::create());
        if (!gfx->init(window)) GTEST_SKIP() << "no OpenGL 4.5 core context";
        // The run gets a content folder of its own in the temporary directory: real shaders and
        // models are copied in, and the small tables below are written beside them without
        // touching the source data.
        content = root + "Content/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Shaders/AnimatedModel.json", "Data/Shaders/Glsl/AnimatedModel.vert",
                              "Data/Models/TinyHull.json", "Data/Models/Driver.json", "Data/Models/StuntSpin.json",
                              "Data/AssetLists/Materials.json", "Data/DBs/RagdollDB.json"}) {
            fs::create_directories(fs::path(content + f).parent_path());
            fs::copy_file(kData + f, content + f);
        }
        // The tables form a chain: this file names the list of asset lists, that list names one
        // list for each type, and those name the data files. A new asset has to appear in its
        // type's list as well as on disk.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyMaterialAsset": "Data/AssetLists/Materials.json",
            "KyStaticModelAsset": "Data/AssetLists/StaticModels.json", "KyDBAsset": "Data/AssetLists/DBs.json",
            "KyAnimatedModelAsset": "Data/AssetLists/AnimatedModels.json",
            "KyAnimationAsset": "Data/AssetLists/Animations.json"})");
        write("Data/AssetLists/StaticModels.json",
              R"({"TinyHull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"}})");
        write("Data/AssetLists/AnimatedModels.json",
              R"({"Driver": {"File": "Data/Models/Driver.json", "Driver": "DefaultAnimated"}})");
        write("Data/AssetLists/Animations.json", R"({"StuntSpin": {"File": "Data/Models/StuntSpin.json"}})");
        // The driver table only where a test rides the ghost's driver along.
        write("Data/AssetLists/DBs.json", withDriver ? R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"},
            "DriverDB": {"File": "Data/DBs/DriverDB.json"}, "RagdollDB": {"File": "Data/DBs/RagdollDB.json"}})"
                                                     : R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"}})");
        write("Data/DBs/DriverDB.json", R"({"Default": {"Animated Model": "Driver", "Static Model Start Distance": 500,
            "Draw Distance": 500, "Ragdoll": {"Type": "Default"}}})");
        // The hull's distances suit the test cameras, which stay 6 to 13 m away: beyond the start
        // distance of 1 and well inside the draw distance of 500.
        write("Data/DBs/BoatDB.json", R"({"Default": {"Static Model Start Distance": 1, "Draw Distance": 500},
            "Sample": {"Static Model": "TinyHull"}})");
        // From here on order matters. The files must all be written before the asset factory
        // starts, since it reads them through this component.
        file.create()->init(content, "");
        assets.create();
        ASSERT_TRUE(assets->init(&registerChallengeDrawTypes, "Full"));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        drawManager.create();
    }
    // Undoes SetUp from the end: the users of the device go first, then the held states, the
    // device, its window, and last the base fixture with the directory.
    void TearDown() override {
        drawManager.reset();
        sort.reset();
        assets.reset();
        file.reset();
        for (KyRefObj* object : held) object->removeRef();
        held.clear();
        gfx.reset();
        if (window) SDL_DestroyWindow(window);
        SampleChallengeRun::TearDown();
    }
    // Creates missing folders on the way and writes in binary, so the text lands on disk
    // unchanged.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(content + path).parent_path());
        std::ofstream(content + path, std::ios::binary) << text;
    }
    // The red channel in the middle of a frame seen from 6 m behind and
    // 2 m above the ghost, looking at it.
    int drawGhostView(const KyGhostBoatEntity& ghost) {
        const KyVector3 at = ghost.getPosition();
        KyCamera camera;
        camera.setProjection(0.8f, float(viewWidth) / float(viewHeight), 0.1f, 200.0f);
        // The offset is fixed in world axes and does not turn with the ghost. Looking straight at
        // it puts the ghost in the middle of the frame whatever its heading.
        camera.setViewMatrix(at + KyVector3(0, -6, 2), at, KyVector3(0, 0, 1));
        return drawView(camera);
    }
    // The frame `camera` sees; the red channel in its middle.
    int drawView(const KyCamera& camera) {
        gfx->beginScene(nullptr);
        KyGfxSetRenderTargetParams target;
        target.colorAction = kKyGfxActionClear;
        // Cleared to black, so a red value of 0 means that nothing was drawn there, and a
        // half-transparent ghost reads darker than a solid one.
        target.clearColor = KyColor{0, 0, 0, 255};
        target.depthAction = kKyGfxActionClear;
        gfx->setRenderTarget(target);
        gfx->setCullMode(KyGfxCullMode::None);
        // Every call makes a state and keeps its reference in `held`, so that it outlasts the
        // drawing. TearDown releases them all before the device goes.
        KyDepthStencilState* always = gfx->createDepthStencilState({KyGfxCompareFunc::Always, 0});
        gfx->setDepthStencilState(always);
        held.push_back(always);
        // The layers and viewport are chosen before anything is submitted. The read back has to
        // come after flush(), when the queued draws have reached the device.
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        drawManager->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
        // Four bytes for each pixel, zeroed first so that a failed read cannot leave the previous
        // frame's picture to be checked.
        pixels.assign(size_t(viewWidth) * viewHeight * 4, 0);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        // The red byte of the middle pixel: in a 96 x 72 frame that is (36 * 96 + 48) * 4 = 14016.
        return pixels[(size_t(viewHeight / 2) * viewWidth + viewWidth / 2) * 4];
    }
    // The last frame's pixel where a world point lands (row 0 at the top),
    // black outside the frame.
    Rgb pixelAt(const KyCamera& camera, const KyVector3& p) const {
        // Projects the point as the renderer does and looks it up in `pixels`, so the camera must
        // be the one given to the last drawView().
        const KyVector4 clip = camera.getViewProjection().transform(KyVector4(p.x, p.y, p.z, 1.0f));
        // Maps -1 to 1 onto the frame, so 0 lands on column 160 of 320. The row is turned over
        // because clip y points up while rows count down.
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * float(viewWidth));
        const int y = int((0.5f - clip.y / clip.w * 0.5f) * float(viewHeight));
        // The bounds alone are not enough: a point behind the camera has a negative w and can
        // still land inside the frame after the division.
        if (clip.w <= 0.0f || x < 0 || y < 0 || x >= viewWidth || y >= viewHeight) return Rgb{0, 0, 0};
        const uint8_t* q = &pixels[(size_t(y) * size_t(viewWidth) + size_t(x)) * 4];
        return Rgb{q[0], q[1], q[2]};
    }

    // Read during SetUp, so a derived fixture must change the size and `withDriver` before it
    // calls this class's SetUp.
    int viewWidth = kViewWidth, viewHeight = kViewHeight;
    bool withDriver = false;
    std::vector<uint8_t> pixels;

    SDL_Window* window = nullptr;
    std::unique_ptr<KyGlGfx> gfx;
    std::vector<KyRefObj*> held;
    std::string content;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> assets;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<Ky3dDrawManager> drawManager;
};
}  // namespace

TEST_F(SampleChallengeGlRun, TheSecondRunShowsTheGhostFarOffAndFainterNearThePlayer) {
    if (IsSkipped()) return;
    const Run first = race(30.0f);
    ASSERT_EQ(first.endState, "PostGame");
    struct Sample {
        float alpha;
        int red;
    };
    std::vector<Sample> samples;
    // Pairs the alpha with the red value of the same frame. The function refers to local
    // variables, so it is cleared again after the race.
    onGhostFrame = [&](KyGhostBoatEntity& ghost) { samples.push_back({ghost.getAlpha(), drawGhostView(ghost)}); };
    const Run second = race(27.0f);
    onGhostFrame = nullptr;
    EXPECT_TRUE(second.hadGhost);
    ASSERT_FALSE(samples.empty());
    // Starts at -1, so if no sample reaches full alpha the check below fails.
    int full = -1, hidden = 0, faded = 0;
    for (const Sample& s : samples)
        if (s.alpha >= 1.0f) full = std::max(full, s.red);
    ASSERT_GT(full, 40) << "pulled away, the ghost is drawn at full strength";
    // Three groups: hidden, clearly faded, and the rest. Samples with an alpha from 0.9 up to 1
    // are left unchecked, as their red may be too close to full strength to tell apart.
    for (const Sample& s : samples) {
        if (s.alpha <= 0.0f) {
            EXPECT_EQ(s.red, 0) << "beside the player it is not drawn";
            ++hidden;
        } else if (s.alpha < 0.9f) {
            EXPECT_GT(s.red, 0) << s.alpha;
            EXPECT_LT(s.red, full) << s.alpha << ": fainter near the player";
            ++faded;
        }
    }
    // These counts prove that the loop really met both kinds of sample. Without them it would pass
    // on a run where the ghost never faded.
    EXPECT_GT(hidden, 0) << "the runs start side by side";
    EXPECT_GT(faded, 0) << "and the ghost fades in as it pulls away";
}

namespace {
constexpr float kCrashTime = 8.0f;     // s into the first run: the driver is thrown off
constexpr float kCrashLength = 2.5f;   // s standing still before the driver is back on
constexpr float kJumpTime = 14.0f;     // s into the first run: a jump with a spin
constexpr float kJumpLength = 1.8f;    // s in the air, 3 m at the top

// The two runs with the replayed boat's driver along (the sample driver
// model, its ragdoll and the sample stunt table), the physics world
// stepping, and a camera beside the ghost, 320 x 240.
class SampleChallengeRagdollGlRun : public SampleChallengeGlRun {
protected:
    void SetUp() override {
        // Set before the base SetUp, which reads them to choose the asset tables and the window
        // size.
        withDriver = true;
        viewWidth = 320;
        viewHeight = 240;
        SampleChallengeGlRun::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const std::string sheets = kData + "Data/Spreadsheets/";
        // The callback links each stunt to its animation as the sheets are read. Only one clip is
        // listed in this fixture's assets, so stunts naming another, or none, keep no animation
        // and are skipped.
        stunts.load(kyReadSheetFile(sheets + "StuntGroups.tsv"), kyReadSheetFile(sheets + "Stunts.tsv"),
                    [](KyStunt& stunt, const char* name) {
                        KyAssetFactory* f = KyAssetFactory::instance();
                        if (!name[0] || !f->doesAssetExist<KyAnimationAsset>(name)) return;
                        // Takes a reference on the clip, which TearDown gives back with
                        // releaseAsset().
                        auto* clip = f->createAsset<KyAnimationAsset>(name);
                        stunt.animation = clip;
                        if (clip && clip->getAnimation()) stunt.animationLength = clip->getAnimation()->getEndTime();
                    });
        // The table and the hook belong together: a recorded stunt is only a hash, and
        // findTableStunt looks it up in the current table.
        KyStuntTable::setCurrent(&stunts);
        KyGhostBoatEntity::hooks().findStunt = &KyGhostBoatEntity::findTableStunt;
        stepPhysics = true;
    }
    void TearDown() override {
        // The hook and the current table go first so that nothing can look up a stunt any more.
        // The clips are released next, while the asset factory still exists, because the base
        // TearDown destroys it.
        KyGhostBoatEntity::hooks().findStunt = nullptr;
        KyStuntTable::setCurrent(nullptr);
        stunts.forEachStunt([](KyStunt& stunt) {
            if (stunt.animation) KyAssetFactory::instance()->releaseAsset(stunt.animation);
            stunt.animation = nullptr;
        });
        SampleChallengeGlRun::TearDown();
    }
    // The first run crashes and jumps at the set times, its driver telling
    // the boat's recording as a driver does.
    void driveIntoCrashAndJump() {
        // Runs before every drive() of the first race and plays the part of the driver. `crashed`
        // and `jumped` stay set once raised, so neither event can start twice.
        onRaceFrame = [this](float t, LineRacer& racer) {
            // The boat has a link only while it is being recorded, and without one nothing is
            // triggered.
            KyBoatRecorderLink* link = g_sampleBoat->recorder;
            if (!link) return;
            if (!crashed && t >= kCrashTime) {
                crashed = true;
                racer.stalled = true;
                crashPlace = racer.position();
                const KyMatrix m = racer.getWorldTransform();
                // Row 1 of the transform is the boat's forward direction, the one drive() passed
                // to kyFacing.
                const KyVector3 ahead = KyVector3(m.m[1][0], m.m[1][1], m.m[1][2]) * racer.speed();
                // The driver leaves with 30% of the boat's speed, 9 m/s at 30, and 6 m/s upwards.
                // The fourth value is unused padding here.
                const float linear[4] = {ahead.x * 0.3f, ahead.y * 0.3f, 6.0f, 0.0f};
                const float angular[4] = {2.0f, 0.0f, 0.5f, 0.0f};
                link->recordRagdollStart(linear, angular);
            }
            // The stop lasts from 8 s to 10.5 s. Clearing `stalled` lets the boat move on and
            // keeps the end from being recorded again.
            if (crashed && racer.stalled && t >= kCrashTime + kCrashLength) {
                racer.stalled = false;
                link->recordRagdollEnd();
            }
            const float air = t - kJumpTime;
            if (air >= 0.0f && air <= kJumpLength) {
                const float u = air / kJumpLength;
                // A parabola that is zero at both ends and highest in the middle: at u = 0.5 it
                // gives 12 * 0.25 = 3 m.
                racer.lift = 12.0f * u * (1.0f - u);
                if (!jumped) {
                    jumped = true;
                    jumpPlace = racer.position();
                    // Only the hash of the name is recorded. The ghost turns it back into a stunt
                    // through the findStunt hook when it replays the event.
                    link->recordStuntStart(hashFnv32("Spin"));
                }
            } else if (jumped && racer.lift != 0.0f) {
                // The first frame after the jump still has the lift of the last airborne one.
                // Clearing it sets the boat down and makes this branch record the end only once.
                racer.lift = 0.0f;
                link->recordStuntEnd();
            }
        };
    }

    KyStuntTable stunts;
    bool crashed = false, jumped = false;
    KyVector3 crashPlace, jumpPlace;
};
}  // namespace

TEST_F(SampleChallengeRagdollGlRun, TheGhostsDriverFallsWhereTheFirstRunCrashedAndSpinsWhereItJumped) {
    if (IsSkipped()) return;
    driveIntoCrashAndJump();
    const Run first = race(30.0f);
    // The second race must not crash or jump itself. What happens then can only come from the
    // recording.
    onRaceFrame = nullptr;
    ASSERT_EQ(first.endState, "PostGame");
    ASSERT_TRUE(crashed && jumped);

    struct Seen {
        bool ragdoll = false, stunt = false;
        float stuntWeight = 0.0f;
        KyVector3 ghost;
        float driverAway = 0.0f;  // m from the ghost to the driver's chest
        bool driverPixel = false, hullPixel = false;
    };
    std::vector<Seen> seen;
    bool shot = false;
    // Ten samples for each second of the race. The 2.5 s stop should therefore give about 25,
    // which is where the limits of 20 and 30 below come from.
    ghostFrameEvery = 3;
    onGhostFrame = [&](KyGhostBoatEntity& ghost) {
        Seen s;
        s.ghost = ghost.getPosition();
        s.ragdoll = ghost.isRagdollActive();
        s.stunt = ghost.isStuntActive();
        // Several stunts may be playing while they blend, so the strongest weight is kept.
        for (const auto& p : ghost.getPlayingStunts()) s.stuntWeight = std::max(s.stuntWeight, p.weight);
        if (s.ragdoll) {
            const KyRagdoll& ragdoll = ghost.getRagdoll();
            const KyVector3 chest = ragdoll.getBody(ragdoll.findBodyIndex("Chest")).worldMatrix.getTranslation();
            s.driverAway = (chest - s.ghost).length();
            // From the side, 12 m off, looking at the midpoint.
            const KyVector3 mid = (chest + s.ghost) * 0.5f;
            KyCamera camera;
            camera.setProjection(0.9f, float(viewWidth) / float(viewHeight), 0.1f, 200.0f);
            camera.setViewMatrix(mid + KyVector3(12, 0, 2), mid, KyVector3(0, 0, 1));
            // Fills `pixels` for both lookups below, which is why they use the same camera.
            drawView(camera);
            const Rgb driver = pixelAt(camera, chest), hull = pixelAt(camera, s.ghost);
            // The background is pure black, so one channel above 30 is enough to say that
            // something was drawn at that point.
            s.driverPixel = driver.r > 30 || driver.g > 30 || driver.b > 30;
            s.hullPixel = hull.r > 30 || hull.g > 30 || hull.b > 30;
            // Picks the first frame that shows driver and hull well apart. The flag is set whether
            // or not a picture is asked for, and the test requires it at the end.
            if (!shot && s.driverAway > 2.0f && s.driverPixel && s.hullPixel) {
                shot = true;
                if (const char* path = std::getenv("KY_GHOST_RAGDOLL_PNG"))
                    EXPECT_TRUE(kyWriteTestPng(path, pixels.data(), viewWidth, viewHeight));
            }
        }
        seen.push_back(s);
    };
    // Half the speed: the ghost stays well ahead, fully shown, through its
    // fall and its jump.
    const Run second = race(15.0f);
    onGhostFrame = nullptr;
    EXPECT_EQ(second.endState, "PostGame");
    ASSERT_TRUE(second.hadGhost);

    int falling = 0, away = 0, driverShown = 0, spinning = 0, afterFall = 0;
    bool fell = false;
    for (const Seen& s : seen) {
        if (s.ragdoll) {
            fell = true;
            ++falling;
            // The recording stood still during the stop, so the replayed hull has to stay near the
            // spot where the first race stalled.
            EXPECT_LT((s.ghost - crashPlace).length(), 3.0f) << "the ghost stands where the first run crashed";
            // Closer than this, the driver's point may fall on the hull and its pixel would prove
            // nothing.
            if (s.driverAway > 1.5f) {
                ++away;
                if (s.driverPixel) ++driverShown;
                EXPECT_TRUE(s.hullPixel) << "the hull is drawn where the ghost stands";
            }
        } else if (fell) {
            ++afterFall;
        }
        if (s.stunt) {
            // Measured in the plane, since the jump changes the height. At 30 m/s the first run
            // covered 54 m in its 1.8 s of air, so 60 m allows the whole jump and a little more.
            EXPECT_LT((KyVector3(s.ghost.x, s.ghost.y, 0) - KyVector3(jumpPlace.x, jumpPlace.y, 0)).length(), 60.0f)
                << "the stunt plays over the jump";
            // jumpPlace was taken before the lift was applied, so this counts only samples in
            // which the ghost is really off the water line.
            if (s.ghost.z > jumpPlace.z + 0.5f) ++spinning;
        }
    }
    EXPECT_GE(falling, 20) << "the driver is off the boat for most of the 2.5 s stop";
    EXPECT_LE(falling, 30);
    EXPECT_GT(away, 0) << "thrown well clear of the hull";
    // The driver has to show in at least 70% of those samples, for example 14 of 20, whereas the
    // hull must show in every one. Multiplying keeps the comparison in whole numbers.
    EXPECT_GE(driverShown * 10, away * 7) << "the driver's pixels show away from the hull";
    EXPECT_GT(afterFall, 0) << "and it climbs back on for the rest of the run";
    EXPECT_GT(spinning, 5) << "the spin plays in the air where the first run jumped";
    // Folds the samples into their highest stunt weight. It must reach 1, so a stunt that starts
    // but never finishes blending in would fail.
    const float topWeight = std::accumulate(seen.begin(), seen.end(), 0.0f,
                                            [](float m, const Seen& s) { return std::max(m, s.stuntWeight); });
    EXPECT_FLOAT_EQ(topWeight, 1.0f) << "blended fully in";
    EXPECT_TRUE(shot);
}
