// A time challenge on the sample track against the local leaderboard and
// title storage, played headless twice: the first run races alone, uploads
// its recording and submits its time; the second downloads that recording
// and races a little slower against the ghost, which is invisible beside
// the player at the start and shows once it has pulled away. The same runs
// drawn on the OpenGL device read the ghost back: absent beside the player,
// fainter while it fades in, at full strength once far ahead.
#include "Ky3dDrawManager.h"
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
#include "KyGameServicesManager.h"
#include "KyGenericDataAsset.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorder.h"
#include "KyGlTestVideo.h"
#include "KyGridPositionEntity.h"
#include "KyJsonReader.h"
#include "KyLeaderboardManager.h"
#include "KyMaterialAsset.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyStaticModelAsset.h"
#include "KyStorageManager.h"
#include "KyTitleStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 30.0f;
const std::string kData = std::string(KY_SOURCE_DIR) + "/data/";

KyJsonContainer readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path;
    return doc;
}

class SampleServices final : public KyGameServicesManager {
public:
    static SampleServices* create() { return new SampleServices(); }
    const char* getComponentName() const override { return "SampleServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
};

// Follows the racing line at a fixed speed while enabled.
class LineRacer final : public KyTestRacer {
public:
    explicit LineRacer(float speed) : KyTestRacer("PlacedBoat01"), m_speed(speed) {}
    void drive(float dt) {
        const KyTrackManager* track = KyTrackManager::instance();
        if (race.disableCount > 0 || !track || !track->isBuilt()) return;
        const KyTrackSector* s = getCurrentSector();
        const KyVector3 target = s ? s->endLinePoint : track->getStartSector()->endLinePoint;
        KyVector3 to = target - position();
        to.z = 0.0f;
        if (to.length() < 1e-3f) return;
        const KyVector3 forward = to.normalized();
        setWorldTransform(kyFacing(position() + forward * (m_speed * dt), forward));
    }

private:
    float m_speed;
};

KyBoatEntity* g_sampleBoat = nullptr;
KyBoatEntity* sampleBoatOf(KyRacer&) { return g_sampleBoat; }

class SampleChallengeRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/kysamplechallengeXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        storage.create();
        services.create()->setSignedIn("2002", "Pilot");
        titles.create()->init(root + "Titles/");
        boards.create()->init(root + "Leaderboards.json");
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
        KyBaseGame::setRacerFactory(nullptr);
        KyEntity::hooks() = {};
        g_sampleBoat = nullptr;
        fs::remove_all(root);
    }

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
        for (int frame = 0; frame < 30 * 300 && !game.getStateMachine().isInState("PostGame") &&
                            !game.getStateMachine().isInState("Exit");
             ++frame) {
            titles->tick(kFrame);
            boards->tick(kFrame);
            racer->drive(kFrame);
            g_sampleBoat->setModelTransform(racer->getWorldTransform());
            game.tick(kFrame);
            if (KyGhostRecorder* recorder = game.getRecorder(); recorder && recorder->isRecording())
                recorder->tick(kFrame);
            const KyChallengeGame::Participant& self = game.getParticipants().empty()
                                                           ? KyChallengeGame::Participant()
                                                           : game.getParticipants()[0];
            if (self.ghost && self.ghost->isPlaying()) {
                run.hadGhost = true;
                self.ghost->tickBuild(kFrame);
                run.minAlpha = std::min(run.minAlpha, self.ghost->getAlpha());
                run.maxAlpha = std::max(run.maxAlpha, self.ghost->getAlpha());
                if (onGhostFrame && frame % 5 == 0) onGhostFrame(*self.ghost);
            }
        }
        run.time = racer->race.raceTime;
        run.endState = game.getStateMachine().getCurrentState()->name;
        game.end();
        level->release();
        level->removeRef();
        return run;
    }

    // Called every fifth frame while the ghost plays, after its build tick.
    std::function<void(KyGhostBoatEntity&)> onGhostFrame;
    KyFrameManagers frames;
    KyBoatWorld world;
    std::string root;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<SampleServices> services;
    KyScopedComponent<KyTitleStorageManager> titles;
    KyScopedComponent<KyLeaderboardManager> boards;
    KyScopedComponent<KyBoatManager> boats;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyEntityFactory> factory;
};
}  // namespace

TEST_F(SampleChallengeRun, FirstRunUploadsAndTheSecondRacesTheFadingGhost) {
    const Run first = race(30.0f);
    EXPECT_EQ(first.endState, "PostGame");
    EXPECT_FALSE(first.hadGhost);
    EXPECT_GT(first.time, 10.0);
    const std::string ghost = root + "Titles/2002/ghost/Sample";
    ASSERT_TRUE(fs::exists(ghost));
    const auto uploaded = fs::last_write_time(ghost);
    auto query = boards->createQuery("VR_Sample");
    boards->tick(0.0f);
    ASSERT_EQ(query->getResults().size(), 1u);
    EXPECT_EQ(query->getResults()[0].gamerTag, "Pilot");
    EXPECT_NEAR(query->getResults()[0].value, first.time, 1e-3);

    const Run second = race(27.0f);
    EXPECT_EQ(second.endState, "PostGame");
    EXPECT_TRUE(second.hadGhost);
    EXPECT_GT(second.time, first.time);
    EXPECT_FLOAT_EQ(second.minAlpha, 0.0f);  // beside the player: invisible
    EXPECT_FLOAT_EQ(second.maxAlpha, 1.0f);  // pulled away: fully shown
    EXPECT_EQ(fs::last_write_time(ghost), uploaded);  // slower: not uploaded again
}

namespace {
void registerChallengeDrawTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    factory->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake,
                          KyDBAsset::kVersion, true);
}

constexpr int kViewWidth = 96;
constexpr int kViewHeight = 72;

// The same two runs with the replayed boat drawn on the OpenGL device: the
// boat table gives the recorded boat the tiny hull, and a camera hovering
// behind the ghost reads back the middle of the frame.
class SampleChallengeGlRun : public SampleChallengeRun {
protected:
    void SetUp() override {
        SampleChallengeRun::SetUp();
        if (HasFatalFailure()) return;
        if (!startVideo()) GTEST_SKIP() << "no SDL video";
        KyGlGfx::setWindowAttributes();
        window = SDL_CreateWindow("challenge", 0, 0, kViewWidth, kViewHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
        gfx.reset(KyGlGfx::create());
        if (!gfx->init(window)) GTEST_SKIP() << "no OpenGL 4.5 core context";
        content = root + "Content/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Models/TinyHull.json", "Data/AssetLists/Materials.json"}) {
            fs::create_directories(fs::path(content + f).parent_path());
            fs::copy_file(kData + f, content + f);
        }
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyMaterialAsset": "Data/AssetLists/Materials.json",
            "KyStaticModelAsset": "Data/AssetLists/StaticModels.json", "KyDBAsset": "Data/AssetLists/DBs.json"})");
        write("Data/AssetLists/StaticModels.json",
              R"({"TinyHull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"}})");
        write("Data/AssetLists/DBs.json", R"({"BoatDB": {"File": "Data/DBs/BoatDB.json"}})");
        write("Data/DBs/BoatDB.json", R"({"Default": {"Static Model Start Distance": 1, "Draw Distance": 500},
            "Sample": {"Static Model": "TinyHull"}})");
        file.create()->init(content, "");
        assets.create();
        ASSERT_TRUE(assets->init(&registerChallengeDrawTypes, "Full"));
        sort.create();
        ASSERT_TRUE(sort->init(false));
        sort->postInit();
        drawManager.create();
    }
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
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(content + path).parent_path());
        std::ofstream(content + path, std::ios::binary) << text;
    }
    // The red channel in the middle of a frame seen from 6 m behind and
    // 2 m above the ghost, looking at it.
    int drawGhostView(const KyGhostBoatEntity& ghost) {
        const KyVector3 at = ghost.getPosition();
        KyCamera camera;
        camera.setProjection(0.8f, float(kViewWidth) / kViewHeight, 0.1f, 200.0f);
        camera.setViewMatrix(at + KyVector3(0, -6, 2), at, KyVector3(0, 0, 1));
        gfx->beginScene(nullptr);
        KyGfxSetRenderTargetParams target;
        target.colorAction = kKyGfxActionClear;
        target.clearColor = KyColor{0, 0, 0, 255};
        target.depthAction = kKyGfxActionClear;
        gfx->setRenderTarget(target);
        gfx->setCullMode(KyGfxCullMode::None);
        KyDepthStencilState* always = gfx->createDepthStencilState({KyGfxCompareFunc::Always, 0});
        gfx->setDepthStencilState(always);
        held.push_back(always);
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::World);
        sort->submitCamera(camera, 0);
        drawManager->draw(KyGfxDrawParams(camera));
        sort->submitFrame();
        sort->flush();
        std::vector<uint8_t> pixels(size_t(kViewWidth) * kViewHeight * 4, 0);
        EXPECT_TRUE(gfx->readBackBuffer(pixels.data(), pixels.size()));
        return pixels[(size_t(kViewHeight / 2) * kViewWidth + kViewWidth / 2) * 4];
    }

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
    onGhostFrame = [&](KyGhostBoatEntity& ghost) { samples.push_back({ghost.getAlpha(), drawGhostView(ghost)}); };
    const Run second = race(27.0f);
    onGhostFrame = nullptr;
    EXPECT_TRUE(second.hadGhost);
    ASSERT_FALSE(samples.empty());
    int full = -1, hidden = 0, faded = 0;
    for (const Sample& s : samples)
        if (s.alpha >= 1.0f) full = std::max(full, s.red);
    ASSERT_GT(full, 40) << "pulled away, the ghost is drawn at full strength";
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
    EXPECT_GT(hidden, 0) << "the runs start side by side";
    EXPECT_GT(faded, 0) << "and the ghost fades in as it pulls away";
}
